#include "render/capture/WindowImageWriter.h"

#include "render/capture/WindowToImageFilter.h"

#include <QFile>
#include <QFileInfo>

#include <vtkCallbackCommand.h>
#include <vtkErrorCode.h>
#include <vtkImageData.h>
#include <vtkImageWriter.h>
#include <vtkJPEGWriter.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkSmartPointer.h>
#include <vtkTIFFWriter.h>

#include <cstdio>

namespace {

// Notes VTK errors and warnings of one object instead of letting them reach
// VTK's output window: the caller turns failures into its own message.
class FailureWatch {
public:
    explicit FailureWatch(vtkObject* source)
    {
        callback_->SetClientData(this);
        callback_->SetCallback([](vtkObject*, unsigned long, void* clientData, void*) {
            static_cast<FailureWatch*>(clientData)->failed_ = true;
        });
        source->AddObserver(vtkCommand::ErrorEvent, callback_);
        source->AddObserver(vtkCommand::WarningEvent, callback_);
    }
    bool failed() const { return failed_; }

private:
    vtkNew<vtkCallbackCommand> callback_;
    bool failed_ = false;
};

vtkSmartPointer<vtkImageWriter> writerFor(WindowImageWriter::Format format)
{
    switch (format) {
    case WindowImageWriter::Format::Png:
        return vtkSmartPointer<vtkPNGWriter>::New();
    case WindowImageWriter::Format::Jpeg: {
        auto jpeg = vtkSmartPointer<vtkJPEGWriter>::New();
        jpeg->SetQuality(95);
        return jpeg;
    }
    case WindowImageWriter::Format::Tiff:
        break;
    }
    return vtkSmartPointer<vtkTIFFWriter>::New();
}

QString failure(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Cannot write the image to \"%1\": %2.").arg(fileName, reason);
}

QString writeFailureReason(const QString& fileName, unsigned long errorCode)
{
    const QFileInfo info(fileName);
    if (!QFileInfo(info.absolutePath()).isDir()) {
        return QStringLiteral("the folder does not exist");
    }
    if (errorCode == vtkErrorCode::OutOfDiskSpaceError) {
        return QStringLiteral("the disk is full");
    }
    return QStringLiteral("the file cannot be created there (check the folder and its permissions)");
}

} // namespace

WindowImageWriter::Format WindowImageWriter::formatForName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return Format::Png;
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return Format::Jpeg;
    }
    return Format::Tiff;
}

QString WindowImageWriter::write(vtkWindow* window, const QString& fileName) const
{
    vtkNew<WindowToImageFilter> capture;
    FailureWatch captureWatch(capture);
    capture->SetInput(window);
    capture->Update();
    vtkImageData* image = capture->GetOutput();
    if (captureWatch.failed() || image->GetNumberOfPoints() == 0) {
        return failure(fileName, QStringLiteral("the view has no image to save"));
    }

    return writeImage(image, fileName);
}

QString WindowImageWriter::writeImage(vtkImageData* image, const QString& fileName) const
{
    if (fileName.isEmpty()) {
        return QStringLiteral("Cannot write the image: no file name was given.");
    }
    const QFileInfo target(fileName);
    if (target.isDir()) {
        return failure(fileName, QStringLiteral("that is a folder"));
    }
    const QByteArray finalName = QFile::encodeName(target.absoluteFilePath());
    const QByteArray partialName = finalName + ".partial";

    vtkSmartPointer<vtkImageWriter> writer = writerFor(format_);
    FailureWatch writeWatch(writer);
    writer->SetInputData(image);
    writer->SetFileName(partialName.constData());
    writer->Write();
    const unsigned long errorCode = writer->GetErrorCode();
    const bool written = errorCode == vtkErrorCode::NoError && !writeWatch.failed() &&
                         QFile::exists(QFile::decodeName(partialName)) &&
                         std::rename(partialName.constData(), finalName.constData()) == 0;
    if (!written) {
        QFile::remove(QFile::decodeName(partialName));
        return failure(fileName, writeFailureReason(fileName, errorCode));
    }
    return QString();
}
