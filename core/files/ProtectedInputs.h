// The files the program read for this run or for the scene it shows: the
// volume (each slice of a series, a detached data file), its companions and
// key points, the session. No output may replace one of them, compared by
// the file's identity (device and inode), so another name for it, a hard
// link or a symbolic link counts too. A writer of one kind may replace inputs
// of that kind: an editor saves over the companion it edits, Save Session
// over the session it opened.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/stat.h>

namespace velmora {

enum InputKind : unsigned {
    VolumeInput = 1, // the volume's own files
    CompanionInput = 2, // transfer function, curves, key points
    SessionInput = 4,
};

class ProtectedInputs {
public:
    // Replaces the files of one kind (an empty list forgets them).
    static void set(InputKind kind, const QStringList& files);
    static QStringList files(InputKind kind);

    // The protected file (of a kind not in `replaceable`, or in `extra`)
    // that `target` is; empty when it is none of them.
    static QString match(const struct stat& target, unsigned replaceable,
                         const QStringList& extra = {});
};

} // namespace velmora
