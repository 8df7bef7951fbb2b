// A film's JPEG frames as one MP4 video (H.264), written after the frames
// are: the video follows from the files alone, whichever loop or process
// wrote them. The frames stay where they are.
#pragma once

#include "render/video/FrameRate.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora::video {

// The video the program writes beside a film's frames, inside its folder.
inline const QString& filmVideoName()
{
    static const QString name = QStringLiteral("film.mp4");
    return name;
}

// Reads the frames in order (all of one size) and writes the video; the
// file follows the program's output rule (core/files/OutputFile: checked
// first, never an input or one of the frames, put in place only when
// complete, so a failure leaves what stood there). False with a one-line
// message naming the file and the reason.
bool writeFilmVideo(const QStringList& framePaths, const QString& videoPath, FrameRate rate,
                    QString* error);
// The same at a whole number of frames per second.
inline bool writeFilmVideo(const QStringList& framePaths, const QString& videoPath,
                           int framesPerSecond, QString* error)
{
    return writeFilmVideo(framePaths, videoPath, FrameRate {framesPerSecond, 1}, error);
}

// The encoding alone, into `fileName` as it is (the scratch file of an
// OutputFile); false with the reason.
bool encodeFilmVideo(const QStringList& framePaths, const QByteArray& fileName, FrameRate rate,
                     QString* reason);

// writeFilmVideo's message for a video that could not be written.
inline QString videoFailure(const QString& videoPath, const QString& reason)
{
    return QStringLiteral("cannot write the video %1: %2").arg(videoPath, reason);
}

} // namespace velmora::video
