#include "volume/DicomSeriesReader.h"

#include "volume/DicomRescaledSlices.h"
#include "volume/DicomStack.h"
#include "volume/SampleMapping.h"
#include "volume/SampleRescale.h"
#include "volume/VolumeFormat.h"
#include "volume/VolumeLimits.h"
#include "volume/WatchedReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vtkGDCMImageReader.h>
#include <vtkImageData.h>
#include <vtkStringArray.h>

#include <gdcmImageReader.h>
#include <gdcmJPEG2000Codec.h>
#include <gdcmJPEGCodec.h>
#include <gdcmJPEGLSCodec.h>
#include <gdcmRAWCodec.h>
#include <gdcmRLECodec.h>
#include <gdcmReader.h>
#include <gdcmScanner.h>
#include <gdcmTag.h>
#include <gdcmTrace.h>
#include <gdcmTransferSyntax.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace velmora::dicomseries {

namespace {

namespace dicomstack = velmora::dicomstack;
namespace samplerescale = velmora::samplerescale;

using Files = std::vector<std::string>;

const gdcm::Tag SeriesUid(0x0020, 0x000e);
const gdcm::Tag Rows(0x0028, 0x0010);
const gdcm::Tag Columns(0x0028, 0x0011);
const gdcm::Tag BitsAllocated(0x0028, 0x0100);
const gdcm::Tag BitsStored(0x0028, 0x0101);
const gdcm::Tag Modality(0x0008, 0x0060);
const gdcm::Tag RescaleType(0x0028, 0x1054);
const gdcm::Tag TransferSyntaxUid(0x0002, 0x0010);
const gdcm::Tag SamplesPerPixel(0x0028, 0x0002);
const gdcm::Tag NumberOfFrames(0x0028, 0x0008);
const gdcm::Tag PixelData(0x7fe0, 0x0010);
const gdcm::Tag ImagePosition(0x0020, 0x0032);
const gdcm::Tag ImageOrientation(0x0020, 0x0037);
const gdcm::Tag RescaleIntercept(0x0028, 0x1052);
const gdcm::Tag RescaleSlope(0x0028, 0x1053);

// A file without file meta information (a bare data set) is in the default
// transfer syntax, implicit VR little endian.
constexpr const char* DefaultTransferSyntax = "1.2.840.10008.1.2";

// The file's transfer syntax UID, trimmed of its padding.
std::string transferSyntaxOf(const gdcm::Scanner& scanner, const std::string& file)
{
    const char* uid = scanner.GetValue(file.c_str(), TransferSyntaxUid);
    const std::string text = uid ? uid : "";
    const size_t last = text.find_last_not_of(std::string(" \0", 2));
    return last == std::string::npos ? DefaultTransferSyntax : text.substr(0, last + 1);
}

// The folder's regular files. QDir lists a symbolic link to a FIFO or a
// device as a file; reading one would block or never end, so only what is a
// regular file behind its links is taken.
Files filesOfFolder(const QString& folder)
{
    Files files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& entry : entries) {
        const QByteArray name = QFile::encodeName(entry.absoluteFilePath());
        struct stat status;
        if (::stat(name.constData(), &status) == 0 && S_ISREG(status.st_mode))
            files.push_back(name.toStdString());
    }
    return files;
}

// The value the scanner found for `tag` in every file, as a set.
std::set<std::string> valuesOf(const gdcm::Scanner& scanner, const Files& files,
                               const gdcm::Tag& tag)
{
    std::set<std::string> values;
    for (const std::string& file : files) {
        const char* value = scanner.GetValue(file.c_str(), tag);
        values.insert(value ? value : "");
    }
    return values;
}

// The DICOM files of the series `path` stands for; empty with a reason.
Files seriesFiles(const QString& path, const gdcm::Scanner& scanner, const Files& folderFiles,
                  FileImage* result, QString* error)
{
    // Images only: a folder often holds a DICOMDIR or reports beside them.
    Files dicom;
    for (const std::string& file : folderFiles) {
        if (scanner.IsKey(file.c_str()) && scanner.GetValue(file.c_str(), Rows))
            dicom.push_back(file);
    }
    std::string series;
    if (QFileInfo(path).isFile()) {
        const std::string chosen =
            QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString();
        if (!scanner.IsKey(chosen.c_str())) {
            result->refusedFile = QFileInfo(path).fileName();
            *error = QStringLiteral("it is not a DICOM file");
            return {};
        }
        if (!scanner.GetValue(chosen.c_str(), Rows)) {
            result->refusedFile = QFileInfo(path).fileName();
            *error = QStringLiteral("it is a DICOM file without an image");
            return {};
        }
        const char* uid = scanner.GetValue(chosen.c_str(), SeriesUid);
        series = uid ? uid : "";
    } else {
        const std::set<std::string> uids = valuesOf(scanner, dicom, SeriesUid);
        if (uids.size() > 1) {
            *error = QStringLiteral("the folder holds %1 DICOM series; choose a file of the one "
                                    "to open")
                         .arg(uids.size());
            return {};
        }
        series = uids.empty() ? "" : *uids.begin();
    }
    Files files;
    for (const std::string& file : dicom) {
        const char* uid = scanner.GetValue(file.c_str(), SeriesUid);
        if (series == (uid ? uid : ""))
            files.push_back(file);
    }
    if (files.empty())
        *error = QStringLiteral("the folder holds no DICOM images");
    return files;
}

// The one value every slice has for `tag`; false when they differ.
bool agreed(const gdcm::Scanner& scanner, const Files& files, const gdcm::Tag& tag,
            const char* what, std::string* value, QString* error)
{
    const std::set<std::string> values = valuesOf(scanner, files, tag);
    if (values.size() != 1) {
        *error = QStringLiteral("its slices do not all have the same %1").arg(QLatin1String(what));
        return false;
    }
    *value = *values.begin();
    return true;
}

// Slices that agree on size, bits and samples per pixel, of a kind the
// reader takes, and a volume within the limits.
bool slicesFit(const gdcm::Scanner& scanner, const Files& files, QString* error)
{
    std::string rows, columns, allocated, stored, samples;
    if (!agreed(scanner, files, Rows, "size", &rows, error)
        || !agreed(scanner, files, Columns, "size", &columns, error)
        || !agreed(scanner, files, BitsAllocated, "bits per sample", &allocated, error)
        || !agreed(scanner, files, BitsStored, "bits per sample", &stored, error)
        || !agreed(scanner, files, SamplesPerPixel, "number of samples per pixel", &samples, error))
        return false;
    const int samplesPerPixel = samples.empty() ? 1 : std::atoi(samples.c_str());
    if (samplesPerPixel != 1) {
        *error = velmora::samplemapping::manyValuesReason(samplesPerPixel);
        return false;
    }
    const int bitsAllocated = std::atoi(allocated.c_str());
    const int bitsStored = stored.empty() ? bitsAllocated : std::atoi(stored.c_str());
    if ((bitsAllocated != 8 && bitsAllocated != 16 && bitsAllocated != 32) || bitsStored < 1
        || bitsStored > bitsAllocated) {
        *error = QStringLiteral("its samples of %1 bits stored in %2 are not supported")
                     .arg(QString::fromStdString(stored).trimmed(),
                          QString::fromStdString(allocated).trimmed());
        return false;
    }
    // Every frame of a multi-frame file is a slice.
    int frames = 1;
    for (const std::string& value : valuesOf(scanner, files, NumberOfFrames))
        frames = std::max(frames, std::atoi(value.c_str()));
    const long long depth = (long long)(files.size()) * frames;
    const int dimensions[3] = {std::atoi(columns.c_str()), std::atoi(rows.c_str()),
                               int(std::min<long long>(depth, 0x7fffffff))};
    return velmora::volumelimits::checkedSampleCount(dimensions, bitsAllocated / 8, error) >= 0;
}

// GDCM's reader leaves a slice it cannot decode empty without saying so;
// the encoding is therefore checked against GDCM's codecs first.
bool decodable(const std::string& uid)
{
    const gdcm::TransferSyntax syntax = gdcm::TransferSyntax::GetTSType(uid.c_str());
    if (!syntax.IsValid())
        return false;
    return gdcm::RAWCodec().CanDecode(syntax) || gdcm::JPEGCodec().CanDecode(syntax)
        || gdcm::JPEGLSCodec().CanDecode(syntax) || gdcm::JPEG2000Codec().CanDecode(syntax)
        || gdcm::RLECodec().CanDecode(syntax);
}

bool encodingsSupported(const gdcm::Scanner& scanner, const Files& files, QString* error)
{
    for (const std::string& file : files) {
        const std::string uid = transferSyntaxOf(scanner, file);
        if (!decodable(uid)) {
            *error = QStringLiteral("its images are compressed in a way that is not supported "
                                    "(transfer syntax %1)")
                         .arg(QString::fromStdString(uid));
            return false;
        }
    }
    return true;
}

int intValue(const gdcm::Scanner& scanner, const std::string& file, const gdcm::Tag& tag,
             int fallback)
{
    const char* value = scanner.GetValue(file.c_str(), tag);
    return value && *value ? std::atoi(value) : fallback;
}

// GDCM reads a file whose pixel data ends early with a warning only, and
// the missing part stays zero. An uncompressed file must hold all the bytes
// its tags announce after the start of its pixel data.
bool holdsAllPixels(const gdcm::Scanner& scanner, const std::string& file)
{
    gdcm::Reader reader;
    reader.SetFileName(file.c_str());
    // Skipping the pixel data leaves the stream where its value starts.
    if (!reader.ReadUpToTag(PixelData, {PixelData}))
        return false;
    const std::int64_t start = std::int64_t(reader.GetStreamCurrentPosition());
    const std::int64_t bytes = std::int64_t(intValue(scanner, file, Rows, 0))
        * intValue(scanner, file, Columns, 0) * intValue(scanner, file, SamplesPerPixel, 1)
        * intValue(scanner, file, NumberOfFrames, 1)
        * (intValue(scanner, file, BitsAllocated, 16) / 8);
    return QFileInfo(QFile::decodeName(file.c_str())).size() - start >= bytes;
}

bool uncompressed(const gdcm::Scanner& scanner, const std::string& file)
{
    const gdcm::TransferSyntax syntax =
        gdcm::TransferSyntax::GetTSType(transferSyntaxOf(scanner, file).c_str());
    return !syntax.IsEncapsulated();
}

// Decodes the file's pixel data into a scratch buffer: GDCM's VTK reader
// leaves what it cannot decode empty and carries on.
bool decodes(const std::string& file)
{
    gdcm::ImageReader reader;
    reader.SetFileName(file.c_str());
    if (!reader.Read())
        return false;
    const gdcm::Image& image = reader.GetImage();
    const unsigned long length = image.GetBufferLength();
    if (length == 0)
        return false;
    const std::unique_ptr<char[]> buffer(new char[length]);
    return image.GetBuffer(buffer.get());
}

bool filesComplete(const gdcm::Scanner& scanner, const Files& files, QString* error)
{
    for (const std::string& file : files) {
        const bool raw = uncompressed(scanner, file);
        if (!raw && !decodes(file)) {
            *error = QStringLiteral("the pixel data of %1 cannot be decoded (truncated or corrupt)")
                         .arg(QFileInfo(QFile::decodeName(file.c_str())).fileName());
            return false;
        }
        if (raw && !holdsAllPixels(scanner, file)) {
            *error = QStringLiteral("the file %1 is truncated")
                         .arg(QFileInfo(QFile::decodeName(file.c_str())).fileName());
            return false;
        }
    }
    return true;
}

// Sorts the files by position; returns the slice spacing, or 0 with a reason.
double sortByPosition(const gdcm::Scanner& scanner, Files* files, QString* error)
{
    std::vector<dicomstack::Slice> slices;
    for (const std::string& file : *files) {
        dicomstack::Slice slice;
        slice.file = file;
        slice.hasPosition = dicomstack::parseNumbers(scanner.GetValue(file.c_str(), ImagePosition),
                                                     3, slice.position);
        slices.push_back(slice);
    }
    double orientation[6];
    if (!dicomstack::parseNumbers(scanner.GetValue(files->front().c_str(), ImageOrientation), 6,
                                  orientation)) {
        const double axial[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
        std::copy(axial, axial + 6, orientation);
    }
    const double spacing = dicomstack::sort(&slices, orientation, error);
    for (size_t n = 0; n < slices.size() && spacing > 0.0; ++n)
        (*files)[n] = slices[n].file;
    return spacing;
}

// A stack with a gap is often a slice cut short by a copy: a file of the
// series' kind (the same extension) that GDCM cannot read, empty or shorter
// than a preamble or with the DICOM magic. When there is one, the reason
// names it.
void explainByUnreadableFile(const gdcm::Scanner& scanner, const Files& folderFiles,
                             const Files& slices, QString* error)
{
    const QString suffix = QFileInfo(QFile::decodeName(slices.front().c_str())).suffix();
    for (const std::string& file : folderFiles) {
        const QFileInfo info(QFile::decodeName(file.c_str()));
        if (scanner.IsKey(file.c_str()) || info.suffix().compare(suffix, Qt::CaseInsensitive) != 0)
            continue;
        QFile candidate(info.filePath());
        const bool magic = candidate.open(QIODevice::ReadOnly) && candidate.seek(128)
            && candidate.read(4) == "DICM";
        if (info.size() < 132 || magic) {
            *error = QStringLiteral("the file %1 is empty or cut short: it is not a readable "
                                    "DICOM file")
                         .arg(info.fileName());
            return;
        }
    }
}

// Every file holds one frame.
bool singleFrames(const gdcm::Scanner& scanner, const Files& files)
{
    return std::all_of(files.begin(), files.end(), [&](const std::string& file) {
        return intValue(scanner, file, NumberOfFrames, 1) == 1;
    });
}

// Each file's Rescale Slope and Intercept (1 and 0 when it gives none).
std::vector<samplerescale::Rescale> rescalesOf(const gdcm::Scanner& scanner, const Files& files)
{
    std::vector<samplerescale::Rescale> rescales;
    for (const std::string& file : files) {
        samplerescale::Rescale rescale;
        const char* slope = scanner.GetValue(file.c_str(), RescaleSlope);
        const char* intercept = scanner.GetValue(file.c_str(), RescaleIntercept);
        if (!dicomstack::parseNumbers(slope, 1, &rescale.slope) || rescale.slope == 0.0)
            rescale.slope = 1.0;
        if (!dicomstack::parseNumbers(intercept, 1, &rescale.intercept))
            rescale.intercept = 0.0;
        rescales.push_back(rescale);
    }
    return rescales;
}

vtkSmartPointer<vtkImageData> readSorted(const Files& files, double sliceSpacing, QString* error)
{
    auto gdcmReader = vtkSmartPointer<vtkGDCMImageReader>::New();
    // Rows as the files store them, like every other format's samples.
    gdcmReader->FileLowerLeftOn();
    if (files.size() == 1) {
        gdcmReader->SetFileName(files.front().c_str());
    } else {
        auto names = vtkSmartPointer<vtkStringArray>::New();
        for (const std::string& file : files)
            names->InsertNextValue(file);
        gdcmReader->SetFileNames(names);
    }
    WatchedReader watched(gdcmReader);
    const char* undecodable = "its images cannot be decoded (truncated or corrupt, or "
                              "compressed in a way that is not supported)";
    if (!watched.run([](vtkAlgorithm* r) { r->Update(); }, undecodable, error))
        return nullptr;
    vtkSmartPointer<vtkImageData> image = watched.completeImage();
    if (!image) {
        *error = QLatin1String(undecodable);
        return nullptr;
    }
    if (sliceSpacing > 0.0) {
        double spacing[3];
        image->GetSpacing(spacing);
        image->SetSpacing(spacing[0], spacing[1], sliceSpacing);
    }
    return image;
}

// GDCM writes its warnings about odd but readable files to the console;
// what matters reaches the user as the message of a failed open.
class QuietGdcm {
public:
    QuietGdcm() : warnings_(gdcm::Trace::GetWarningFlag()) { gdcm::Trace::WarningOff(); }
    ~QuietGdcm() { gdcm::Trace::SetWarning(warnings_); }
    QuietGdcm(const QuietGdcm&) = delete;
    QuietGdcm& operator=(const QuietGdcm&) = delete;

private:
    bool warnings_;
};

// The series says it holds CT values: Modality CT, or a rescale to
// Hounsfield units.
bool saysCt(const gdcm::Scanner& scanner, const Files& files)
{
    const auto trimmed = [](const std::string& value) {
        return QString::fromStdString(value).trimmed().toUpper();
    };
    const std::set<std::string> modalities = valuesOf(scanner, files, Modality);
    const std::set<std::string> rescales = valuesOf(scanner, files, RescaleType);
    return (modalities.size() == 1 && trimmed(*modalities.begin()) == QLatin1String("CT"))
        || (rescales.size() == 1 && trimmed(*rescales.begin()) == QLatin1String("HU"));
}

} // namespace

FileImage read(const QString& path, QString* error)
{
    FileImage result;
    const QuietGdcm quiet;
    const QString folder = velmora::volumeformat::seriesFolder(path);
    if (!QFileInfo(path).exists() || !QFileInfo(folder).isDir()) {
        *error = QStringLiteral("the file cannot be opened");
        return result;
    }
    const Files folderFiles = filesOfFolder(folder);
    gdcm::Scanner scanner;
    for (const gdcm::Tag& tag :
         {SeriesUid, Rows, Columns, BitsAllocated, BitsStored, TransferSyntaxUid, SamplesPerPixel,
          NumberOfFrames, Modality, RescaleType, ImagePosition, ImageOrientation, RescaleSlope,
          RescaleIntercept})
        scanner.AddTag(tag);
    scanner.Scan(folderFiles);

    Files files = seriesFiles(path, scanner, folderFiles, &result, error);
    if (files.empty() || !slicesFit(scanner, files, error)
        || !encodingsSupported(scanner, files, error) || !filesComplete(scanner, files, error))
        return result;
    double sliceSpacing = 0.0;
    if (files.size() > 1) {
        sliceSpacing = sortByPosition(scanner, &files, error);
        if (sliceSpacing <= 0.0) {
            explainByUnreadableFile(scanner, folderFiles, files, error);
            return result;
        }
    }
    const std::vector<samplerescale::Rescale> rescales = rescalesOf(scanner, files);
    const bool oneRescale =
        std::all_of(rescales.begin(), rescales.end(),
                    [&](const samplerescale::Rescale& r) { return r == rescales.front(); });
    result.image = oneRescale || !singleFrames(scanner, files)
        ? readSorted(files, sliceSpacing, error)
        : velmora::dicomrescaledslices::read(files, rescales, sliceSpacing, error);
    for (const std::string& file : files)
        result.files << QFile::decodeName(file.c_str());
    result.saysCt = saysCt(scanner, files);
    return result;
}

} // namespace velmora::dicomseries
