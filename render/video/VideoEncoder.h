// An H.264 video in an MP4 file, written frame by frame through FFmpeg's
// libraries (no ffmpeg process). Frames are RGB; H.264 in yuv420p needs an
// even width and height, so odd sizes are padded (never cropped) by
// repeating the last column and row.
#pragma once

#include "render/video/FrameRate.h"

#include <QByteArray>
#include <QString>

#include <memory>

class VideoEncoder {
public:
    VideoEncoder();
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The size a frame of this size is stored at: both sides rounded up to even.
    static int paddedSide(int side) { return side + side % 2; }

    // Opens the file (in the file system's own bytes) for frames of the
    // given size. False with a lower-case reason on failure.
    bool open(const QByteArray& fileName, int width, int height, velmora::video::FrameRate rate,
              QString* reason);
    // One frame of width x height RGB pixels, rows top to bottom, `rowBytes`
    // apart.
    bool addFrame(const unsigned char* rgb, int rowBytes, QString* reason);
    // Writes the frames still held by the encoder and closes the file.
    bool finish(QString* reason);

private:
    struct Contexts;
    bool encode(bool flush, QString* reason);
    std::unique_ptr<Contexts> contexts_;
};
