// Volume files of every supported format, written at test time from a
// generated phantom: MetaImage, NIfTI and VTK image data by VTK's own
// writers, NRRD as a text header beside raw samples, and DICOM series slice
// by slice by DCMTK's dump2dcm (an independent implementation), so that
// the readers are checked against files they did not write themselves.
#pragma once

#include "volume/PhantomVolume.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkMetaImageWriter.h>
#include <vtkNIFTIImageWriter.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkXMLImageDataWriter.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace velmora::test {

// A copy of `image` whose samples are f(sample) stored as `Type`.
template <typename Type, typename ArrayType>
vtkSmartPointer<vtkImageData>
convertedImage(vtkImageData* image, const std::function<Type(double)>& f, int components = 1)
{
    auto result = vtkSmartPointer<vtkImageData>::New();
    result->SetDimensions(image->GetDimensions());
    result->SetSpacing(image->GetSpacing());
    result->SetOrigin(image->GetOrigin());
    vtkDataArray* in = image->GetPointData()->GetScalars();
    auto out = vtkSmartPointer<ArrayType>::New();
    out->SetNumberOfComponents(components);
    out->SetNumberOfTuples(in->GetNumberOfTuples());
    for (vtkIdType n = 0; n < in->GetNumberOfTuples(); ++n) {
        for (int c = 0; c < components; ++c)
            out->SetTypedComponent(n, c, f(in->GetComponent(n, 0)));
    }
    result->GetPointData()->SetScalars(out);
    return result;
}

inline bool writeMetaImage(vtkImageData* image, const QString& path, bool compressed)
{
    auto writer = vtkSmartPointer<vtkMetaImageWriter>::New();
    writer->SetInputData(image);
    writer->SetFileName(QFile::encodeName(path).constData());
    writer->SetCompression(compressed);
    writer->Write();
    return writer->GetErrorCode() == 0 && QFile::exists(path);
}

inline bool writeNifti(vtkImageData* image, const QString& path)
{
    auto writer = vtkSmartPointer<vtkNIFTIImageWriter>::New();
    writer->SetInputData(image);
    writer->SetFileName(QFile::encodeName(path).constData());
    writer->Write();
    return writer->GetErrorCode() == 0 && QFile::exists(path);
}

inline bool writeVtkImage(vtkImageData* image, const QString& path)
{
    auto writer = vtkSmartPointer<vtkXMLImageDataWriter>::New();
    writer->SetInputData(image);
    writer->SetFileName(QFile::encodeName(path).constData());
    return writer->Write() == 1;
}

// VTK image data written by VTK's writer after `setUp` chose its mode
// (data mode, appended encoding, compressor, header type).
inline bool writeVtkImageWith(vtkImageData* image, const QString& path,
                              const std::function<void(vtkXMLImageDataWriter*)>& setUp)
{
    auto writer = vtkSmartPointer<vtkXMLImageDataWriter>::New();
    writer->SetInputData(image);
    writer->SetFileName(QFile::encodeName(path).constData());
    setUp(writer);
    return writer->Write() == 1;
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray samplesOf(vtkImageData* image)
{
    vtkDataArray* scalars = image->GetPointData()->GetScalars();
    return QByteArray(static_cast<const char*>(scalars->GetVoidPointer(0)),
                      int(scalars->GetNumberOfTuples() * scalars->GetNumberOfComponents()
                          * scalars->GetDataTypeSize()));
}

// A detached NRRD header `path` (.nhdr) beside `dataFile` holding the samples.
// `type` and `encoding` are NRRD's words ("ushort", "raw"); `sizes` replaces
// the image's dimensions when given.
inline bool writeNrrd(vtkImageData* image, const QString& path, const QString& dataFile,
                      const char* type, const char* encoding = "raw",
                      const QString& sizes = QString())
{
    const int* d = image->GetDimensions();
    const double* s = image->GetSpacing();
    const QString header =
        QStringLiteral("NRRD0004\n# written by the Velmora tests\ntype: %1\ndimension: 3\n"
                       "sizes: %2\nspacings: %3 %4 %5\nendian: little\nencoding: %6\n"
                       "data file: %7\n")
            .arg(QLatin1String(type))
            .arg(sizes.isEmpty() ? QStringLiteral("%1 %2 %3").arg(d[0]).arg(d[1]).arg(d[2]) : sizes)
            .arg(s[0])
            .arg(s[1])
            .arg(s[2])
            .arg(QLatin1String(encoding))
            .arg(QFileInfo(dataFile).fileName());
    return writeBytes(path, header.toLatin1())
        && writeBytes(QFileInfo(path).dir().filePath(dataFile), samplesOf(image));
}

// How an attached NRRD fixture (".nrrd", header and samples in one file)
// is written: every way the format allows that a reader may miss.
struct NrrdOptions {
    const char* type = "ushort";
    bool bigEndian = false; // samples and "endian: big"
    bool spaceDirections = false; // "space directions: (0.8, 0, 0) ..." instead of spacings
    bool trailingUnitAxis = false; // "dimension: 4", "sizes: X Y Z 1"
    bool twoGzipMembers = false; // gzip, the samples split over two members
};

// `bytes` as one gzip member.
inline QByteArray gzipMember(const QByteArray& bytes)
{
    z_stream stream = {};
    deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

inline bool writeNrrdWith(vtkImageData* image, const QString& path, const NrrdOptions& options)
{
    const int* d = image->GetDimensions();
    const double* s = image->GetSpacing();
    QByteArray samples = samplesOf(image);
    const int bytes = image->GetPointData()->GetScalars()->GetDataTypeSize();
    for (int n = 0; options.bigEndian && n + bytes <= samples.size(); n += bytes)
        std::reverse(samples.begin() + n, samples.begin() + n + bytes);
    QString header = QStringLiteral("NRRD0005\ntype: %1\n").arg(QLatin1String(options.type));
    header += options.trailingUnitAxis
        ? QStringLiteral("dimension: 4\nsizes: %1 %2 %3 1\n").arg(d[0]).arg(d[1]).arg(d[2])
        : QStringLiteral("dimension: 3\nsizes: %1 %2 %3\n").arg(d[0]).arg(d[1]).arg(d[2]);
    if (options.spaceDirections)
        header += QStringLiteral("space: left-posterior-superior\nspace directions: (%1, 0, 0) "
                                 "( 0, %2, 0 ) (0,0, %3)%4\n")
                      .arg(s[0])
                      .arg(s[1])
                      .arg(s[2])
                      .arg(options.trailingUnitAxis ? " none" : "");
    else
        header += QStringLiteral("spacings: %1 %2 %3%4\n")
                      .arg(s[0])
                      .arg(s[1])
                      .arg(s[2])
                      .arg(options.trailingUnitAxis ? " nan" : "");
    header += QStringLiteral("endian: %1\nencoding: %2\n\n")
                  .arg(options.bigEndian ? "big" : "little")
                  .arg(options.twoGzipMembers ? "gzip" : "raw");
    const int half = samples.size() / 2;
    const QByteArray data = options.twoGzipMembers
        ? gzipMember(samples.left(half)) + gzipMember(samples.mid(half))
        : samples;
    return writeBytes(path, header.toLatin1() + data);
}

// How a DICOM series fixture departs from a sound one.
struct DicomSeriesOptions {
    std::vector<int> fileNumbers; // file number of each slice (a shuffle); empty: in order
    QString suffix; // e.g. ".dcm"; empty: no extension
    int missingSlice = -1; // a slice left out
    int smallerSlice = -1; // a slice one row short
    bool unsupportedCompression = false; // slice 0 in a transfer syntax GDCM cannot decode
    int corruptJpegSlice = -1; // a slice in JPEG Lossless whose data is not JPEG
    int rgbSlice = -1; // a slice of three samples per pixel
    int wideSlice = -1; // a slice of 32 bits allocated (16 stored)
    bool allWide = false; // every slice 32 bits allocated
    QString seriesUid = QStringLiteral("1.2.826.0.1.3680043.2.1143.7.3");
    double firstPosition = 10.0; // z of slice 0 (the volume's origin is 0 all the same)
    bool withReport = false; // a DICOM file without an image beside the slices
    // Unsigned stored values with a rescale intercept (CT as many scanners
    // write it: stored = HU + 1024, intercept -1024) instead of signed HU.
    bool unsignedWithIntercept = false;
    // Positions written with this many decimals (-1: as they are).
    int positionDecimals = -1;
    // Added to every odd slice's position and taken from every even one's.
    double positionJitter = 0.0;
    // Without preamble and file meta information, in implicit VR little
    // endian (a bare data set, as old scanners and some tools write it).
    bool bareDataSet = false;
    // Slice k is stored with intercept k * interceptStep (values - that).
    int interceptStep = 0;
};

// Runs dump2dcm on the dump text; an empty string or what went wrong.
inline QString dumpToDicom(const QString& dumpText, const QString& dumpFile, const QString& file,
                           bool sameTransferSyntax = false, bool bareDataSet = false)
{
    if (!writeBytes(dumpFile, dumpText.toLatin1()))
        return QStringLiteral("cannot write %1").arg(dumpFile);
    QProcess process;
    QStringList arguments = {QStringLiteral("-q"),
                             sameTransferSyntax ? QStringLiteral("+t=") : QStringLiteral("+te")};
    if (bareDataSet)
        arguments = QStringList {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("+ti")};
    process.start(QStringLiteral("dump2dcm"), arguments + QStringList {dumpFile, file});
    const bool ran = process.waitForFinished(30000) && process.exitCode() == 0;
    QFile::remove(dumpFile);
    if (!ran)
        return QStringLiteral("dump2dcm failed on %1: %2")
            .arg(file, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString();
}

// Writes the slices of `image` (signed 16-bit samples, or unsigned ones with
// unsignedWithIntercept) as one DICOM CT file each with DCMTK's dump2dcm:
// positions along z from the image's spacing, a slice thickness that differs
// from it (the spacing must come from the positions), rows in the image's j
// order. Returns an empty string or what went wrong.
inline QString writeDicomSeries(vtkImageData* image, const QString& folder,
                                const DicomSeriesOptions& options = {})
{
    QDir().mkpath(folder);
    const int* d = image->GetDimensions();
    const double* s = image->GetSpacing();
    const QByteArray samples = samplesOf(image);
    const int sliceBytes = d[0] * d[1] * 2;
    for (int k = 0; k < d[2]; ++k) {
        if (k == options.missingSlice)
            continue;
        const int number = options.fileNumbers.empty() ? k : options.fileNumbers[k];
        const QString base = QDir(folder).filePath(QStringLiteral(".slice%1").arg(k));
        const int rows = k == options.smallerSlice ? d[1] - 1 : d[1];
        const bool corruptJpeg = k == options.corruptJpegSlice;
        const bool compressed = (options.unsupportedCompression && k == 0) || corruptJpeg;
        const bool rgb = k == options.rgbSlice;
        const bool wide = k == options.wideSlice || options.allWide;
        QByteArray pixels =
            compressed ? QByteArray(24, '\x5a') : samples.mid(k * sliceBytes, d[0] * rows * 2);
        const int intercept = k * options.interceptStep;
        for (int n = 0; intercept != 0 && n + 1 < pixels.size(); n += 2) {
            qint16 value;
            std::memcpy(&value, pixels.constData() + n, 2);
            value = qint16(value - intercept);
            std::memcpy(pixels.data() + n, &value, 2);
        }
        double position = options.firstPosition + k * s[2];
        position += k % 2 ? options.positionJitter : -options.positionJitter;
        const QString positionText = options.positionDecimals < 0
            ? QString::number(position)
            : QString::number(position, 'f', options.positionDecimals);
        if (rgb)
            pixels = pixels + pixels + pixels;
        if (wide) {
            QByteArray padded;
            for (int n = 0; n < pixels.size(); n += 2)
                padded += pixels.mid(n, 2) + QByteArray(2, '\0');
            pixels = padded;
        }
        if (!writeBytes(base + ".pixels", pixels))
            return QStringLiteral("cannot write %1.pixels").arg(base);
        QString dump = QStringLiteral("(0008,0016) UI =CTImageStorage\n"
                                      "(0008,0018) UI [1.2.826.0.1.3680043.2.1143.7.4.%1]\n"
                                      "(0008,0060) CS [CT]\n"
                                      "(0018,0050) DS [7.5]\n"
                                      "(0020,000d) UI [1.2.826.0.1.3680043.2.1143.7.2]\n"
                                      "(0020,000e) UI [%2]\n"
                                      "(0020,0013) IS [%3]\n"
                                      "(0020,0032) DS [-5\\-7.25\\%4]\n"
                                      "(0020,0037) DS [1\\0\\0\\0\\1\\0]\n"
                                      "(0020,0052) UI [1.2.826.0.1.3680043.2.1143.7.5]\n"
                                      "(0028,0002) US %11\n"
                                      "(0028,0004) CS [%12]\n"
                                      "(0028,0010) US %5\n"
                                      "(0028,0011) US %6\n"
                                      "(0028,0030) DS [%7\\%8]\n"
                                      "(0028,0100) US %13\n"
                                      "(0028,0101) US 16\n"
                                      "(0028,0102) US 15\n"
                                      "(0028,0103) US %9\n"
                                      "(0028,1052) DS [%10]\n"
                                      "(0028,1053) DS [1]\n")
                           .arg(k + 1)
                           .arg(options.seriesUid)
                           .arg(number + 1)
                           .arg(positionText)
                           .arg(rows)
                           .arg(d[0])
                           .arg(s[1]) // row spacing first
                           .arg(s[0])
                           .arg(options.unsignedWithIntercept ? 0 : 1)
                           .arg(options.unsignedWithIntercept ? -1024 : intercept)
                           .arg(rgb ? 3 : 1)
                           .arg(rgb ? "RGB" : "MONOCHROME2")
                           .arg(wide ? 32 : 16);
        if (rgb)
            dump += QStringLiteral("(0028,0006) US 0\n");
        if (compressed)
            dump += QStringLiteral("(0002,0010) UI [%2]\n"
                                   "(7fe0,0010) OB (PixelSequence\n"
                                   "(fffe,e000) pi (no value available)\n"
                                   "(fffe,e000) pi =%1.pixels\n"
                                   "(fffe,e0dd) na (SequenceDelimitationItem)\n")
                        .arg(base)
                        .arg(corruptJpeg ? "1.2.840.10008.1.2.4.70" : "1.2.840.10008.1.2.4.100");
        else
            dump += QStringLiteral("(7fe0,0010) OW =%1.pixels\n").arg(base);
        const QString file = QDir(folder).filePath(
            QStringLiteral("IM%1%2").arg(number + 1, 4, 10, QLatin1Char('0')).arg(options.suffix));
        const QString error =
            dumpToDicom(dump, base + ".dump", file, compressed, options.bareDataSet);
        if (!error.isEmpty())
            return error;
        QFile::remove(base + ".pixels");
    }
    if (options.withReport)
        return dumpToDicom(QStringLiteral("(0008,0016) UI =BasicTextSRStorage\n"
                                          "(0008,0018) UI [1.2.826.0.1.3680043.2.1143.7.6]\n"
                                          "(0008,0060) CS [SR]\n"
                                          "(0020,000e) UI [1.2.826.0.1.3680043.2.1143.7.7]\n"),
                           QDir(folder).filePath(".report.dump"), QDir(folder).filePath("REPORT"));
    return QString();
}

} // namespace velmora::test
