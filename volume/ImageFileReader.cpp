/*
 * Reads one volume file of a known format into a FileImage. read first checks that the path names
 * an existing regular file and records its absolute path. NRRD and MetaImage then go to
 * readWithHeader, where the header parsers describe the samples and SampleBlock reads them. Every
 * other format goes to readWithVtk, where format checks, VTK's information pass, the size limits
 * and the full update run in that order through WatchedReader. A refusal leaves the image null
 * with the reason in *error.
 */
#include "volume/ImageFileReader.h"

#include "volume/HeaderText.h"
#include "volume/MetaImageHeader.h"
#include "volume/NiftiHeader.h"
#include "volume/NrrdHeader.h"
#include "volume/SampleBlock.h"
#include "volume/SampleRescale.h"
#include "volume/VolumeLimits.h"
#include "volume/VtkImageHeader.h"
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
#include <vtkNIFTIImageReader.h>
#include <vtkPointData.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkXMLImageDataReader.h>

#include <algorithm>
#include <cmath>

namespace velmora::imagefile {

namespace {

// NIfTI's reader, or for VTK's XML image data a reader that is not a
// vtkImageReader2; with the file set.
vtkSmartPointer<vtkAlgorithm> makeReader(VolumeFormat format, const QByteArray& fileName)
{
    // Every format other than NIfTI gets the XML image data reader.
    if (format == VolumeFormat::Nifti) {
        auto reader = vtkSmartPointer<vtkNIFTIImageReader>::New();
        reader->SetFileName(fileName.constData());
        return reader;
    }
    auto xml = vtkSmartPointer<vtkXMLImageDataReader>::New();
    xml->SetFileName(fileName.constData());
    return xml;
}

bool canRead(vtkAlgorithm* reader, const QByteArray& fileName)
{
    if (auto* image = vtkImageReader2::SafeDownCast(reader))
        return image->CanReadFile(fileName.constData()) != 0;
    // The downcast cannot fail, as makeReader builds only these two kinds of reader.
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
    // Assuming the widest type keeps the limit check on the safe side when the type is unknown.
    int bytesPerSample = 8; // the widest type, when the header names none
    if (scalars && scalars->Has(vtkDataObject::FIELD_ARRAY_TYPE())) {
        const int components = scalars->Has(vtkDataObject::FIELD_NUMBER_OF_COMPONENTS())
            ? scalars->Get(vtkDataObject::FIELD_NUMBER_OF_COMPONENTS())
            : 1;
        // Three float components give 4 * 3 = 12 bytes per sample.
        bytesPerSample =
            vtkDataArray::GetDataTypeSize(scalars->Get(vtkDataObject::FIELD_ARRAY_TYPE()))
            * std::max(1, components);
    }
    // A negative count is the refusal, with the reason already set.
    return velmora::volumelimits::checkedSampleCount(dimensions, bytesPerSample, error) >= 0;
}

// NRRD and MetaImage: the header checked here, the samples read by SampleBlock.
vtkSmartPointer<vtkImageData> readWithHeader(const QString& path, VolumeFormat format,
                                             FileImage* result, QString* error)
{
    QByteArray start;
    qint64 size = 0;
    if (!velmora::headertext::readStart(path, &start, &size, error))
        return nullptr;
    VolumeHeader header;
    const bool parsed = format == VolumeFormat::Nrrd
        ? velmora::nrrdheader::parse(start, size, path, &header, error)
        : velmora::metaimageheader::parse(start, size, path, &header, error);
    if (!parsed)
        return nullptr;
    vtkSmartPointer<vtkDataArray> samples = velmora::sampleblock::read(header.samples, error);
    if (!samples)
        return nullptr;
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(header.dimensions);
    image->SetSpacing(header.spacing);
    image->GetPointData()->SetScalars(samples);
    // A detached data file differs from the header file, so files lists both. An attached one
    // would only repeat the first entry.
    if (header.samples.dataFile != result->files.first())
        result->files << header.samples.dataFile;
    // Only this path sets saysCt; images read through VTK keep it false.
    result->saysCt = header.saysCt;
    return image;
}

// NIfTI's scl_slope and scl_inter, which VTK's reader reports but leaves
// unapplied. A slope of 0 (or one that is not a number) means the file's
// values are meant as stored.
void applyNiftiScaling(vtkImageData* image, vtkNIFTIImageReader* reader)
{
    const velmora::samplerescale::Rescale rescale {reader->GetRescaleSlope(),
                                                   reader->GetRescaleIntercept()};
    // A slope of 1 and intercept of 0 leave the image as stored. A slope of 1 and intercept of
    // -1024 turn a stored 1000 into -24.
    if (rescale.slope == 0.0 || !std::isfinite(rescale.slope) || !std::isfinite(rescale.intercept)
        || velmora::samplerescale::isIdentity(rescale))
        return;
    vtkPointData* points = image->GetPointData();
    points->SetScalars(velmora::samplerescale::apply(points->GetScalars(), {rescale}, 0));
}

// NIfTI and VTK image data: their own checks, then VTK's reader.
vtkSmartPointer<vtkImageData> readWithVtk(const QString& path, VolumeFormat format, QString* error)
{
    const QByteArray fileName = QFile::encodeName(path);
    WatchedReader watched(makeReader(format, fileName));
    if (format == VolumeFormat::Nifti) {
        QByteArray header;
        qint64 size = 0;
        // For a .gz file the size on disk does not give the data's length, so -1 is passed instead
        // of the size.
        const bool compressed = path.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive);
        if (!velmora::niftiheader::readHeader(path, &header, &size, error)
            || !velmora::niftiheader::check(header, compressed ? -1 : size, error))
            return nullptr;
    }
    if (!canRead(watched.reader(), fileName)) {
        *error =
            QStringLiteral("it is not a %1 file").arg(velmora::volumeformat::displayName(format));
        return nullptr;
    }
    if (format == VolumeFormat::VtkImage && !velmora::vtkimageheader::check(path, error))
        return nullptr;
    const char* corrupt = "the file is truncated or corrupt";
    // UpdateInformation only reads the header, which fills WHOLE_EXTENT for headerFits. The
    // samples are read by Update, and only once the limits pass.
    if (!watched.run([](vtkAlgorithm* r) { r->UpdateInformation(); }, "it cannot be read", error)
        || !headerFits(watched.reader(), error)
        || !watched.run([](vtkAlgorithm* r) { r->Update(); }, corrupt, error))
        return nullptr;
    // A null image after a successful update means the data was incomplete, and it is reported as
    // corrupt.
    vtkSmartPointer<vtkImageData> image = watched.completeImage();
    if (!image)
        *error = QLatin1String(corrupt);
    else if (format == VolumeFormat::Nifti)
        applyNiftiScaling(image, vtkNIFTIImageReader::SafeDownCast(watched.reader()));
    return image;
}

} // namespace

FileImage read(const QString& path, VolumeFormat format, QString* error)
{
    FileImage result;
    // Checking existence first and regularity second gives a missing file and a folder or device
    // different reasons.
    if (!QFileInfo::exists(path)) {
        *error = QStringLiteral("the file cannot be opened");
        return result;
    }
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("it is not a regular file");
        return result;
    }
    // The file itself is always the first entry, and readWithHeader compares the data file against
    // it.
    result.files << QFileInfo(path).absoluteFilePath();
    result.image = format == VolumeFormat::Nrrd || format == VolumeFormat::MetaImage
        ? readWithHeader(path, format, &result, error)
        : readWithVtk(path, format, error);
    return result;
}

} // namespace velmora::imagefile
