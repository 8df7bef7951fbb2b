// Writes the key points of a film to a key-point file (KeyPointFileFormat.h).
#pragma once

#include "animation/keys/KeyPoints.h"

#include <QByteArray>
#include <QString>

class KeyPointFileWriter {
public:
    explicit KeyPointFileWriter(const QString& fileName);

    // Creates or empties the file and writes the points; false when the file
    // cannot be written completely.
    bool write(const velmora::keys::KeyPoints& points) const;

    // The file's text.
    static QByteArray format(const velmora::keys::KeyPoints& points);

private:
    QString fileName_;
};
