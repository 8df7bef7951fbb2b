#include "volume/ImageFileReader.h"

#include "volume/VolumeLimits.h"
#include "volume/WatchedReader.h"

#include <QFile>
#include <QFileInfo>

#include <vtkAlgorithm.h>
#include <vtkDataArray.h>
#include <vtkDataObject.h>
#include <vtkDataSetAttributes.h>
#include <vtkImageData.h>
#include <vtkImageReader2.h>
#include <vtkInformation.h>
#include <vtkMetaImageReader.h>
#include <vtkNIFTIImageReader.h>
#include <vtkNrrdReader.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkXMLImageDataReader.h>

#include <algorithm>

namespace velmora::imagefile {

namespace {

// The reader of the format with the file set; for VTK's XML image data a
// reader that is not a vtkImageReader2.
vtkSmartPointer<vtkAlgorithm> makeReader(VolumeFormat format, const QByteArray& fileName)
{
    vtkSmartPointer<vtkImageReader2> reader;
    switch (format) {
    case VolumeFormat::Nifti:
        reader = vtkSmartPointer<vtkNIFTIImageReader>::New();
        break;
    case VolumeFormat::Nrrd:
        reader = vtkSmartPointer<vtkNrrdReader>::New();
        break;
    case VolumeFormat::MetaImage:
        reader = vtkSmartPointer<vtkMetaImageReader>::New();
        break;
    default: {
        auto xml = vtkSmartPointer<vtkXMLImageDataReader>::New();
        xml->SetFileName(fileName.constData());
        return xml;
    }
    }
    reader->SetFileName(fileName.constData());
    return reader;
}

bool canRead(vtkAlgorithm* reader, const QByteArray& fileName)
{
    if (auto* image = vtkImageReader2::SafeDownCast(reader))
        return image->CanReadFile(fileName.constData()) != 0;
    return vtkXMLImageDataReader::SafeDownCast(reader)->CanReadFile(fileName.constData()) != 0;
}

// The whole extent's dimensions and the bytes per sample the header
// announces, checked against the limits.
bool headerFits(vtkAlgorithm* reader, QString* error)
{
    vtkInformation* info = reader->GetOutputInformation(0);
    int extent[6];
    info->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), extent);
    const int dimensions[3] = {extent[1] - extent[0] + 1, extent[3] - extent[2] + 1,
                               extent[5] - extent[4] + 1};
    vtkInformation* scalars = vtkDataObject::GetActiveFieldInformation(
        info, vtkDataObject::FIELD_ASSOCIATION_POINTS, vtkDataSetAttributes::SCALARS);
    int bytesPerSample = 8; // the widest type, when the header names none
    if (scalars && scalars->Has(vtkDataObject::FIELD_ARRAY_TYPE())) {
        const int components = scalars->Has(vtkDataObject::FIELD_NUMBER_OF_COMPONENTS())
            ? scalars->Get(vtkDataObject::FIELD_NUMBER_OF_COMPONENTS())
            : 1;
        bytesPerSample =
            vtkDataArray::GetDataTypeSize(scalars->Get(vtkDataObject::FIELD_ARRAY_TYPE()))
            * std::max(1, components);
    }
    return velmora::volumelimits::checkedSampleCount(dimensions, bytesPerSample, error) >= 0;
}

} // namespace

vtkSmartPointer<vtkImageData> read(const QString& path, VolumeFormat format, QString* error)
{
    const QByteArray fileName = QFile::encodeName(path);
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("the file cannot be opened");
        return nullptr;
    }
    // VTK's MetaImage reader leaves errors of its MetaIO library (short
    // data, failed decompression) on the console and reports success.
    WatchedReader watched(makeReader(format, fileName), format == VolumeFormat::MetaImage);
    if (!canRead(watched.reader(), fileName)) {
        *error =
            QStringLiteral("it is not a %1 file").arg(velmora::volumeformat::displayName(format));
        return nullptr;
    }
    const char* corrupt = "the file is truncated or corrupt";
    if (!watched.run([](vtkAlgorithm* r) { r->UpdateInformation(); }, "it cannot be read", error)
        || !headerFits(watched.reader(), error)
        || !watched.run([](vtkAlgorithm* r) { r->Update(); }, corrupt, error))
        return nullptr;
    vtkSmartPointer<vtkImageData> image = watched.completeImage();
    if (!image)
        *error = QLatin1String(corrupt);
    return image;
}

} // namespace velmora::imagefile
