/*
 * Captures a render window through WindowToImageFilter and encodes the image with a VTK writer
 * picked by format_, turning every failure into one sentence in *error. write() captures and hands
 * the image to writeImage(), which has OutputFile prepare the target, encodes into its scratch
 * name and commits only when the encoder reported neither an error code nor a VTK error or
 * warning. check() runs the same name test without writing. Each success clears *error, so a
 * reused string carries no stale message.
 */
#include "render/capture/WindowImageWriter.h"

#include "core/files/OutputFile.h"
#include "render/capture/VtkFailureWatch.h"
#include "render/capture/WindowToImageFilter.h"

#include <QFileInfo>

#include <vtkErrorCode.h>
#include <vtkImageData.h>
#include <vtkImageWriter.h>
#include <vtkJPEGWriter.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkSmartPointer.h>
#include <vtkTIFFWriter.h>

#include <cerrno>

#include <sys/statvfs.h>

namespace {

// Tiff breaks out to the shared return, so every Format value, and any value outside the enum,
// yields a writer.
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

// "Cannot write the image to "NAME": REASON." The name is joined in as it
// is: a "%1" in a file name must not be taken for a placeholder.
bool fail(QString* error, const QString& fileName, const QString& reason)
{
    if (error) {
        *error = QStringLiteral("Cannot write the image to \"") + fileName + QStringLiteral("\": ")
            + reason + QLatin1Char('.');
    }
    return false;
}

bool failWithoutName(QString* error)
{
    if (error)
        *error = QStringLiteral("Cannot write the image: no file name was given.");
    return false;
}

// Why the encoder failed to fill the scratch file.
QString encodeFailureReason(const QByteArray& scratchName, unsigned long errorCode)
{
    struct statvfs space;
    // f_bavail counts blocks left for unprivileged users; a failing statvfs call counts as not
    // full.
    const bool full = ::statvfs(scratchName.constData(), &space) == 0 && space.f_bavail == 0;
    // Either VTK's own disk-space code or the probe gives the disk-full reason; any other failure
    // gets the generic sentence.
    if (errorCode == vtkErrorCode::OutOfDiskSpaceError || full)
        return OutputFile::reasonFor(ENOSPC);
    return QStringLiteral("the image could not be encoded");
}

} // namespace

WindowImageWriter::Format WindowImageWriter::formatForName(const QString& fileName)
{
    // suffix() is the text after the last dot: "shot.PNG" gives "png" and Png, "a.tar.jpeg" gives
    // Jpeg, and a name without a dot gives an empty suffix and Tiff.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        return Format::Png;
    }
    if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")) {
        return Format::Jpeg;
    }
    return Format::Tiff;
}

bool WindowImageWriter::write(vtkWindow* window, const QString& fileName, QString* error) const
{
    vtkNew<WindowToImageFilter> capture;
    // The watch is attached before Update so warnings raised while reading pixels count. The
    // filter initializes the image when it cannot read the window, so zero points means no
    // capture.
    VtkFailureWatch captureWatch(capture);
    capture->SetInput(window);
    capture->Update();
    vtkImageData* image = capture->GetOutput();
    if (captureWatch.failed() || image->GetNumberOfPoints() == 0) {
        return fail(error, fileName,
                    QStringLiteral("the view has not rendered, so there is no image to save"));
    }
    return writeImage(image, fileName, error);
}

bool WindowImageWriter::check(const QString& fileName, QString* error) const
{
    // The empty name is refused here, before OutputFile is asked.
    if (fileName.isEmpty())
        return failWithoutName(error);
    const QString reason = OutputFile::problem(fileName);
    if (!reason.isEmpty())
        return fail(error, fileName, reason);
    if (error)
        error->clear();
    return true;
}

bool WindowImageWriter::writeImage(vtkImageData* image, const QString& fileName,
                                   QString* error) const
{
    if (fileName.isEmpty())
        return failWithoutName(error);
    OutputFile output(fileName);
    QString reason;
    if (!output.prepare(&reason))
        return fail(error, fileName, reason);

    vtkSmartPointer<vtkImageWriter> writer = writerFor(format_);
    // Attached before Write: a warning fails the save even when the error code stays NoError.
    VtkFailureWatch writeWatch(writer);
    writer->SetInputData(image);
    writer->SetFileName(output.scratchName().constData());
    writer->Write();
    const unsigned long errorCode = writer->GetErrorCode();
    if (errorCode != vtkErrorCode::NoError || writeWatch.failed())
        return fail(error, fileName, encodeFailureReason(output.scratchName(), errorCode));
    // Reached only after encoding succeeded; a failed encode returns before commit is ever called.
    if (!output.commit(&reason))
        return fail(error, fileName, reason);
    if (error)
        error->clear();
    return true;
}
