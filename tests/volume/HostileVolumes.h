// Crafted volume files made at test time, a few KB each, as an attacker (or
// an interrupted copy) would leave them, with the message each must give:
// files that crashed, hung or aborted the program through the libraries'
// readers, files whose missing data was rendered from uninitialised memory,
// and valid files that were refused. Shared by the opener's table and the
// command-line renderer's.
#pragma once

#include "tests/volume/VolumeFixtures.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtEndian>

#include <vtkImageData.h>
#include <vtkShortArray.h>
#include <vtkXMLImageDataWriter.h>

#include <zlib.h>

#include <cstring>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace velmora::test::hostile {

// One row of the table: name labels it, write builds the input files inside the given folder, and
// rows that must open also give dimensions, which otherwise stay {0, 0, 0}.
struct Case {
    const char* name;
    // Writes the file(s) into the folder and returns the path to open.
    std::function<QString(const QString& dir)> write;
    // The whole message; empty for a file that must open.
    const char* message;
    // For a file that must open: its dimensions.
    int dimensions[3] = {0, 0, 0};
};

// 8 x 8 x 8 is 512 samples, the size of the 512-byte bodies used throughout the table; at 16 bits
// one slice takes 8 * 8 * 2 = 128 bytes.
inline PhantomVolume smallPhantom(int bits)
{
    return PhantomVolume(8, 8, 8, bits);
}

// Subtracts 1024 from every 16-bit phantom sample, giving short samples that can be negative; the
// DICOM series and NIfTI rows write this image.
inline vtkSmartPointer<vtkImageData> signedSmallPhantom()
{
    return convertedImage<short, vtkShortArray>(smallPhantom(16).image(),
                                                [](double v) { return short(v - 1024); });
}

// A single-file NIfTI-1 volume of int16 samples with the given header values.
inline QByteArray niftiFile(short datatype, const short dims[4], int sampleBytes)
{
    // The 348-byte NIfTI-1 header plus 4 more bytes, so the samples begin at byte 352, the offset
    // written at 108; zero-initialised, so every field not set below is 0.
    char header[352] = {};
    // Stores each field little-endian at its byte offset; memcpy copies into the char buffer byte
    // by byte, so fields at odd offsets need no alignment.
    const auto put = [&](int offset, auto value) {
        value = qToLittleEndian(value);
        std::memcpy(header + offset, &value, sizeof value);
    };
    // sizeof_hdr must be 348 for a NIfTI-1 header.
    put(0, qint32(348));
    // dim[0] = 3, and only dims[0..2] are written as dim[1..3]; dims[3] only multiplies the amount
    // of sample data below.
    put(40, qint16(3));
    for (int n = 0; n < 3; ++n) {
        put(42 + 2 * n, qint16(dims[n]));
        // pixdim[1..3] start at byte 80; a spacing of 1 on each axis keeps these rows inside the
        // 0.001 to 1000 range checked elsewhere.
        put(80 + 4 * n, float(1.0f));
    }
    put(70, qint16(datatype));
    // bitpix is always 16, whatever datatype the caller passes, so only the datatype field differs
    // between the odd-datatype rows.
    put(72, qint16(16));
    put(108, float(352.0f));
    // The "n+1" magic with its terminating zero marks a single-file volume whose samples follow
    // the header.
    std::memcpy(header + 344, "n+1\0", 4);
    // Computed in qint64: the bomb row's 2048 * 1024 * 1024 * 1 = 2^31 samples would overflow int.
    const qint64 samples = qint64(dims[0]) * dims[1] * dims[2] * dims[3];
    // The body is capped at 1 MiB of byte 1. For 8x8x8 at 2 bytes that is the full 1024 bytes; for
    // the bomb row the header announces 2^31 * 2 = 4 GiB, but only 1,048,576 bytes are written.
    return QByteArray(header, int(sizeof header))
        + QByteArray(int(std::min<qint64>(samples * sampleBytes, 1 << 20)), '\1');
}

inline bool writeGzip(const QString& path, const QByteArray& bytes)
{
    // "wb" writes a gzip stream; encodeName converts the path to the local 8-bit encoding zlib
    // expects.
    gzFile file = gzopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    // gzwrite returns how many uncompressed bytes it accepted, so anything short of the full size
    // counts as failure.
    const bool written = gzwrite(file, bytes.constData(), unsigned(bytes.size())) == bytes.size();
    // gzclose flushes the rest of the compressed stream, so the file is complete only if both the
    // write and the close succeed.
    return gzclose(file) == Z_OK && written;
}

inline QByteArray zlibCompressed(const QByteArray& bytes)
{
    // compressBound gives the largest possible output; compress then lowers size to the real
    // length, and resize trims the buffer to it. The result is a zlib stream, and its first half
    // serves as a stream that ends early.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size,
             reinterpret_cast<const Bytef*>(bytes.constData()), uLong(bytes.size()));
    out.resize(int(size));
    return out;
}

// Returning the path lets a row write its file and return it in one expression.
inline QString put(const QString& path, const QByteArray& bytes)
{
    writeBytes(path, bytes);
    return path;
}

// Creates a named pipe readable and writable only by its owner; a reader that opens it blocks
// until a writer appears, which is what the FIFO rows exercise.
inline QString fifo(const QString& path)
{
    ::mkfifo(QFile::encodeName(path).constData(), 0600);
    return path;
}

// QFile::resize truncates the file to size bytes, keeping its start, so a slice or file can be cut
// at any byte.
inline QString cut(const QString& path, qint64 size)
{
    QFile(path).resize(size);
    return path;
}

// The magic, uchar type and raw encoding shared by most NRRD rows; fields must end in a blank line
// when samples follow in the same file, and rows with a data file field omit it.
inline QByteArray nrrdHeader(const char* fields)
{
    return QByteArray("NRRD0004\ntype: uchar\nencoding: raw\n") + fields;
}

// The lines shared by most MetaImage rows, including a spacing of 1 on each axis; the near.mha row
// writes its own header because it needs a different spacing.
inline QByteArray metaHeader(const char* fields)
{
    return QByteArray("ObjectType = Image\nBinaryData = True\nElementSpacing = 1 1 1\n") + fields;
}

// A VTK image data file of 2x2x2 points whose one point array has the
// given type and component count.
inline QByteArray vtiText(const char* type, const char* components)
{
    // The WholeExtent "0 1 0 1 0 1" gives 2 x 2 x 2 = 8 points, and eight ascii tokens follow, one
    // per point; only the type and NumberOfComponents attributes change between rows.
    return QByteArray("<?xml version=\"1.0\"?>\n<VTKFile type=\"ImageData\" version=\"0.1\" "
                      "byte_order=\"LittleEndian\">\n<ImageData WholeExtent=\"0 1 0 1 0 1\" "
                      "Origin=\"0 0 0\" Spacing=\"1 1 1\">\n<Piece Extent=\"0 1 0 1 0 1\">\n"
                      "<PointData Scalars=\"s\">\n<DataArray type=\"")
        + type + "\" Name=\"s\" NumberOfComponents=\"" + components
        + "\" format=\"ascii\">a b c d e f g h</DataArray>\n</PointData>\n<CellData>\n"
          "</CellData>\n</Piece>\n</ImageData>\n</VTKFile>\n";
}

inline QString uncompressedVti(const QString& path)
{
    // Appended, unencoded and uncompressed data puts the raw samples after the XML with a literal
    // offset="0" attribute, which the cut and offset rows rely on.
    auto writer = vtkSmartPointer<vtkXMLImageDataWriter>::New();
    writer->SetInputData(smallPhantom(16).image());
    writer->SetFileName(QFile::encodeName(path).constData());
    writer->SetCompressorTypeToNone();
    writer->SetDataModeToAppended();
    writer->EncodeAppendedDataOff();
    writer->Write();
    return path;
}

inline QString series(const QString& dir, const DicomSeriesOptions& options = {})
{
    // All DICOM slices go into a "series" subfolder, which is the name the expected messages give.
    const QString folder = dir + "/series";
    writeDicomSeries(signedSmallPhantom(), folder, options);
    return folder;
}

// One DICOM file declaring 2000 frames of 1024 x 1024 with a few bytes of
// pixel data.
inline QString multiFrame(const QString& dir)
{
    // mkpath creates the frames subfolder; the dump refers to the 64-byte .pixels file through %1,
    // filled in by arg, so the declared frames far outgrow the data present.
    QDir().mkpath(dir + "/frames");
    writeBytes(dir + "/frames/.pixels", QByteArray(64, '\0'));
    // 1024 * 1024 * 2000 = 2,097,152,000 samples, above the 1,073,741,824 (2^30) that can be
    // opened, so the size check alone decides this row.
    dumpToDicom(QStringLiteral("(0008,0016) UI =CTImageStorage\n"
                               "(0008,0018) UI [1.2.826.0.1.3680043.2.1143.7.8]\n"
                               "(0008,0060) CS [CT]\n"
                               "(0020,000e) UI [1.2.826.0.1.3680043.2.1143.7.9]\n"
                               "(0028,0002) US 1\n(0028,0004) CS [MONOCHROME2]\n"
                               "(0028,0008) IS [2000]\n(0028,0010) US 1024\n(0028,0011) US 1024\n"
                               "(0028,0100) US 16\n(0028,0101) US 16\n(0028,0102) US 15\n"
                               "(0028,0103) US 1\n(7fe0,0010) OW =%1/frames/.pixels\n")
                    .arg(dir),
                dir + "/frames/.dump", dir + "/frames/IM0001");
    return dir + "/frames/IM0001";
}

inline std::vector<Case> cases()
{
    // 512 bytes fill 8 x 8 x 8 uchar samples exactly; rows that use it capture by value with [=].
    const QByteArray bytes512(512, '\7');
    std::vector<Case> list = {
        // DICOM
        {"a series with a slice cut in its pixel data",
         [](const QString& dir) {
             const QString folder = series(dir);
             // Removes the last 40 bytes, which fall inside the 128 bytes of pixel data of a
             // 16-bit 8 x 8 slice.
             cut(folder + "/IM0004", QFileInfo(folder + "/IM0004").size() - 40);
             return folder;
         },
         "Could not open series as DICOM: the file IM0004 is truncated."},
        {"a series with a slice cut just after its pixel data header",
         [](const QString& dir) {
             const QString folder = series(dir);
             // Removes exactly 8 * 8 * 2 = 128 bytes, the whole pixel data of the slice, leaving
             // the file to end right after that element's header.
             cut(folder + "/IM0004", QFileInfo(folder + "/IM0004").size() - 8 * 8 * 2);
             return folder;
         },
         "Could not open series as DICOM: the file IM0004 is truncated."},
        // Opening the FIFO to scan it would wait for a writer forever.
        {"a series folder holding a symbolic link to a FIFO",
         [](const QString& dir) {
             const QString folder = series(dir);
             // The link sits in the series folder while the pipe sits beside it; the empty message
             // and dimensions 8 x 8 x 8 require the series to open despite the link.
             QFile::link(fifo(dir + "/pipe"), folder + "/IM0000");
             return folder;
         },
         "",
         {8, 8, 8}},
        {"a series with a slice cut inside its tags",
         [](const QString& dir) {
             const QString folder = series(dir);
             cut(folder + "/IM0004", 300);
             return folder;
         },
         // GDCM's scan asserts on the cut element: only the child ends.
         "Could not open series as DICOM: the reader failed on it (the library aborted)."},
        {"a series with one colour slice",
         [](const QString& dir) {
             DicomSeriesOptions options;
             options.rgbSlice = 3;
             return series(dir, options);
         },
         "Could not open series as DICOM: its slices do not all have the same number of samples "
         "per pixel."},
        {"a series with one slice of 32 bits allocated",
         [](const QString& dir) {
             DicomSeriesOptions options;
             options.wideSlice = 2;
             return series(dir, options);
         },
         "Could not open series as DICOM: its slices do not all have the same bits per sample."},
        {"a series of 32 bits allocated, 16 stored",
         [](const QString& dir) {
             DicomSeriesOptions options;
             options.allWide = true;
             return series(dir, options);
         },
         // GDCM's reader asserts on it: only the child ends.
         "Could not open series as DICOM: the reader failed on it (the library aborted)."},
        {"a series whose JPEG pixel data does not decode",
         [](const QString& dir) {
             DicomSeriesOptions options;
             options.corruptJpegSlice = 5;
             return series(dir, options);
         },
         "Could not open series as DICOM: the pixel data of IM0006 cannot be decoded (truncated "
         "or corrupt)."},
        {"a multi-frame file declaring 2000 frames of 1024 x 1024",
         [](const QString& dir) { return multiFrame(dir); },
         "Could not open frames as DICOM: its dimensions 1024x1024x2000 are larger than the "
         "1073741824 samples that can be opened."},
        // NIfTI
        {"NIfTI with the unknown datatype 9999",
         [](const QString& dir) {
             const short dims[4] = {8, 8, 8, 1};
             // 8 x 8 x 8 x 1 samples of 2 bytes each give a complete 1024-byte body, so only the
             // datatype is at fault.
             return put(dir + "/odd.nii", niftiFile(9999, dims, 2));
         },
         "Could not open odd.nii as NIfTI: its data type 9999 is not a known NIfTI data type."},
        {"NIfTI with the unknown datatype 5",
         [](const QString& dir) {
             const short dims[4] = {8, 8, 8, 1};
             return put(dir + "/odd.nii", niftiFile(5, dims, 2));
         },
         "Could not open odd.nii as NIfTI: its data type 5 is not a known NIfTI data type."},
        {"compressed NIfTI announcing 2^31 samples",
         [](const QString& dir) {
             // 2^31 samples announced, against a limit of 2^30; the capped body and gzip keep the
             // file itself small.
             const short dims[4] = {2048, 1024, 1024, 1};
             const QString path = dir + "/bomb.nii.gz";
             writeGzip(path, niftiFile(4, dims, 2));
             return path;
         },
         "Could not open bomb.nii.gz as NIfTI: its dimensions 2048x1024x1024 are larger than "
         "the 1073741824 samples that can be opened."},
        // NRRD
        {"a valid 2-D NRRD",
         [=](const QString& dir) {
             // 16 x 32 = 512 samples fill bytes512 exactly, so the file is complete and only its
             // two dimensions are refused.
             return put(dir + "/flat.nrrd",
                        nrrdHeader("dimension: 2\nsizes: 16 32\n\n") + bytes512);
         },
         "Could not open flat.nrrd as NRRD: it is a 2-D image; only 3-D volumes can be opened."},
        {"NRRD of dimension 0",
         [=](const QString& dir) {
             return put(dir + "/none.nrrd",
                        nrrdHeader("dimension: 0\nsizes: 8 8 8\n\n") + bytes512);
         },
         "Could not open none.nrrd as NRRD: its dimension 0 is not supported; only 3-D volumes "
         "can be opened."},
        {"NRRD of dimension 99",
         [=](const QString& dir) {
             return put(dir + "/many.nrrd",
                        nrrdHeader("dimension: 99\nsizes: 8 8 8\n\n") + bytes512);
         },
         "Could not open many.nrrd as NRRD: its dimension 99 is not supported; only 3-D volumes "
         "can be opened."},
        {"a file holding only NRRD0004",
         [](const QString& dir) { return put(dir + "/magic.nrrd", "NRRD0004"); },
         "Could not open magic.nrrd as NRRD: its header does not give its dimension."},
        {"NRRD sizes of 2^31",
         [=](const QString& dir) {
             // 2147483648 is 2^31, one more than the largest 32-bit signed int.
             return put(dir + "/wide.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 2147483648 8 8\n\n") + bytes512);
         },
         "Could not open wide.nrrd as NRRD: its sizes \"2147483648 8 8\" are not positive whole "
         "numbers."},
        {"NRRD sizes of 0",
         [=](const QString& dir) {
             return put(dir + "/zero.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 0 8 8\n\n") + bytes512);
         },
         "Could not open zero.nrrd as NRRD: its sizes \"0 8 8\" are not positive whole numbers."},
        {"NRRD whose data file is a FIFO",
         [](const QString& dir) {
             // The pipe is named relative to the header, so it is looked up in the same folder.
             fifo(dir + "/pipe.raw");
             return put(dir + "/pipe.nhdr",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\ndata file: pipe.raw\n"));
         },
         "Could not open pipe.nhdr as NRRD: its data file pipe.raw is not a regular file."},
        {"NRRD whose data file is /dev/zero",
         [](const QString& dir) {
             // An absolute device path; the message gives only its file name, zero.
             return put(dir + "/zero.nhdr",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\ndata file: /dev/zero\n"));
         },
         "Could not open zero.nhdr as NRRD: its data file zero is not a regular file."},
        {"NRRD with an empty data file field",
         [](const QString& dir) {
             return put(dir + "/empty.nhdr",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\ndata file: \n"));
         },
         "Could not open empty.nhdr as NRRD: its data file is not named."},
        {"NRRD with a header line of 8 MB",
         [](const QString& dir) {
             // 8 << 20 = 8,388,608 bytes in one comment line, far past the 16384-byte limit.
             return put(dir + "/long.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\n# ") + QByteArray(8 << 20, 'x')
                            + "\n\n");
         },
         "Could not open long.nrrd as NRRD: its header has a line longer than 16384 bytes."},
        {"a raw-encoded NRRD cut short",
         [](const QString& dir) {
             // 300 of the 512 samples the header announces.
             return put(dir + "/cut.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\n\n") + QByteArray(300, '\1'));
         },
         "Could not open cut.nrrd as NRRD: the file is truncated: it holds fewer samples than its "
         "header announces."},
        {"a gzip NRRD cut short",
         [](const QString& dir) {
             // 1024 bytes, matching sizes 8 x 8 x 16 of uchar, are compressed and only the first
             // half of the stream is kept.
             const QByteArray packed =
                 zlibCompressed(QByteArray(512, '\3') + QByteArray(512, '\4'));
             return put(dir + "/cut.nhdr",
                        QByteArray("NRRD0004\ntype: uchar\nencoding: gzip\ndimension: 3\n"
                                   "sizes: 8 8 16\n\n")
                            + packed.left(packed.size() / 2));
         },
         "Could not open cut.nhdr as NRRD: the file is truncated: it holds fewer samples than its "
         "header announces (its compressed samples end early)."},
        {"NRRD with a colour axis declared by kinds",
         [=](const QString& dir) {
             // 3 x 512 bytes fill every voxel of the 4-D array; the kinds line marks the first
             // axis as colour.
             return put(dir + "/colour.nrrd",
                        nrrdHeader("dimension: 4\nsizes: 3 8 8 8\n"
                                   "kinds: RGB-color domain domain domain\n\n")
                            + QByteArray(3 * 512, '\1'));
         },
         "Could not open colour.nrrd as NRRD: it holds 3 values per voxel (colour, vector or time "
         "series data); only volumes of one value per voxel can be rendered."},
        // MetaImage
        {"MetaImage with NDims = -3",
         [](const QString& dir) {
             return put(dir + "/minus.mha",
                        metaHeader("NDims = -3\nDimSize = 8 8 8\nElementType = MET_UCHAR\n"
                                   "ElementDataFile = LOCAL\n")
                            + QByteArray(512, '\1'));
         },
         "Could not open minus.mha as MetaImage: its dimension -3 is not supported; only 3-D "
         "volumes can be opened."},
        {"MetaImage with a %-pattern data file",
         [](const QString& dir) {
             // Names a numbered series of slice files, none of which are written.
             return put(dir + "/slices.mhd",
                        metaHeader("NDims = 3\nDimSize = 8 8 32\nElementType = MET_UCHAR\n"
                                   "ElementDataFile = slice%03d.raw 0 31 0\n"));
         },
         "Could not open slices.mhd as MetaImage: its samples are split over several data files, "
         "which is not supported."},
        {"MetaImage whose data file is a FIFO",
         [](const QString& dir) {
             fifo(dir + "/pipe.raw");
             return put(dir + "/pipe.mhd",
                        metaHeader("NDims = 3\nDimSize = 8 8 8\nElementType = MET_UCHAR\n"
                                   "ElementDataFile = pipe.raw\n"));
         },
         "Could not open pipe.mhd as MetaImage: its data file pipe.raw is not a regular file."},
        {"compressed MetaImage data, half of it, no CompressedDataSize",
         [](const QString& dir) {
             const QByteArray packed =
                 zlibCompressed(QByteArray(512, '\5') + QByteArray(512, '\6'));
             // Half the stream for 8 x 8 x 16 samples; without CompressedDataSize the reader has
             // only the stream itself to find where it ends.
             put(dir + "/half.zraw", packed.left(packed.size() / 2));
             return put(dir + "/half.mhd",
                        metaHeader("NDims = 3\nDimSize = 8 8 16\nElementType = MET_UCHAR\n"
                                   "CompressedData = True\nElementDataFile = half.zraw\n"));
         },
         "Could not open half.mhd as MetaImage: its data file half.zraw is truncated: it holds "
         "fewer samples than the header announces (its compressed samples end early)."},
        {"compressed MetaImage data file that is empty",
         [](const QString& dir) {
             // A zero-byte data file where compressed samples are declared.
             put(dir + "/none.zraw", QByteArray());
             return put(dir + "/none.mhd",
                        metaHeader("NDims = 3\nDimSize = 8 8 8\nElementType = MET_UCHAR\n"
                                   "CompressedData = True\nElementDataFile = none.zraw\n"));
         },
         "Could not open none.mhd as MetaImage: its data file none.zraw is truncated: it holds "
         "fewer samples than the header announces (its compressed samples end early)."},
        {"MetaImage with CompressedDataSize = 1e15",
         [](const QString& dir) {
             // Declares 1e15 compressed bytes, while only the zlib stream of 512 samples follows
             // the header.
             return put(dir + "/huge.mha",
                        metaHeader("NDims = 3\nDimSize = 8 8 8\nElementType = MET_UCHAR\n"
                                   "CompressedData = True\nCompressedDataSize = 1e15\n"
                                   "ElementDataFile = LOCAL\n")
                            + zlibCompressed(QByteArray(512, '\1')));
         },
         "Could not open huge.mha as MetaImage: the file is truncated: it holds fewer samples than "
         "its header announces."},
        // VTK image data
        {"VTK image data with a string array as scalars",
         [](const QString& dir) { return put(dir + "/text.vti", vtiText("String", "1")); },
         "Could not open text.vti as VTK image data: its array \"s\" is of the unsupported type "
         "String."},
        {"VTK image data with -1 components",
         [](const QString& dir) { return put(dir + "/minus.vti", vtiText("UInt8", "-1")); },
         "Could not open minus.vti as VTK image data: its array \"s\" declares -1 components."},
        {"uncompressed VTK image data cut at 75 %",
         [](const QString& dir) {
             // Integer division keeps the first three quarters of the bytes, cutting into the
             // appended samples and dropping the closing tag.
             const QString path = uncompressedVti(dir + "/cut.vti");
             return cut(path, QFileInfo(path).size() * 3 / 4);
         },
         "Could not open cut.vti as VTK image data: the file is truncated: it does not end with "
         "</VTKFile>."},
        {"VTK image data whose appended array starts 50 bytes before its data",
         [](const QString& dir) {
             const QString path = uncompressedVti(dir + "/before.vti");
             QFile file(path);
             file.open(QIODevice::ReadOnly);
             // The appended writer gives the array offset="0", and replace turns it into a
             // negative offset; the file is closed before put writes it again.
             const QByteArray text = file.readAll().replace("offset=\"0\"", "offset=\"-50\"");
             file.close();
             return put(path, text);
         },
         "Could not open before.vti as VTK image data: its array offset -50 lies outside its "
         "appended data of 1031 bytes."},
        // Spacing that gives no picture, in every format
        {"NRRD spacing 1e30",
         [=](const QString& dir) {
             // 1e30 is far above the 1000 upper bound; the next rows cover 1e-30, 1e6 and 1e-4 on
             // other axes and formats.
             return put(dir + "/far.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\nspacings: 1e30 1 1\n\n")
                            + bytes512);
         },
         "Could not open far.nrrd as NRRD: its voxel spacing 1e+30 x 1 x 1 is outside 0.001 to "
         "1000 (the file's units, usually mm)."},
        {"MetaImage spacing 1e-30",
         [](const QString& dir) {
             return put(dir + "/near.mha",
                        QByteArray("ObjectType = Image\nBinaryData = True\nElementSpacing = 1 "
                                   "1e-30 1\nNDims = 3\nDimSize = 8 8 8\nElementType = "
                                   "MET_UCHAR\nElementDataFile = LOCAL\n")
                            + QByteArray(512, '\1'));
         },
         "Could not open near.mha as MetaImage: its voxel spacing 1 x 1e-30 x 1 is outside 0.001 "
         "to 1000 (the file's units, usually mm)."},
        {"VTK image data spacing 1e6",
         [](const QString& dir) {
             // An 8-bit phantom this time; only the z spacing is out of range.
             vtkSmartPointer<vtkImageData> image = smallPhantom(8).image();
             image->SetSpacing(1, 1, 1e6);
             writeVtkImage(image, dir + "/wide.vti");
             return dir + "/wide.vti";
         },
         "Could not open wide.vti as VTK image data: its voxel spacing 1 x 1 x 1e+06 is outside "
         "0.001 to 1000 (the file's units, usually mm)."},
        {"NIfTI spacing 1e-4",
         [](const QString& dir) {
             vtkSmartPointer<vtkImageData> image = smallPhantom(16).image();
             image->SetSpacing(1e-4, 1, 1);
             writeNifti(image, dir + "/tiny.nii");
             return dir + "/tiny.nii";
         },
         "Could not open tiny.nii as NIfTI: its voxel spacing 0.0001 x 1 x 1 is outside 0.001 to "
         "1000 (the file's units, usually mm)."},
        {"DICOM pixel spacing 1e6",
         [](const QString& dir) {
             vtkSmartPointer<vtkImageData> image = signedSmallPhantom();
             image->SetSpacing(1e6, 1, 1);
             writeDicomSeries(image, dir + "/series");
             return dir + "/series";
         },
         "Could not open series as DICOM: its voxel spacing 1e+06 x 1 x 1 is outside 0.001 to "
         "1000 (the file's units, usually mm)."},
        {"a raw name with spacing 5000",
         [=](const QString& dir) { return put(dir + "/far_8x8x8_5000-1-1.raw", bytes512); },
         "Could not open far_8x8x8_5000-1-1.raw as raw volume: its voxel spacing 5000 x 1 x 1 is "
         "outside 0.001 to 1000 (the file's units, usually mm)."},
        // Limits at their edges
        {"a double NRRD of 1024 x 1024 x 600, header only",
         [](const QString& dir) {
             // Only the header is written. 1024 * 1024 * 600 = 629,145,600 samples stays under
             // 2^30, but at 8 bytes each it is 5,033,164,800 bytes, over the 4,294,967,296-byte
             // limit.
             return put(dir + "/doubles.nhdr",
                        "NRRD0004\ntype: double\nencoding: raw\ndimension: 3\n"
                        "sizes: 1024 1024 600\ndata file: doubles.raw\n");
         },
         "Could not open doubles.nhdr as NRRD: its 1024x1024x600 samples of 8 bytes each take "
         "more than the 4294967296 bytes that can be opened."},
        {"NRRD with a header line one byte longer than 16384",
         [=](const QString& dir) {
             const QByteArray start = "# ";
             // "# " plus 16383 x's makes a 16385-byte line, one over the limit; the edge.nrrd row
             // below makes it exactly 16384 and must open.
             return put(dir + "/over.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\n") + start
                            + QByteArray(16385 - start.size(), 'x') + "\n\n" + bytes512);
         },
         "Could not open over.nrrd as NRRD: its header has a line longer than 16384 bytes."},
        // Messages that name the file
        {"a series with a slice cut to 0 bytes",
         [](const QString& dir) {
             const QString folder = series(dir);
             cut(folder + "/IM0004", 0);
             return folder;
         },
         "Could not open series as DICOM: the file IM0004 is empty or cut short: it is not a "
         "readable DICOM file."},
        {"a series with a slice cut to 100 bytes",
         [](const QString& dir) {
             const QString folder = series(dir);
             // 100 bytes, like 0 bytes, must be reported as an unreadable file rather than as a
             // truncated one.
             cut(folder + "/IM0004", 100);
             return folder;
         },
         "Could not open series as DICOM: the file IM0004 is empty or cut short: it is not a "
         "readable DICOM file."},
        {"gzip content named .nii",
         [](const QString& dir) {
             // Written under a .nii.gz name, then renamed, so the content is gzip but the name has
             // no .gz.
             writeNifti(signedSmallPhantom(), dir + "/packed.nii.gz");
             QFile::rename(dir + "/packed.nii.gz", dir + "/packed.nii");
             return dir + "/packed.nii";
         },
         "Could not open packed.nii as NIfTI: it is compressed with gzip, but its name does not "
         "end in .gz (name it .nii.gz)."},
        // Raw
        {"a raw name announcing 2048^3 samples",
         [](const QString& dir) { return put(dir + "/big_2048x2048x2048.dat", "small"); },
         "Could not open big_2048x2048x2048.dat as raw volume: its dimensions 2048x2048x2048 are "
         "larger than the 1073741824 samples that can be opened."},
        // Valid files once refused
        {"a 16-bit raw volume named .img starting with zero samples",
         [](const QString& dir) {
             // 1024 bytes are 8 x 8 x 8 samples of 2 bytes; every sample is zero except the one
             // holding byte 700.
             QByteArray samples(2 * 8 * 8 * 8, '\0');
             samples[700] = '\x10';
             return put(dir + "/head_8x8x8.img", samples);
         },
         "",
         {8, 8, 8}},
        {"NRRD of 8 x 8 x 8 samples",
         [=](const QString& dir) {
             return put(dir + "/cube.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\n\n") + bytes512);
         },
         "",
         {8, 8, 8}},
        {"NRRD with a header line of exactly 16384 bytes",
         [=](const QString& dir) {
             const QByteArray start = "# ";
             return put(dir + "/edge.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 8 8 8\n") + start
                            + QByteArray(16384 - start.size(), 'x') + "\n\n" + bytes512);
         },
         "",
         {8, 8, 8}},
        {"a series with a readme.txt beside its slices",
         [](const QString& dir) {
             const QString folder = series(dir);
             // A text file among the slices must not stop the series from opening.
             put(folder + "/readme.txt", "Exported by the scanner's console.\n");
             return folder;
         },
         "",
         {8, 8, 8}},
        {"NRRD whose first axis of 3 is spatial",
         [=](const QString& dir) {
             // No kinds line, so the first axis of size 3 counts as spatial; 3 * 16 * 8 = 384
             // bytes fill it, and it must open as 3 x 16 x 8, unlike colour.nrrd.
             return put(dir + "/thin.nrrd",
                        nrrdHeader("dimension: 3\nsizes: 3 16 8\nspacings: 1 1 2\n\n")
                            + QByteArray(3 * 16 * 8, '\2'));
         },
         "",
         {3, 16, 8}},
    };
    return list;
}

} // namespace velmora::test::hostile
