// Writes a scene as a session file (SessionFormat.h).
#pragma once

#include "animation/keys/KeyPoints.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct Scene;

class SessionWriter {
public:
    explicit SessionWriter(const QString& fileName);

    // Creates or replaces the file; false with a one-line message when the
    // scene cannot be written as a session (a line break in the volume's or
    // a transfer function's name) or the file cannot be written completely.
    // The films' key points are kept too, one list of each kind at most.
    bool write(const Scene& scene, QString* error,
               const std::vector<velmora::keys::KeyPoints>& keyPointLists = {}) const;

    // The file's text for a session in `sessionFolder`: the volume's path is
    // written relative to that folder when the volume lies inside it.
    static QByteArray format(const Scene& scene, const QString& sessionFolder,
                             const std::vector<velmora::keys::KeyPoints>& keyPointLists = {});

    // Why the scene cannot be written as text; empty when it can.
    static QString unwritableReason(const Scene& scene);

private:
    QString fileName_;
};
