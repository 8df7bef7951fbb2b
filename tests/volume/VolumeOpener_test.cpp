// Opening every supported format: each fixture, written from a phantom by an
// independent writer, opens to the same samples, spacing, histogram and scale
// as the phantom's raw file (signed and floating-point data through the
// sample mapping); each bad file gives its message and changes nothing.
#include "volume/VolumeOpener.h"

#include "tests/support/TestFixtures.h"
#include "tests/volume/VolumeFixtures.h"
#include "volume/RawVolumeReader.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkNIFTIImageWriter.h>
#include <vtkPointData.h>
#include <vtkShortArray.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>
#include <vtkXMLImageDataWriter.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using velmora::test::ScratchDir;
namespace fx = velmora::test;

// What the raw reader makes of the phantom's raw file.
struct RawOriginal {
    // Writes the phantom's raw file into the folder and opens it with the raw reader, using the
    // phantom's dimensions and spacing. Failures are reported with EXPECT rather than ASSERT
    // because gtest's fatal assertions cannot be used in a constructor. A failed write leaves path
    // empty; the reader is still built and its error check fails as well.
    RawOriginal(const PhantomVolume& phantom, const QString& folder)
    {
        QString error;
        path = phantom.writeTo(folder, &error);
        EXPECT_FALSE(path.isEmpty()) << error.toStdString();
        // The raw reader takes spacing as float, so 0.8 and 0.9 are rounded to single precision
        // here. The exact spacing comparison in expectSameAsRaw then demands that every opener
        // produce the same rounded values.
        const float spacing[3] = {float(phantom.spacing()[0]), float(phantom.spacing()[1]),
                                  float(phantom.spacing()[2])};
        reader = std::make_unique<RawVolumeReader>(path, phantom.dimensions(), spacing);
        EXPECT_EQ(reader->getError(), RawVolumeReader::NoError);
    }
    // The name writeTo chose for the raw file. Its name carries enough for the opener to work
    // without caller dimensions, and its companion base reduces to "phantom".
    QString path;
    // Owns the reader, whose image, maximum, scale and histogram are the reference every opened
    // volume is compared against.
    std::unique_ptr<RawVolumeReader> reader;
};

// A 20x18x12 phantom at the given sample depth. The three spacings differ, so a swapped axis would
// show up as a spacing mismatch.
PhantomVolume phantom(int bits)
{
    PhantomVolume p(20, 18, 12, bits);
    p.setSpacing(0.8, 0.9, 1.5);
    return p;
}

// Checks that an opened volume matches the raw reader field by field: dimensions, spacing, origin,
// scalar type, component count, every sample, maximum, scale and the 256-bin histogram. The ASSERT
// on the image pointer returns early, so a null image is reported once instead of crashing on the
// dereferences below.
void expectSameAsRaw(const OpenedVolume& opened, const RawVolumeReader& raw)
{
    vtkImageData* expected = raw.getImage();
    vtkImageData* image = opened.image;
    ASSERT_NE(image, nullptr);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(image->GetDimensions()[axis], expected->GetDimensions()[axis]) << axis;
        // Exactly: 0.8 and 0.9 in single precision, as the raw reader keeps them.
        EXPECT_EQ(image->GetSpacing()[axis], expected->GetSpacing()[axis]) << axis;
        // The origin must be zero even when the file places the volume elsewhere; for example, the
        // DICOM fixture whose first position is -42.75 still opens at origin 0.
        EXPECT_EQ(image->GetOrigin()[axis], 0.0) << axis;
    }
    // Fixtures store signed shorts or floats, yet the opened image must have the raw reader's
    // scalar type. The opener therefore has to map those samples back, and the sample comparison
    // below checks that it did.
    EXPECT_EQ(image->GetScalarType(), expected->GetScalarType());
    EXPECT_EQ(image->GetNumberOfScalarComponents(), 1);
    EXPECT_EQ(fx::samplesOf(image), fx::samplesOf(expected));
    EXPECT_EQ(opened.maxValue, raw.getMaxValue());
    EXPECT_DOUBLE_EQ(opened.scalarScale, raw.getScale());
    // The raw reader fills a caller-owned array, so it is sized to the 256 bins compared below.
    std::vector<int> histogram(256);
    raw.getHistogram(histogram.data());
    EXPECT_TRUE(opened.hasHistogram);
    EXPECT_EQ(std::vector<int>(opened.histogram, opened.histogram + 256), histogram);
}

// Shifts an unsigned raw sample down by 1024, so raw 1024 becomes 0 and raw 0 becomes -1024.
// Signed fixtures stored this way must open back to the unshifted raw values.
double hounsfield(double sample)
{
    return sample - 1024.0;
}

// One fixture to open. The name labels failures through SCOPED_TRACE, bits selects the phantom's
// depth, and format is what both formatOf and the opened volume must report.
struct FormatCase {
    const char* name;
    int bits; // of the raw original
    VolumeFormat format;
    // Writes the fixture into the folder and returns the path to open.
    std::function<QString(const PhantomVolume&, const QString&)> write;
};

// VTK image data in each mode VTK's writer has: data mode, appended data
// raw or base64, compressor, block header size.
struct VtiMode {
    // Label shown in the trace of each case.
    const char* name;
    // Passed unchanged to the writer's data mode, encoding, compressor and header-type setters.
    int dataMode;
    bool encodeAppended;
    int compressor;
    int headerType;
};

// Turns each writer mode into a 16-bit VtkImage case. Every case writes mode.vti and returns that
// path.
std::vector<FormatCase> vtiModeCases()
{
    using W = vtkXMLWriterBase;
    // Static, so the table is built once; each lambda below also holds its own copy of its mode,
    // captured by value.
    static const VtiMode modes[] = {
        {"VTK image data .vti, appended raw, no compression", W::Appended, false, W::NONE,
         W::UInt32},
        {"VTK image data .vti, appended raw, zlib", W::Appended, false, W::ZLIB, W::UInt32},
        {"VTK image data .vti, appended raw, LZ4", W::Appended, false, W::LZ4, W::UInt32},
        {"VTK image data .vti, appended raw, LZMA", W::Appended, false, W::LZMA, W::UInt32},
        {"VTK image data .vti, appended raw, UInt64 header", W::Appended, false, W::NONE,
         W::UInt64},
        {"VTK image data .vti, appended base64, UInt64 header, zlib", W::Appended, true, W::ZLIB,
         W::UInt64},
        {"VTK image data .vti, inline binary", W::Binary, true, W::ZLIB, W::UInt32},
        {"VTK image data .vti, ASCII", W::Ascii, true, W::NONE, W::UInt32},
    };
    std::vector<FormatCase> cases;
    for (const VtiMode& mode : modes)
        cases.push_back({mode.name, 16, VolumeFormat::VtkImage,
                         [mode](const PhantomVolume& p, const QString& dir) {
                             // writeVtkImageWith runs the callback on the writer before writing,
                             // so these four settings decide the file's layout.
                             EXPECT_TRUE(fx::writeVtkImageWith(
                                 p.image(), dir + "/mode.vti", [&](vtkXMLImageDataWriter* w) {
                                     w->SetDataMode(mode.dataMode);
                                     w->SetEncodeAppendedData(mode.encodeAppended);
                                     w->SetCompressorType(mode.compressor);
                                     w->SetHeaderType(mode.headerType);
                                 }));
                             return dir + "/mode.vti";
                         }});
    return cases;
}

// All the cases the round-trip tests run: the VTK writer modes first, then one or more fixtures
// for each other library-read format.
std::vector<FormatCase> formatCases()
{
    std::vector<FormatCase> cases = vtiModeCases();
    const std::vector<FormatCase> others = {
        {"MetaImage .mha, unsigned 16-bit", 16, VolumeFormat::MetaImage,
         [](const PhantomVolume& p, const QString& dir) {
             const QString path = dir + "/head.mha";
             // The third argument selects compressed data, as the names of the .mha and .mhd cases
             // show.
             EXPECT_TRUE(fx::writeMetaImage(p.image(), path, false));
             return path;
         }},
        {"MetaImage .mhd with compressed data, unsigned 8-bit", 8, VolumeFormat::MetaImage,
         [](const PhantomVolume& p, const QString& dir) {
             const QString path = dir + "/head.mhd";
             EXPECT_TRUE(fx::writeMetaImage(p.image(), path, true));
             return path;
         }},
        {"NIfTI .nii, signed 16-bit Hounsfield units", 16, VolumeFormat::Nifti,
         [](const PhantomVolume& p, const QString& dir) {
             const QString path = dir + "/head.nii";
             // Stores Hounsfield values as signed shorts, so raw 1024 is written as 0.
             EXPECT_TRUE(fx::writeNifti(
                 fx::convertedImage<short, vtkShortArray>(p.image(), hounsfield), path));
             return path;
         }},
        {"NIfTI .nii.gz, unsigned 16-bit", 16, VolumeFormat::Nifti,
         [](const PhantomVolume& p, const QString& dir) {
             const QString path = dir + "/head.nii.gz";
             EXPECT_TRUE(fx::writeNifti(p.image(), path));
             return path;
         }},
        {"VTK image data .vti, unsigned 8-bit", 8, VolumeFormat::VtkImage,
         [](const PhantomVolume& p, const QString& dir) {
             const QString path = dir + "/head.vti";
             EXPECT_TRUE(fx::writeVtkImage(p.image(), path));
             return path;
         }},
        {"VTK image data .vti whose point data names no scalars", 8, VolumeFormat::VtkImage,
         [](const PhantomVolume& p, const QString& dir) {
             // ShallowCopy gives the copy its own point-data attribute table, so clearing its
             // scalars below leaves the phantom's scalars attribute set.
             auto image = vtkSmartPointer<vtkImageData>::New();
             image->ShallowCopy(p.image());
             // Holding the array in a smart pointer keeps it alive after SetScalars(nullptr)
             // removes it from the attribute. The order matters: fetch, rename, clear, then re-add
             // as a plain array named "density", which the opener must find without a scalars
             // attribute.
             vtkSmartPointer<vtkDataArray> samples = image->GetPointData()->GetScalars();
             samples->SetName("density");
             image->GetPointData()->SetScalars(nullptr);
             image->GetPointData()->AddArray(samples);
             EXPECT_TRUE(fx::writeVtkImage(image, dir + "/unnamed.vti"));
             return dir + "/unnamed.vti";
         }},
        {"NRRD detached header, float scaled linearly", 16, VolumeFormat::Nrrd,
         [](const PhantomVolume& p, const QString& dir) {
             // A detached header whose data file holds floats. For example, raw sample 300 is
             // stored as 300 * 0.5 - 100 = 50.0f, and the open must bring it back to 300.
             const QString path = dir + "/head.nhdr";
             EXPECT_TRUE(
                 fx::writeNrrd(fx::convertedImage<float, vtkFloatArray>(
                                   p.image(), [](double v) { return float(v * 0.5 - 100); }),
                               path, "head.float", "float"));
             return path;
         }},
        {"NRRD, unsigned 16-bit", 16, VolumeFormat::Nrrd,
         [](const PhantomVolume& p, const QString& dir) {
             // An upper-case extension, so format detection must ignore case.
             const QString path = dir + "/head.NRRD";
             EXPECT_TRUE(fx::writeNrrd(p.image(), path, "head.samples", "ushort"));
             return path;
         }},
        {"NIfTI .nii, signed 16-bit stored as HU + 1024 with scl_inter -1024", 16,
         VolumeFormat::Nifti,
         [](const PhantomVolume& p, const QString& dir) {
             // Writes through VTK's NIfTI writer directly. The identity conversion stores the raw
             // samples unchanged as shorts, and the header's slope 1 and intercept -1024 declare
             // them to be Hounsfield units plus 1024.
             const QString path = dir + "/scaled.nii";
             auto writer = vtkSmartPointer<vtkNIFTIImageWriter>::New();
             writer->SetInputData(
                 fx::convertedImage<short, vtkShortArray>(p.image(), [](double v) { return v; }));
             writer->SetRescaleSlope(1.0);
             writer->SetRescaleIntercept(-1024.0);
             writer->SetFileName(QFile::encodeName(path).constData());
             writer->Write();
             return path;
         }},
        {"NRRD, big-endian unsigned 16-bit", 16, VolumeFormat::Nrrd,
         [](const PhantomVolume& p, const QString& dir) {
             // The same samples in big-endian byte order; the opener must swap them back.
             fx::NrrdOptions options;
             options.bigEndian = true;
             EXPECT_TRUE(fx::writeNrrdWith(p.image(), dir + "/big.nrrd", options));
             return dir + "/big.nrrd";
         }},
        {"NRRD, spacing from space directions with spaces inside", 16, VolumeFormat::Nrrd,
         [](const PhantomVolume& p, const QString& dir) {
             // Spacing is given by direction vectors rather than a spacings field, and the opener
             // must read it from them.
             fx::NrrdOptions options;
             options.spaceDirections = true;
             EXPECT_TRUE(fx::writeNrrdWith(p.image(), dir + "/lps.nrrd", options));
             return dir + "/lps.nrrd";
         }},
        {"NRRD, dimension 4 with a trailing axis of one sample", 16, VolumeFormat::Nrrd,
         [](const PhantomVolume& p, const QString& dir) {
             // A fourth axis of length one; the volume must still open as 20x18x12.
             fx::NrrdOptions options;
             options.trailingUnitAxis = true;
             EXPECT_TRUE(fx::writeNrrdWith(p.image(), dir + "/four.nrrd", options));
             return dir + "/four.nrrd";
         }},
        {"NRRD, dimension 4 with space directions and none", 16, VolumeFormat::Nrrd,
         [](const PhantomVolume& p, const QString& dir) {
             // Combines both: direction vectors for the three spatial axes and "none" for the
             // trailing unit axis.
             fx::NrrdOptions options;
             options.trailingUnitAxis = true;
             options.spaceDirections = true;
             EXPECT_TRUE(fx::writeNrrdWith(p.image(), dir + "/none.nrrd", options));
             return dir + "/none.nrrd";
         }},
        {"NRRD, gzip in two concatenated members", 16, VolumeFormat::Nrrd,
         [](const PhantomVolume& p, const QString& dir) {
             // The compressed data is split across two gzip members, so decompression must
             // continue past the end of the first.
             fx::NrrdOptions options;
             options.twoGzipMembers = true;
             EXPECT_TRUE(fx::writeNrrdWith(p.image(), dir + "/members.nrrd", options));
             return dir + "/members.nrrd";
         }},
        {"DICOM series, shuffled names without extension, opened by its folder", 16,
         VolumeFormat::DicomSeries,
         [](const PhantomVolume& p, const QString& dir) {
             fx::DicomSeriesOptions options;
             // Twelve file numbers for twelve slices, in an order unrelated to position. Stacking
             // by name would scramble the slices, so the opener must order them some other way.
             options.fileNumbers = {7, 2, 11, 0, 5, 9, 1, 10, 3, 8, 6, 4};
             options.withReport = true; // not an image: neither a slice nor a second series
             // The series gets its own subfolder, and the folder, not a file, is returned for
             // opening.
             const QString folder = dir + "/series";
             const QString error = fx::writeDicomSeries(
                 fx::convertedImage<short, vtkShortArray>(p.image(), hounsfield), folder, options);
             EXPECT_TRUE(error.isEmpty()) << error.toStdString();
             return folder;
         }},
        {"DICOM series, unsigned stored values with intercept -1024", 16, VolumeFormat::DicomSeries,
         [](const PhantomVolume& p, const QString& dir) {
             fx::DicomSeriesOptions options;
             // Unsigned stored values with a rescale intercept, so the stored numbers equal the
             // raw samples.
             options.unsignedWithIntercept = true;
             const QString folder = dir + "/series";
             const QString error = fx::writeDicomSeries(p.image(), folder, options);
             EXPECT_TRUE(error.isEmpty()) << error.toStdString();
             return folder;
         }},
        {"DICOM series, shuffled .dcm files, opened by one file", 16, VolumeFormat::DicomSeries,
         [](const PhantomVolume& p, const QString& dir) {
             fx::DicomSeriesOptions options;
             // A different shuffle and a .dcm suffix, with the first slice at -42.75. The test
             // opens IM0003.dcm alone, so the opener must gather the rest of the series from that
             // file's folder.
             options.fileNumbers = {11, 10, 9, 8, 0, 1, 2, 3, 7, 6, 5, 4};
             options.suffix = ".dcm";
             options.firstPosition = -42.75;
             const QString folder = dir + "/series";
             const QString error = fx::writeDicomSeries(
                 fx::convertedImage<short, vtkShortArray>(p.image(), hounsfield), folder, options);
             EXPECT_TRUE(error.isEmpty()) << error.toStdString();
             return folder + "/IM0003.dcm";
         }},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    return cases;
}

// Round-trips every case. Each iteration gets a fresh folder, phantom, raw original and fixture;
// formatOf must classify the path before the open; and the open runs with the default histogram
// handling.
TEST(VolumeOpener, EveryFormatOpensToTheRawOriginalsSamplesSpacingAndHistogram)
{
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        // A new scratch folder per case keeps fixtures apart. Several DICOM cases all write into
        // "series", so a shared folder would mix their slices.
        ScratchDir dir;
        const PhantomVolume p = phantom(c.bits);
        const RawOriginal raw(p, dir.path(""));
        const QString path = c.write(p, dir.path(""));
        // A failed ASSERT returns from the whole test, so later cases do not run after a
        // misclassified or unopenable fixture.
        ASSERT_EQ(velmora::volumeformat::formatOf(path), c.format);
        OpenedVolume opened;
        QString message;
        ASSERT_EQ(VolumeOpener::open(path, &opened, &message), VolumeOpener::NoError)
            << message.toStdString();
        EXPECT_EQ(opened.format, c.format);
        expectSameAsRaw(opened, *raw.reader);
    }
}

// DICOM series as scanners and tools write them: positions rounded to
// 0.01 mm or jittering by 4 micrometres at 0.625 mm spacing, a bare data set
// without preamble and file meta information, a rescale intercept that
// differs from slice to slice. Each opens to the raw original's samples,
// with the mean spacing of its positions.
TEST(VolumeOpener, DicomSeriesAsScannersWriteThemOpenToTheirSamples)
{
    // The path to open is relative to the scratch folder and defaults to the series folder itself.
    struct Case {
        const char* name;
        fx::DicomSeriesOptions options;
        const char* opened = "series"; // the folder or a file of it
    };
    // Five cases, each setting a single option; everything else keeps its default.
    std::vector<Case> cases(5);
    cases[0].name = "positions rounded to 0.01 mm";
    cases[0].options.positionDecimals = 2;
    cases[1].name = "positions jittering by 0.004 mm";
    cases[1].options.positionJitter = 0.004;
    cases[2].name = "bare data sets in implicit VR little endian";
    cases[2].options.bareDataSet = true;
    cases[3].name = "a rescale intercept of its own per slice";
    cases[3].options.interceptStep = 7;
    cases[4].name = "bare data sets, opened by a file without extension";
    cases[4].options.bareDataSet = true;
    cases[4].opened = "series/IM0003";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        PhantomVolume p(20, 18, 12, 16);
        // At 0.625 mm, twelve slices span 11 gaps, or 6.875 mm. Rounding each end position by up
        // to 0.005 moves the mean spacing by at most 0.01 / 11, about 0.0009, inside the 0.001
        // tolerance below. A jitter of up to 0.004 per end moves it by at most about 0.0007.
        p.setSpacing(0.8, 0.9, 0.625);
        const RawOriginal raw(p, dir.path(""));
        const QString error =
            fx::writeDicomSeries(fx::convertedImage<short, vtkShortArray>(p.image(), hounsfield),
                                 dir.path("series"), c.options);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        OpenedVolume opened;
        QString message;
        ASSERT_EQ(VolumeOpener::open(dir.path(c.opened), &opened, &message), VolumeOpener::NoError)
            << message.toStdString();
        // Only the samples are compared, not the full expectSameAsRaw check, because this
        // phantom's slice spacing is judged within a tolerance instead.
        EXPECT_EQ(fx::samplesOf(opened.image), fx::samplesOf(raw.reader->getImage()));
        EXPECT_TRUE(opened.holdsCtValues);
        EXPECT_NEAR(opened.image->GetSpacing()[2], 0.625, 0.001);
        // All twelve slice files must be listed, including when they are bare data sets or the
        // series is opened by one file.
        EXPECT_EQ(opened.files.size(), 12);
    }
}

// A histogram left for later is not there (the scale, which rendering
// needs, is), and once added it is the one an open computes: through the
// raw reader and through the reader process alike.
TEST(VolumeOpener, AHistogramLeftForLaterIsAddedAsAnOpenComputesIt)
{
    // Repeats the round trip with the histogram deferred. After addHistogram, the full comparison
    // runs again, so the added histogram must equal the raw reader's.
    for (const FormatCase& c : formatCases()) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const PhantomVolume p = phantom(c.bits);
        const RawOriginal raw(p, dir.path(""));
        const QString path = c.write(p, dir.path(""));
        OpenedVolume opened;
        QString message;
        // No caller dimensions (nullptr); OnRequest leaves the histogram out of this open.
        ASSERT_EQ(VolumeOpener::open(path, &opened, &message, nullptr,
                                     VolumeOpener::Histogram::OnRequest),
                  VolumeOpener::NoError)
            << message.toStdString();
        // Before addHistogram, the flag is false and all 256 bins are zero, while the scale is
        // already set.
        EXPECT_FALSE(opened.hasHistogram);
        EXPECT_EQ(std::vector<int>(opened.histogram, opened.histogram + 256),
                  std::vector<int>(256, 0));
        EXPECT_DOUBLE_EQ(opened.scalarScale, raw.reader->getScale());
        VolumeOpener::addHistogram(&opened);
        expectSameAsRaw(opened, *raw.reader);
    }
}

// Every file a volume was read from is listed (nothing written may replace
// one), and only files that say they hold CT values in Hounsfield units
// are known to.
TEST(VolumeOpener, TheVolumeListsItsFilesAndWhetherItHoldsCtValues)
{
    // Builds one fixture per way a volume may or may not declare CT values, then checks each one's
    // file list and CT flag.
    ScratchDir dir;
    const PhantomVolume p = phantom(16);
    const vtkSmartPointer<vtkImageData> hu =
        fx::convertedImage<short, vtkShortArray>(p.image(), hounsfield);
    const RawOriginal raw(p, dir.path(""));
    ASSERT_EQ(fx::writeDicomSeries(hu, dir.path("ct")), "");
    fx::DicomSeriesOptions unsignedStorage;
    unsignedStorage.unsignedWithIntercept = true;
    // Stores the raw unsigned samples with an intercept, so the values become Hounsfield units
    // only after rescaling.
    ASSERT_EQ(fx::writeDicomSeries(p.image(), dir.path("stored"), unsignedStorage), "");
    ASSERT_TRUE(fx::writeNrrd(hu, dir.path("head.nhdr"), "head.samples", "short"));
    ASSERT_TRUE(fx::writeNifti(hu, dir.path("head.nii")));
    ASSERT_TRUE(fx::writeMetaImage(hu, dir.path("head.mhd"), false));
    // Reads the detached header just written so that it can be copied with a modality line in
    // front of it.
    QFile header(dir.path("head.mhd"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QByteArray text = header.readAll();
    header.close();
    // The copied header still names head.raw as its data file, so ct.mhd lists head.raw beside
    // itself and needs no data of its own.
    ASSERT_TRUE(fx::writeBytes(dir.path("ct.mhd"), "Modality = MET_MOD_CT\n" + text));
    ASSERT_TRUE(fx::writeMetaImage(p.image(), dir.path("unsigned.mha"), false));
    QFile stored(dir.path("unsigned.mha"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // The .mha holds its data inline, so the whole file is copied behind the modality line.
    ASSERT_TRUE(fx::writeBytes(dir.path("ct.mha"), "Modality = MET_MOD_CT\n" + stored.readAll()));

    QStringList slices;
    // Zero padding to four digits makes IM0007 sort before IM0010. This list is therefore already
    // in the order that sorting the opened file list yields.
    for (int n = 1; n <= 12; ++n)
        slices << dir.path(QStringLiteral("ct/IM%1").arg(n, 4, 10, QLatin1Char('0')));
    struct Case {
        QString path;
        QStringList files;
        bool ct;
    };
    // An empty file list means that only the count of twelve slices is checked, for a series
    // opened by a single file.
    const std::vector<Case> cases = {
        {raw.path, {raw.path}, false},
        {dir.path("ct"), slices, true}, // Modality CT, signed Hounsfield units
        // Unsigned, rescaled to Hounsfield units (32-bit values after the rescale).
        {dir.path("stored/IM0004"), {}, true},
        {dir.path("head.nhdr"), {dir.path("head.nhdr"), dir.path("head.samples")}, false},
        {dir.path("head.nii"), {dir.path("head.nii")}, false}, // says nothing
        {dir.path("head.mhd"), {dir.path("head.mhd"), dir.path("head.raw")}, false},
        {dir.path("ct.mhd"), {dir.path("ct.mhd"), dir.path("head.raw")}, true},
        // Says CT, but its unsigned samples are not Hounsfield units plus 1024.
        {dir.path("ct.mha"), {dir.path("ct.mha")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        OpenedVolume opened;
        QString message;
        ASSERT_EQ(VolumeOpener::open(c.path, &opened, &message), VolumeOpener::NoError)
            << message.toStdString();
        EXPECT_EQ(opened.holdsCtValues, c.ct);
        if (!c.files.isEmpty()) {
            // The opener's order of files is not fixed by this test, so both lists are compared
            // sorted.
            QStringList files = opened.files;
            files.sort();
            EXPECT_EQ(files, c.files);
        } else {
            EXPECT_EQ(opened.files.size(), 12);
        }
    }
}

// Checks that raw files open both ways: by a name that carries dimensions, and by a bare name with
// dimensions from the caller, including the messages when either fails.
TEST(VolumeOpener, RawFilesKeepTheirNamingRulesAndTheGivenDimensions)
{
    ScratchDir dir;
    const PhantomVolume p = phantom(8);
    const RawOriginal raw(p, dir.path(""));
    OpenedVolume opened;
    QString message;
    ASSERT_EQ(VolumeOpener::open(raw.path, &opened, &message), VolumeOpener::NoError);
    expectSameAsRaw(opened, *raw.reader);
    // The companion base drops the dimensions and the extension, leaving dir/phantom.
    EXPECT_EQ(opened.companionBase, dir.path("phantom"));
    EXPECT_FALSE(VolumeOpener::needsDimensions(raw.path));

    // The same bytes under a name without dimensions need them from the caller.
    const QString bare = dir.path("bare.raw");
    // Copies the raw bytes under a name with no dimensions.
    ASSERT_TRUE(QFile::copy(raw.path, bare));
    EXPECT_TRUE(VolumeOpener::needsDimensions(bare));
    const int dimensions[3] = {20, 18, 12};
    ASSERT_EQ(VolumeOpener::open(bare, &opened, &message, dimensions), VolumeOpener::NoError);
    EXPECT_EQ(fx::samplesOf(opened.image), fx::samplesOf(raw.reader->getImage()));
    // With one extra slice, the expected size is 20*18*13 = 4680 samples against the file's
    // 20*18*12 = 4320, so the open reports WrongDimensions rather than reading short.
    const int wrong[3] = {20, 18, 13};
    EXPECT_EQ(VolumeOpener::open(bare, &opened, &message, wrong), VolumeOpener::WrongDimensions);
    EXPECT_EQ(message, "Wrong File Dimensions.");
    // A missing raw file gives CannotOpen and its own short message, unlike the library formats,
    // which give Unreadable.
    EXPECT_EQ(VolumeOpener::open(dir.path("missing_4x4x4.raw"), &opened, &message),
              VolumeOpener::CannotOpen);
    EXPECT_EQ(message, "Could not open file.");
}

// Checks that classification, companion base and shown name come from the path. Paths under /d do
// not exist, so only their names count; the scan folder holds a real series so that content-based
// cases can be checked.
TEST(VolumeOpener, FormatsAndCompanionBasesFollowTheName)
{
    ScratchDir dir;
    // Creates the folder first, so the series can be written into it.
    ASSERT_TRUE(QDir().mkpath(dir.path("scan")));
    const PhantomVolume p = phantom(16);
    ASSERT_TRUE(
        fx::writeDicomSeries(fx::convertedImage<short, vtkShortArray>(p.image(), hounsfield),
                             dir.path("scan"))
            .isEmpty());
    struct Case {
        QString path;
        VolumeFormat format;
        QString companionBase;
        QString shownName;
    };
    // A raw name with dimensions loses them in its base, while head.RAW and volume.bin keep their
    // full names. A DICOM path is shown by its folder's name.
    const std::vector<Case> cases = {
        {"/d/head_64x64x93_1-1-2.dat", VolumeFormat::Raw, "/d/head", "head_64x64x93_1-1-2.dat"},
        {"/d/head.RAW", VolumeFormat::Raw, "/d/head.RAW", "head.RAW"},
        {"/d/brain.nii.gz", VolumeFormat::Nifti, "/d/brain", "brain.nii.gz"},
        {"/d/brain.NII", VolumeFormat::Nifti, "/d/brain", "brain.NII"},
        {"/d/ct.nhdr", VolumeFormat::Nrrd, "/d/ct", "ct.nhdr"},
        {"/d/ct.mhd", VolumeFormat::MetaImage, "/d/ct", "ct.mhd"},
        {"/d/ct.vti", VolumeFormat::VtkImage, "/d/ct", "ct.vti"},
        {"/d/series/IM1.dcm", VolumeFormat::DicomSeries, "/d/series", "series"},
        // DICOM files without extension are known by their content.
        {dir.path("scan/IM0001"), VolumeFormat::DicomSeries, dir.path("scan"), "scan"},
        {dir.path("scan"), VolumeFormat::DicomSeries, dir.path("scan"), "scan"},
        {dir.path("scan") + "/", VolumeFormat::DicomSeries, dir.path("scan"), "scan"},
        // Any other name is a 16-bit raw file, as it always was.
        {"/d/volume.bin", VolumeFormat::Raw, "/d/volume.bin", "volume.bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The format found here is fed to the next two calls, as the opener does.
        EXPECT_EQ(velmora::volumeformat::formatOf(c.path), c.format);
        EXPECT_EQ(velmora::volumeformat::companionBase(c.path, c.format), c.companionBase);
        EXPECT_EQ(velmora::volumeformat::shownName(c.path, c.format), c.shownName);
    }
}

TEST(VolumeOpener, TheFileDialogFilterListsEveryFormatInBothCases)
{
    // Checks that the dialog filter lists upper- and lower-case patterns and that each listed
    // pattern classifies as the opener expects.
    const QString filter = velmora::volumeformat::fileDialogFilter();
    EXPECT_TRUE(filter.startsWith("All volumes (*.raw *.dat *.nii.gz *.nii "))
        << filter.toStdString();
    // Requiring a space or a closing parenthesis after each pattern rules out prefix matches, such
    // as *.nii matching inside *.nii.gz.
    for (const char* pattern : {"*.nrrd", "*.nhdr", "*.mha", "*.mhd", "*.vti", "*.dcm", "*.ima",
                                "*.NII.GZ", "*.DCM", "*.MHA"})
        EXPECT_TRUE(filter.contains(QLatin1String(pattern) + QLatin1Char(' '))
                    || filter.contains(QLatin1String(pattern) + QLatin1Char(')')))
            << pattern;
    // Every pattern but the raw ones names a file the opener reads with a library.
    for (const QString& pattern : velmora::volumeformat::filePatterns()) {
        // Only the raw patterns may classify as Raw; any other pattern must name a library-read
        // format.
        const bool raw = pattern.compare("*.raw", Qt::CaseInsensitive) == 0
            || pattern.compare("*.dat", Qt::CaseInsensitive) == 0;
        // The folder does not exist, so only the extension, with its asterisk removed by mid(1),
        // decides the format.
        EXPECT_EQ(velmora::volumeformat::formatOf("/no/such/dir/scan" + pattern.mid(1))
                      == VolumeFormat::Raw,
                  raw)
            << pattern.toStdString();
    }
}

// message is the start of the expected text; several cases fix only the leading part because the
// remainder comes from the reading library.
struct BadCase {
    const char* name;
    std::function<QString(const QString& dir)> write; // returns the path to open
    const char* message;
};

// A 16-bit phantom stored as signed Hounsfield shorts, which the bad cases use as their valid
// starting point.
vtkSmartPointer<vtkImageData> signedPhantom()
{
    return fx::convertedImage<short, vtkShortArray>(phantom(16).image(), hounsfield);
}

// Cuts the file to the given size in place and returns the path, so a fixture can write and
// truncate in one expression.
QString truncated(const QString& path, qint64 size)
{
    QFile file(path);
    EXPECT_TRUE(file.resize(size));
    return path;
}

// Each case damages or fakes one file and names the message its open must begin with.
std::vector<BadCase> badCases()
{
    return {
        {"missing file", [](const QString& dir) { return dir + "/none.nii"; },
         "Could not open none.nii as NIfTI: the file cannot be opened."},
        {"truncated NIfTI",
         [](const QString& dir) {
             EXPECT_TRUE(fx::writeNifti(signedPhantom(), dir + "/cut.nii"));
             // 4320 samples at two bytes each need 8640 data bytes; cut to 2000 bytes, the file
             // keeps its header but loses most of its samples.
             return truncated(dir + "/cut.nii", 2000);
         },
         "Could not open cut.nii as NIfTI: the file is truncated: it holds fewer samples than its "
         "header announces."},
        {"truncated compressed NIfTI",
         [](const QString& dir) {
             EXPECT_TRUE(fx::writeNifti(signedPhantom(), dir + "/cut.nii.gz"));
             return truncated(dir + "/cut.nii.gz", QFileInfo(dir + "/cut.nii.gz").size() / 2);
         },
         "Could not open cut.nii.gz as NIfTI: the file is truncated or corrupt"},
        {"text with a NIfTI extension",
         [](const QString& dir) {
             // 400 bytes of text, enough to be read as a header but not a valid NIfTI one.
             EXPECT_TRUE(fx::writeBytes(dir + "/notes.nii", QByteArray(400, 'x')));
             return dir + "/notes.nii";
         },
         "Could not open notes.nii as NIfTI: it is not a NIfTI file."},
        {"PNG-like bytes with a VTK image extension",
         [](const QString& dir) {
             // Binary bytes that do not begin an XML document.
             EXPECT_TRUE(fx::writeBytes(dir + "/picture.vti",
                                        QByteArray("\x89PNG\r\n\x1a\n") + QByteArray(100, '\0')));
             return dir + "/picture.vti";
         },
         "Could not open picture.vti as VTK image data: it is not a VTK image data file."},
        {"garbage MetaImage header",
         [](const QString& dir) {
             // NDims says three axes, but DimSize gives only two sizes.
             EXPECT_TRUE(fx::writeBytes(dir + "/bad.mha", "NDims = 3\nDimSize = 4 4\n"));
             return dir + "/bad.mha";
         },
         "Could not open bad.mha as MetaImage:"},
        {"truncated MetaImage",
         [](const QString& dir) {
             EXPECT_TRUE(fx::writeMetaImage(signedPhantom(), dir + "/cut.mha", false));
             return truncated(dir + "/cut.mha", QFileInfo(dir + "/cut.mha").size() - 500);
         },
         "Could not open cut.mha as MetaImage: the file is truncated: it holds fewer samples than "
         "its header announces."},
        {"truncated compressed MetaImage",
         [](const QString& dir) {
             EXPECT_TRUE(fx::writeMetaImage(signedPhantom(), dir + "/packed.mha", true));
             return truncated(dir + "/packed.mha", QFileInfo(dir + "/packed.mha").size() - 100);
         },
         "Could not open packed.mha as MetaImage: the file is truncated"},
        {"truncated VTK image data",
         [](const QString& dir) {
             EXPECT_TRUE(fx::writeVtkImage(signedPhantom(), dir + "/cut.vti"));
             return truncated(dir + "/cut.vti", QFileInfo(dir + "/cut.vti").size() - 200);
         },
         "Could not open cut.vti as VTK image data:"},
        {"NRRD data file shorter than the header says",
         [](const QString& dir) {
             EXPECT_TRUE(fx::writeNrrd(signedPhantom(), dir + "/short.nhdr", "short.raw", "short"));
             // Only the data file is cut; the header is left intact, so the message must name the
             // data file.
             truncated(dir + "/short.raw", 100);
             return dir + "/short.nhdr";
         },
         "Could not open short.nhdr as NRRD: its data file short.raw is truncated: it holds fewer "
         "samples than the header announces."},
        {"NRRD compressed with bzip2",
         [](const QString& dir) {
             // The arguments after the data type are the encoding and, in the next case, sizes
             // that override the image's own dimensions.
             EXPECT_TRUE(fx::writeNrrd(signedPhantom(), dir + "/packed.nhdr", "packed.bz2", "short",
                                       "bzip2"));
             return dir + "/packed.nhdr";
         },
         "Could not open packed.nhdr as NRRD: its encoding bzip2 is not supported (only raw, gzip "
         "and ascii are)."},
        {"NRRD header announcing a huge volume",
         [](const QString& dir) {
             // 100000 cubed is 10^15 samples, far above the 1073741824 (2^30) limit named in the
             // message.
             EXPECT_TRUE(fx::writeNrrd(signedPhantom(), dir + "/huge.nhdr", "huge.raw", "short",
                                       "raw", "100000 100000 100000"));
             return dir + "/huge.nhdr";
         },
         "Could not open huge.nhdr as NRRD: its dimensions 100000x100000x100000 are larger than "
         "the 1073741824 samples that can be opened."},
        {"colour VTK image data",
         [](const QString& dir) {
             // Three components per voxel; only single-component images are accepted.
             EXPECT_TRUE(fx::writeVtkImage(
                 fx::convertedImage<unsigned char, vtkUnsignedCharArray>(
                     phantom(8).image(), [](double v) { return static_cast<unsigned char>(v); }, 3),
                 dir + "/colour.vti"));
             return dir + "/colour.vti";
         },
         "Could not open colour.vti as VTK image data: it holds 3 values per voxel"},
        {"DICOM series with a missing slice",
         [](const QString& dir) {
             fx::DicomSeriesOptions options;
             // Dropping one slice leaves a double gap in the positions.
             options.missingSlice = 5;
             EXPECT_EQ(fx::writeDicomSeries(signedPhantom(), dir + "/gap", options), "");
             return dir + "/gap";
         },
         "Could not open gap as DICOM: its slices do not form one evenly spaced stack"},
        {"DICOM series with a slice of another size",
         [](const QString& dir) {
             fx::DicomSeriesOptions options;
             options.smallerSlice = 3;
             EXPECT_EQ(fx::writeDicomSeries(signedPhantom(), dir + "/mixed", options), "");
             // Opened through one of its files, yet the message names the folder.
             return dir + "/mixed/IM0002";
         },
         "Could not open mixed as DICOM: its slices do not all have the same size."},
        {"DICOM series in an unsupported compression",
         [](const QString& dir) {
             fx::DicomSeriesOptions options;
             options.unsupportedCompression = true;
             EXPECT_EQ(fx::writeDicomSeries(signedPhantom(), dir + "/mpeg", options), "");
             return dir + "/mpeg";
         },
         "Could not open mpeg as DICOM: its images are compressed in a way that is not "
         "supported (transfer syntax 1.2.840.10008.1.2.4.100)."},
        {"DICOM series with a truncated slice",
         [](const QString& dir) {
             // Removes the last 300 bytes of a single slice; the message must name that slice.
             EXPECT_EQ(fx::writeDicomSeries(signedPhantom(), dir + "/cut"), "");
             truncated(dir + "/cut/IM0004", QFileInfo(dir + "/cut/IM0004").size() - 300);
             return dir + "/cut";
         },
         "Could not open cut as DICOM: the file IM0004 is truncated."},
        {"two series in one folder, opened by the folder",
         [](const QString& dir) {
             EXPECT_EQ(fx::writeDicomSeries(signedPhantom(), dir + "/two"), "");
             fx::DicomSeriesOptions other;
             // A second series with its own UID and file numbers 20 to 31, so its files do not
             // overwrite the first series' files and the folder holds both.
             other.seriesUid = "1.2.826.0.1.3680043.2.1143.7.99";
             other.fileNumbers = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
             EXPECT_EQ(fx::writeDicomSeries(signedPhantom(), dir + "/two", other), "");
             return dir + "/two";
         },
         "Could not open two as DICOM: the folder holds 2 DICOM series; choose a file of the one "
         "to open."},
        {"text with a DICOM extension",
         [](const QString& dir) {
             QDir().mkpath(dir + "/text");
             // A .dcm name is enough to be classified as DICOM, so the content check must reject
             // the text.
             EXPECT_TRUE(fx::writeBytes(dir + "/text/readme.dcm", "not an image\n"));
             return dir + "/text/readme.dcm";
         },
         "Could not open readme.dcm as DICOM: it is not a DICOM file."},
        {"DICOM file without an image",
         [](const QString& dir) {
             fx::DicomSeriesOptions options;
             options.withReport = true;
             EXPECT_EQ(fx::writeDicomSeries(signedPhantom(), dir + "/reported", options), "");
             // The non-image file that withReport adds, opened on its own.
             return dir + "/reported/REPORT";
         },
         "Could not open REPORT as DICOM: it is a DICOM file without an image."},
        {"folder without DICOM files",
         [](const QString& dir) {
             // A folder holding only a text file, so no DICOM image is found.
             QDir().mkpath(dir + "/empty");
             EXPECT_TRUE(fx::writeBytes(dir + "/empty/readme.txt", "nothing here\n"));
             return dir + "/empty";
         },
         "Could not open empty as DICOM: the folder holds no DICOM images."},
    };
}

// Checks that each bad file fails with its message and that nothing is written into the volume on
// failure.
TEST(VolumeOpener, BadFilesGiveTheirMessageAndChangeNothing)
{
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const QString path = c.write(dir.path(""));
        OpenedVolume volume;
        // Values no failed open may overwrite: the shown name and maximum must survive, and the
        // image must stay null.
        volume.shownName = "kept";
        volume.maxValue = 4096;
        QString message;
        // Every bad case, the missing NIfTI file included, is expected to yield Unreadable.
        EXPECT_EQ(VolumeOpener::open(path, &volume, &message), VolumeOpener::Unreadable);
        EXPECT_TRUE(message.startsWith(QLatin1String(c.message))) << message.toStdString();
        EXPECT_EQ(volume.shownName, "kept");
        EXPECT_EQ(volume.maxValue, 4096);
        EXPECT_EQ(volume.image, nullptr);
    }
}

} // namespace
