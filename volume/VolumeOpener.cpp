/*
 * Opens a volume file into an OpenedVolume. Raw files are read in this process by RawVolumeReader,
 * and every other format is read in a child process through ReaderProcess::run. The child reads
 * the file, maps its samples and sends either a refusal or a serialized record, with the samples
 * in shared memory. The parent's receive() parses the record and wraps the shared buffer in a VTK
 * array without a copy. open() fills a local OpenedVolume and hands it to the caller only on
 * success, and the record's field order in readInChild and receiveVolume must stay identical.
 */
#include "volume/VolumeOpener.h"

#include "core/VoxelSpacing.h"
#include "volume/DicomSeriesReader.h"
#include "volume/ImageFileReader.h"
#include "volume/RawVolumeReader.h"
#include "volume/ReaderProcess.h"
#include "volume/SampleMapping.h"
#include "volume/SequentialLoops.h"
#include "volume/VolumeFileName.h"
#include "volume/VolumeHistogram.h"
#include "volume/VolumeLimits.h"

#include <QDataStream>
#include <QFileInfo>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkType.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The file's spacing, positive, in the raw reader's single precision (so that
// the same volume renders alike from every format); false with the reason
// when an axis has none or one outside the spacing limits.
bool usableSpacing(const double fileSpacing[3], double spacing[3], QString* reason)
{
    // The absolute value is taken and rounded through float, so -0.5 becomes 0.5 and a double such
    // as 0.1 becomes the float nearest to it, as the raw reader holds it.
    for (int axis = 0; axis < 3; ++axis)
        spacing[axis] = double(float(std::fabs(fileSpacing[axis])));
    if (std::all_of(spacing, spacing + 3, velmora::voxelspacing::usable))
        return true;
    *reason = QStringLiteral("its voxel spacing %1 x %2 x %3 is outside %4 to %5 (the file's "
                             "units, usually mm)")
                  .arg(fileSpacing[0], 0, 'g', 6)
                  .arg(fileSpacing[1], 0, 'g', 6)
                  .arg(fileSpacing[2], 0, 'g', 6)
                  .arg(velmora::voxelspacing::Min)
                  .arg(velmora::voxelspacing::Max);
    return false;
}

VolumeOpener::Error openRaw(const QString& path, const int* givenDimensions, OpenedVolume* volume,
                            QString* message)
{
    const VolumeFileName name(path);
    int dimensions[3] = {0, 0, 0};
    if (givenDimensions)
        std::copy(givenDimensions, givenDimensions + 3, dimensions);
    else
        name.getDimensions(dimensions);
    float spacing[3];
    name.getSpacing(spacing);

    // The sample limit and the spacing limits hold for raw files too,
    // before anything is read.
    QString reason;
    const double nameSpacing[3] = {spacing[0], spacing[1], spacing[2]};
    double unused[3];
    // Spacing is checked only for its message (the output is unused). The sample limit is checked
    // only when every axis is at least 1, so zero dimensions are left for RawVolumeReader to
    // report; 8-bit files are checked at 1 byte per sample, others at 2.
    if (!usableSpacing(nameSpacing, unused, &reason)
        || (std::all_of(dimensions, dimensions + 3, [](int d) { return d >= 1; })
            && velmora::volumelimits::checkedSampleCount(
                   dimensions, RawVolumeReader::isEightBit(path) ? 1 : 2, &reason)
                < 0)) {
        *message = QStringLiteral("Could not open %1 as %2: %3.")
                       .arg(volume->shownName,
                            velmora::volumeformat::displayName(VolumeFormat::Raw), reason);
        return VolumeOpener::Unreadable;
    }
    const RawVolumeReader reader(path, dimensions, spacing);
    // Out-of-memory keeps the reader's own message and maps to Unreadable; CannotOpen maps to
    // CannotOpen, and any other reader error maps to WrongDimensions.
    if (reader.getError() == RawVolumeReader::NotEnoughMemory) {
        *message = reader.getMemoryMessage();
        return VolumeOpener::Unreadable;
    }
    if (reader.getError() != RawVolumeReader::NoError) {
        const bool cannotOpen = reader.getError() == RawVolumeReader::CannotOpen;
        *message = cannotOpen ? QStringLiteral("Could not open file.")
                              : QStringLiteral("Wrong File Dimensions.");
        return cannotOpen ? VolumeOpener::CannotOpen : VolumeOpener::WrongDimensions;
    }
    volume->image = reader.getImage(); // a reference of its own, beyond the reader's life
    volume->maxValue = reader.getMaxValue();
    volume->scalarScale = reader.getScale();
    volume->files = QStringList {QFileInfo(path).absoluteFilePath()};
    return VolumeOpener::NoError;
}

// The volume image made of the file's image: mapped samples, the file's
// spacing, origin 0; with its maximum value, scale and (when wanted) its
// histogram.
bool buildVolume(vtkImageData* fileImage, bool hounsfield, VolumeOpener::Histogram histogram,
                 OpenedVolume* volume, QString* reason)
{
    double spacing[3];
    if (!usableSpacing(fileImage->GetSpacing(), spacing, reason))
        return false;
    vtkSmartPointer<vtkDataArray> samples = velmora::samplemapping::toVolumeSamples(
        fileImage->GetPointData()->GetScalars(), reason, hounsfield);
    if (!samples)
        return false;

    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(fileImage->GetDimensions());
    image->SetSpacing(spacing);
    image->SetOrigin(0.0, 0.0, 0.0);
    image->GetPointData()->SetScalars(samples);

    // 8-bit samples get maxValue 256; any other array toVolumeSamples returns gets 4096.
    volume->maxValue = vtkUnsignedCharArray::SafeDownCast(samples) ? 256 : 4096;
    volume->image = image;
    // With OnRequest only the scale is computed, which takes one pass for 16-bit samples and none
    // for 8-bit; addHistogram() can fill the bins later.
    if (histogram == VolumeOpener::Histogram::Computed) {
        VolumeOpener::addHistogram(volume);
    } else {
        volume->scalarScale = velmora::volumehistogram::scaleOf(samples);
    }
    return true;
}

FileImage readFileImage(const QString& path, VolumeFormat format, QString* reason)
{
    if (format == VolumeFormat::DicomSeries)
        return velmora::dicomseries::read(path, reason);
    return velmora::imagefile::read(path, format, reason);
}

// What the child sends: 'R' and a refusal (reason, the file it concerns),
// or 'V', the volume's record and its samples.
constexpr char RefusalTag = 'R';
constexpr char VolumeTag = 'V';
// The record's bound: a long series' file names fit many times over.
constexpr int MaxRecordBytes = 64 << 20;

// What the parent learns from an 'R' message; refused stays false when the child sent a volume or
// nothing usable.
struct Refusal {
    bool refused = false;
    QString reason;
    QString file;
};

// Runs in the child: reads and maps the file and sends the outcome.
void readInChild(const QString& path, VolumeFormat format, VolumeOpener::Histogram histogram,
                 ReaderProcess::Output& output)
{
    velmora::useSequentialLoops();
    QString reason;
    const FileImage file = readFileImage(path, format, &reason);
    OpenedVolume opened;
    QByteArray record;
    QDataStream stream(&record, QIODevice::WriteOnly);
    // A failed read and a failed mapping both become a refusal carrying the reason and the file
    // the reader named, if any.
    if (!file.image || !buildVolume(file.image, file.saysCt, histogram, &opened, &reason)) {
        stream << reason << file.refusedFile;
        // The && stops at the first failed write, so the block is not sent after a failed tag; the
        // child returns either way.
        output.write(&RefusalTag, 1) && output.writeBlock(record);
        return;
    }
    // holdsCtValues is sent as true only when the file says CT and its original samples were
    // mapped as Hounsfield units.
    const bool hounsfield = velmora::samplemapping::mapsAsHounsfield(
        file.image->GetPointData()->GetScalars(), file.saysCt);
    vtkDataArray* samples = opened.image->GetPointData()->GetScalars();
    const int* dimensions = opened.image->GetDimensions();
    const double* spacing = opened.image->GetSpacing();
    stream << dimensions[0] << dimensions[1] << dimensions[2] << spacing[0] << spacing[1]
           << spacing[2] << opened.maxValue << opened.scalarScale;
    for (const int bin : opened.histogram)
        stream << bin;
    stream << opened.hasHistogram << (file.saysCt && hounsfield) << file.files
           << qint32(samples->GetDataTypeSize()) << qint64(samples->GetNumberOfTuples());
    // The samples are written before the tag and record; the parent maps them only after it has
    // read and checked the record.
    output.writeShared(samples->GetVoidPointer(0),
                       samples->GetNumberOfTuples() * samples->GetDataTypeSize())
        && output.write(&VolumeTag, 1) && output.writeBlock(record);
}

// Reads the volume record and its samples into *opened; false when the
// child sent something else or too little.
bool receiveVolume(ReaderProcess::Input& input, const QByteArray& record, OpenedVolume* opened,
                   QString* error)
{
    QDataStream stream(record);
    int dimensions[3];
    double spacing[3];
    qint32 sampleBytes = 0;
    qint64 count = 0;
    stream >> dimensions[0] >> dimensions[1] >> dimensions[2] >> spacing[0] >> spacing[1]
        >> spacing[2] >> opened->maxValue >> opened->scalarScale;
    for (int& bin : opened->histogram)
        stream >> bin;
    stream >> opened->hasHistogram >> opened->holdsCtValues >> opened->files >> sampleBytes
        >> count;
    QString unused;
    // The record must parse cleanly and give 1 or 2 bytes per sample. Its count must also equal
    // what checkedSampleCount derives from its dimensions, so a record whose sizes disagree is
    // refused before anything is mapped.
    if (stream.status() != QDataStream::Ok || (sampleBytes != 1 && sampleBytes != 2)
        || velmora::volumelimits::checkedSampleCount(dimensions, sampleBytes, &unused) != count)
        return false;
    // The child's samples as they lie in shared memory: no copy.
    void* buffer = input.mapShared(count * sampleBytes);
    if (!buffer) {
        *error = QStringLiteral("its samples could not be taken over (%1 MB)")
                     .arg(std::ceil(double(count * sampleBytes) / (1024.0 * 1024.0)), 0, 'f', 0);
        return false;
    }
    vtkSmartPointer<vtkDataArray> samples;
    if (sampleBytes == 1) {
        auto bytes = vtkSmartPointer<vtkUnsignedCharArray>::New();
        // save = 0 with a user-defined delete method: the array uses the shared buffer in place
        // and releases it through freeShared, set below, when it frees its memory.
        bytes->SetArray(static_cast<unsigned char*>(buffer), count, 0,
                        vtkUnsignedCharArray::VTK_DATA_ARRAY_USER_DEFINED);
        samples = bytes;
    } else {
        auto shorts = vtkSmartPointer<vtkUnsignedShortArray>::New();
        shorts->SetArray(static_cast<unsigned short*>(buffer), count, 0,
                         vtkUnsignedShortArray::VTK_DATA_ARRAY_USER_DEFINED);
        samples = shorts;
    }
    samples->SetArrayFreeFunction(&ReaderProcess::Input::freeShared);
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(dimensions);
    image->SetSpacing(spacing);
    image->SetOrigin(0.0, 0.0, 0.0);
    image->GetPointData()->SetScalars(samples);
    opened->image = image;
    return true;
}

// Runs in the program while the child reads.
bool receive(ReaderProcess::Input& input, OpenedVolume* opened, Refusal* refusal, QString* error)
{
    char tag = 0;
    QByteArray record;
    // The tag comes first, then one block of at most MaxRecordBytes; a failed read of either ends
    // the receive with false.
    if (!input.read(&tag, 1) || !input.readBlock(&record, MaxRecordBytes))
        return false;
    if (tag == RefusalTag) {
        QDataStream stream(record);
        stream >> refusal->reason >> refusal->file;
        refusal->refused = true;
        // A refusal counts as received only when its two strings parse, but refused is set either
        // way.
        return stream.status() == QDataStream::Ok;
    }
    // Any tag other than 'R' or 'V' gives false.
    return tag == VolumeTag && receiveVolume(input, record, opened, error);
}

} // namespace

bool VolumeOpener::needsDimensions(const QString& path)
{
    // Only raw files ask for dimensions, since open() ignores given dimensions for every other
    // format.
    return velmora::volumeformat::formatOf(path) == VolumeFormat::Raw
        && !VolumeFileName(path).hasDimensions();
}

void VolumeOpener::addHistogram(OpenedVolume* volume)
{
    // Does nothing when the bins already exist or no image is loaded. Otherwise it replaces
    // scalarScale with compute()'s result, which equals what scaleOf() gave.
    if (volume->hasHistogram || !volume->image)
        return;
    volume->scalarScale = velmora::volumehistogram::compute(
        volume->image->GetPointData()->GetScalars(), volume->histogram);
    volume->hasHistogram = true;
}

VolumeOpener::Error VolumeOpener::open(const QString& path, OpenedVolume* volume, QString* message,
                                       const int* dimensions, Histogram histogram)
{
    using namespace velmora::volumeformat;
    // Everything is built in a local OpenedVolume and copied to *volume only at the end, so any
    // failure leaves the caller's volume untouched.
    OpenedVolume opened;
    opened.format = formatOf(path);
    opened.companionBase = companionBase(path, opened.format);
    opened.shownName = shownName(path, opened.format);

    if (opened.format == VolumeFormat::Raw) {
        const Error error = openRaw(path, dimensions, &opened, message);
        if (error != NoError)
            return error;
        // Raw volumes get their histogram here, in this process; for other formats the child
        // computes it when asked.
        if (histogram == Histogram::Computed)
            addHistogram(&opened);
    } else {
        Refusal refusal;
        QString failure;
        const bool ran = ReaderProcess::run(
            [&](ReaderProcess::Output& output) {
                readInChild(path, opened.format, histogram, output);
            },
            [&](ReaderProcess::Input& input, QString* error) {
                return receive(input, &opened, &refusal, error);
            },
            ReaderProcessLimits(), &failure);
        if (!ran || refusal.refused) {
            // The message names the file the child named when it refused, else the volume's shown
            // name; when the run itself failed, the reason is ReaderProcess's failure text.
            const QString name = refusal.file.isEmpty() ? opened.shownName : refusal.file;
            const QString reason =
                ran ? refusal.reason : QStringLiteral("the reader failed on it (%1)").arg(failure);
            *message = QStringLiteral("Could not open %1 as %2: %3.")
                           .arg(name, displayName(opened.format), reason);
            return Unreadable;
        }
    }
    *volume = opened;
    return NoError;
}
