/*
 * Turns a list of JPEG frame files into one H.264 MP4. writeFilmVideo wraps the encoding in an
 * OutputFile, so the video only takes its final name once prepare, encoding and commit have all
 * succeeded, and it turns any reason into videoFailure's message. encodeFilmVideo reads the first
 * frame to fix the video's size and opens a VideoEncoder at that size. It then feeds every frame
 * in order through FrameFeeder, which refuses a frame of another size and hands the rows over top
 * first. The first step that fails ends the run with its reason.
 */
#include "render/video/FilmVideo.h"

#include "core/files/OutputFile.h"
#include "render/capture/VtkFailureWatch.h"
#include "render/video/VideoEncoder.h"

#include <QFile>

#include <vtkImageData.h>
#include <vtkJPEGReader.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <cstddef>

namespace velmora::video {

namespace {

// One frame as RGB rows from top to bottom; null with a reason.
vtkSmartPointer<vtkImageData> readFrame(const QString& path, QString* reason)
{
    vtkNew<vtkJPEGReader> reader;
    const QByteArray name = QFile::encodeName(path);
    // A missing file and a file the JPEG reader does not recognise both stop here with the same
    // reason, before the reader is given the name.
    if (!QFile::exists(path) || !reader->CanReadFile(name.constData())) {
        *reason = QStringLiteral("the frame %1 is missing or no JPEG file").arg(path);
        return nullptr;
    }
    reader->SetFileName(name.constData());
    const VtkFailureWatch watch(reader);
    reader->Update();
    vtkImageData* image = reader->GetOutput();
    // Only three-component images pass, because FrameFeeder takes each row to be width times three
    // bytes; a grey JPEG is refused here.
    if (watch.failed() || !image || image->GetNumberOfScalarComponents() != 3) {
        *reason = QStringLiteral("the frame %1 cannot be read as an RGB JPEG file").arg(path);
        return nullptr;
    }
    return image;
}

class FrameFeeder {
public:
    explicit FrameFeeder(VideoEncoder& encoder) : encoder_(encoder) { }

    // VTK's rows run bottom to top: the frame is handed over from its last row.
    bool add(vtkImageData* image, const QString& path, QString* reason)
    {
        int dimensions[3];
        image->GetDimensions(dimensions);
        // Each frame is compared with the size of the first, which the encoder was opened with; a
        // mismatch stops the whole video.
        if (dimensions[0] != width_ || dimensions[1] != height_) {
            *reason = QStringLiteral("the frame %1 is %2x%3 pixels, the first was %4x%5")
                          .arg(path)
                          .arg(dimensions[0])
                          .arg(dimensions[1])
                          .arg(width_)
                          .arg(height_);
            return false;
        }
        const int rowBytes = width_ * 3;
        const auto* pixels = static_cast<const unsigned char*>(image->GetScalarPointer());
        // Starts at the last stored row, which is the picture's top, and steps backwards. For a
        // 4x3 frame, rowBytes is 12, so the encoder reads offsets 24, 12 and 0. The ptrdiff_t
        // keeps the product out of int for large frames.
        return encoder_.addFrame(pixels + std::ptrdiff_t(height_ - 1) * rowBytes, -rowBytes,
                                 reason);
    }

    void setSize(int width, int height)
    {
        width_ = width;
        height_ = height;
    }

private:
    VideoEncoder& encoder_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace

bool writeFilmVideo(const QStringList& framePaths, const QString& videoPath, FrameRate rate,
                    QString* error)
{
    OutputFile output(videoPath);
    QString reason;
    // Short-circuit order: nothing is encoded unless prepare accepts the path, and nothing is
    // committed unless the encoding succeeded.
    const bool written = output.prepare(framePaths, &reason)
        && encodeFilmVideo(framePaths, output.scratchName(), rate, &reason)
        && output.commit(&reason);
    if (!written)
        *error = videoFailure(videoPath, reason);
    return written;
}

bool encodeFilmVideo(const QStringList& framePaths, const QByteArray& fileName, FrameRate rate,
                     QString* reason)
{
    if (framePaths.isEmpty()) {
        *reason = QStringLiteral("the film has no frames");
        return false;
    }
    // The first frame is read once, both to fix the size and to be encoded as frame 0.
    vtkSmartPointer<vtkImageData> first = readFrame(framePaths.first(), reason);
    if (!first)
        return false;
    int dimensions[3];
    first->GetDimensions(dimensions);
    VideoEncoder encoder;
    if (!encoder.open(fileName, dimensions[0], dimensions[1], rate, reason))
        return false;
    FrameFeeder feeder(encoder);
    feeder.setSize(dimensions[0], dimensions[1]);
    for (int i = 0; i < framePaths.size(); ++i) {
        const vtkSmartPointer<vtkImageData> image =
            i == 0 ? first : readFrame(framePaths[i], reason);
        if (!image || !feeder.add(image, framePaths[i], reason))
            return false;
        // Drops the last hold on the first frame after its iteration, so its pixels are not kept
        // for the rest of the film.
        first = nullptr; // the first frame's memory goes once it is encoded
    }
    // Flushes the frames the encoder still holds and closes the file; every earlier return leaves
    // the file to the encoder's destructor and OutputFile.
    return encoder.finish(reason);
}

} // namespace velmora::video
