#include "volume/ImageFileReader.h"

#include "volume/VolumeLimits.h"
#include "volume/VtkErrorCapture.h"

#include <QFile>
#include <QFileInfo>

#include <vtkAlgorithm.h>
#include <vtkDataArray.h>
#include <vtkDataObject.h>
#include <vtkExecutive.h>
#include <vtkImageData.h>
#include <vtkImageReader2.h>
#include <vtkInformation.h>
#include <vtkMetaImageReader.h>
#include <vtkNIFTIImageReader.h>
#include <vtkNew.h>
#include <vtkNrrdReader.h>
#include <vtkPointData.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkXMLImageDataReader.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>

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

// VTK's MetaImage reader hands errors of its MetaIO library (short data,
// failed decompression) to the console only and reports success; while it
// reads, the console's error stream is kept here instead, and anything
// written to it counts as the read's failure.
class ConsoleErrors {
public:
    ConsoleErrors() : saved_(std::cerr.rdbuf(text_.rdbuf())) { }
    ~ConsoleErrors() { std::cerr.rdbuf(saved_); }
    ConsoleErrors(const ConsoleErrors&) = delete;
    ConsoleErrors& operator=(const ConsoleErrors&) = delete;

    // The first line written, or an empty string.
    QString firstLine() const
    {
        const QString text = QString::fromLocal8Bit(text_.str().c_str()).trimmed();
        return text.section(QLatin1Char('\n'), 0, 0).trimmed();
    }

private:
    std::ostringstream text_;
    std::streambuf* saved_;
};

// A reader whose errors, wherever its libraries report them, are collected.
class WatchedReader {
public:
    WatchedReader(VolumeFormat format, const QByteArray& fileName)
        : reader_(makeReader(format, fileName)), watchConsole_(format == VolumeFormat::MetaImage)
    {
        errors_->Watch(reader_);
        // The executive repeats every failure as a long request dump; its
        // texts are kept out of the output window and out of the message.
        pipelineErrors_->Watch(reader_->GetExecutive());
        if (auto* xml = vtkXMLImageDataReader::SafeDownCast(reader_)) {
            xml->SetReaderErrorObserver(errors_);
            xml->SetParserErrorObserver(errors_);
        }
    }

    vtkAlgorithm* reader() const { return reader_; }

    // Runs one pipeline pass; false with `failure` and the library's reason
    // in *error when anything reported an error.
    bool run(const std::function<void(vtkAlgorithm*)>& pass, const char* failure, QString* error)
    {
        std::optional<ConsoleErrors> console;
        if (watchConsole_)
            console.emplace();
        pass(reader_);
        if (console && !console->firstLine().isEmpty())
            errors_->Add(console->firstLine());
        if (!errors_->HasErrors() && reader_->GetErrorCode() == 0)
            return true;
        const QString reason = errors_->FirstError();
        *error = reason.isEmpty() ? QLatin1String(failure)
                                  : QStringLiteral("%1 (%2)").arg(QLatin1String(failure), reason);
        return false;
    }

private:
    vtkSmartPointer<vtkAlgorithm> reader_;
    vtkNew<VtkErrorCapture> errors_;
    vtkNew<VtkErrorCapture> pipelineErrors_;
    bool watchConsole_;
};

bool holdsAllSamples(vtkImageData* image)
{
    vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
    return scalars && scalars->GetNumberOfTuples() == image->GetNumberOfPoints();
}

} // namespace

vtkSmartPointer<vtkImageData> read(const QString& path, VolumeFormat format, QString* error)
{
    const QByteArray fileName = QFile::encodeName(path);
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("the file cannot be opened");
        return nullptr;
    }
    WatchedReader watched(format, fileName);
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
    vtkSmartPointer<vtkImageData> image =
        vtkImageData::SafeDownCast(watched.reader()->GetOutputDataObject(0));
    if (!holdsAllSamples(image)) {
        *error = QLatin1String(corrupt);
        return nullptr;
    }
    return image;
}

} // namespace velmora::imagefile
