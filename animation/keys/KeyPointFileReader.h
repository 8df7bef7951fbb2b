// Reads a key-point file (KeyPointFileFormat.h). Anything that is not a
// complete, valid file is refused as a whole with a message that says what is
// wrong and where; point counts above the editors' limits are refused too.
#pragma once

#include "animation/keys/KeyPoints.h"

#include <QString>

class QIODevice;

class KeyPointFileReader {
public:
    explicit KeyPointFileReader(const QString& fileName);

    // Opens the file and reads it; false when it cannot be opened or is not a
    // valid key-point file (errorMessage() then says why).
    bool read();
    // Reads from an open device (the file, or any other source of the same bytes).
    bool read(QIODevice& input);

    // The points read; only meaningful after read() returned true.
    const velmora::keys::KeyPoints& keyPoints() const { return points_; }
    // Why the last read failed, one or two sentences for a message box.
    const QString& errorMessage() const { return error_; }

private:
    bool fail(const QString& message);

    QString fileName_;
    velmora::keys::KeyPoints points_;
    QString error_;
};
