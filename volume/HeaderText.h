// The text header in front of (or beside) a volume's samples, read with
// bounds: a header of hostile length or a line megabytes long is refused
// before anything is parsed, and nothing is read beyond the first MiB.
#pragma once

#include <QByteArray>
#include <QString>

namespace velmora::headertext {

// Longest header line taken, in bytes (a long list of key/value text or
// space directions fits many times over).
constexpr int MaxLineBytes = 16384;
// The part of a file read as its header.
constexpr int MaxHeaderBytes = 1 << 20;

enum class Line {
    Read, // *line holds the next line, without its "\n" or "\r\n"
    End, // no more text
    TooLong, // longer than MaxLineBytes
};

// The line of `text` starting at *position; moves *position past it.
Line next(const QByteArray& text, int* position, QByteArray* line);

// "its header has a line longer than 16384 bytes"
QString lineTooLongReason();

// The first MaxHeaderBytes of the regular file at `path` and the file's
// size; false with a reason (no file name, no final period).
bool readStart(const QString& path, QByteArray* start, qint64* size, QString* error);

// Opens a regular file for reading (no FIFO, device or folder): its
// descriptor, or -1 with the reason in *error.
int openRegular(const QString& path, QString* error);

// `name` as the header names it, relative to the header's folder.
QString resolve(const QString& headerPath, const QString& name);

} // namespace velmora::headertext
