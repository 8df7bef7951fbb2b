#include "volume/VolumeOpener.h"

#include "volume/DicomSeriesReader.h"
#include "volume/ImageFileReader.h"
#include "volume/RawVolumeReader.h"
#include "volume/SampleMapping.h"
#include "volume/VolumeFileName.h"
#include "volume/VolumeHistogram.h"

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

    const RawVolumeReader reader(path, dimensions, spacing);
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
    reader.getHistogram(volume->histogram);
    return VolumeOpener::NoError;
}

// The file's spacing, positive, in the raw reader's single precision (so that
// the same volume renders alike from every format); false when an axis has
// none.
bool usableSpacing(vtkImageData* image, double spacing[3])
{
    image->GetSpacing(spacing);
    for (int axis = 0; axis < 3; ++axis) {
        spacing[axis] = double(float(std::fabs(spacing[axis])));
        if (!std::isfinite(spacing[axis]) || spacing[axis] <= 0.0)
            return false;
    }
    return true;
}

// The volume image made of the file's image: mapped samples, the file's
// spacing, origin 0; with its maximum value, scale and histogram.
bool buildVolume(vtkImageData* fileImage, OpenedVolume* volume, QString* reason)
{
    double spacing[3];
    if (!usableSpacing(fileImage, spacing)) {
        *reason = QStringLiteral("its voxel spacing is not a positive number");
        return false;
    }
    vtkSmartPointer<vtkDataArray> samples =
        velmora::samplemapping::toVolumeSamples(fileImage->GetPointData()->GetScalars(), reason);
    if (!samples)
        return false;

    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(fileImage->GetDimensions());
    image->SetSpacing(spacing);
    image->SetOrigin(0.0, 0.0, 0.0);
    image->GetPointData()->SetScalars(samples);

    const vtkIdType count = samples->GetNumberOfTuples();
    if (auto* bytes = vtkUnsignedCharArray::SafeDownCast(samples)) {
        volume->maxValue = 256;
        volume->scalarScale =
            velmora::volumehistogram::compute(bytes->GetPointer(0), count, volume->histogram);
    } else {
        volume->maxValue = 4096;
        volume->scalarScale = velmora::volumehistogram::compute(
            vtkUnsignedShortArray::SafeDownCast(samples)->GetPointer(0), count, volume->histogram);
    }
    volume->image = image;
    return true;
}

vtkSmartPointer<vtkImageData> readFileImage(const QString& path, VolumeFormat format,
                                            QString* reason)
{
    if (format == VolumeFormat::DicomSeries)
        return velmora::dicomseries::read(path, reason);
    return velmora::imagefile::read(path, format, reason);
}

} // namespace

bool VolumeOpener::needsDimensions(const QString& path)
{
    return velmora::volumeformat::formatOf(path) == VolumeFormat::Raw
        && !VolumeFileName(path).hasDimensions();
}

VolumeOpener::Error VolumeOpener::open(const QString& path, OpenedVolume* volume, QString* message,
                                       const int* dimensions)
{
    using namespace velmora::volumeformat;
    OpenedVolume opened;
    opened.format = formatOf(path);
    opened.companionBase = companionBase(path, opened.format);
    opened.shownName = shownName(path, opened.format);

    if (opened.format == VolumeFormat::Raw) {
        const Error error = openRaw(path, dimensions, &opened, message);
        if (error != NoError)
            return error;
    } else {
        QString reason;
        vtkSmartPointer<vtkImageData> fileImage = readFileImage(path, opened.format, &reason);
        if (!fileImage || !buildVolume(fileImage, &opened, &reason)) {
            *message = QStringLiteral("Could not open %1 as %2: %3.")
                           .arg(opened.shownName, displayName(opened.format), reason);
            return Unreadable;
        }
    }
    *volume = opened;
    return NoError;
}
