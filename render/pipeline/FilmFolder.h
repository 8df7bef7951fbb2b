// The output folder of a film: frame file names, the log's name, and the
// check that a film can be written there at all, made before its first frame
// so a film into a read-only, missing or full folder renders nothing.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora::film {

// Name of the film's text log inside the folder.
inline const QString& logFileName()
{
    static const QString name = QStringLiteral("animationSteps.txt");
    return name;
}

// Frame numbers written with at least this many digits: depth-of-field films
// pic000.jpg ... pic999.jpg, pic1000.jpg; the key-point films pic0000.jpg ...
constexpr int kDepthOfFieldDigits = 3;
constexpr int kKeyPointDigits = 4;

// "pic" + the frame number padded with zeros to `digits` + ".jpg".
QString frameFileName(int frame, int digits);

// folder + "/" + name.
QString pathInFolder(const QString& folder, const QString& name);

// The paths of the frames first ... last, in order.
QStringList framePaths(const QString& folder, int first, int last, int digits);

// The frames already in `folder` (picN.jpg with any number of digits), in
// frame order, into *paths. False with a sentence naming the folder when it
// cannot be read, holds no frames, or lacks a frame between its first and
// last (a video would jump there).
bool existingFramePaths(const QString& folder, QStringList* paths, QString* error);

// Tries to create a file of the frames' size class under a fresh name inside
// `folder` (removed again). Empty when it can be written, else a sentence
// that names the folder and the reason (missing, not a folder, not writable,
// full).
QString checkWritable(const QString& folder);

} // namespace velmora::film
