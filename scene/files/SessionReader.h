// Reads a session file (SessionFormat.h) into a scene. Anything that is not
// a complete session of a known version, with every value in its range and
// an existing volume, is refused as a whole with a message that names the
// line; the scene read so far is then of no use.
#pragma once

#include "animation/keys/KeyPoints.h"
#include "scene/model/Scene.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

class QIODevice;

class SessionReader {
public:
    explicit SessionReader(const QString& fileName);

    // Opens the file and reads it; false with errorMessage() when it cannot
    // be opened or is refused.
    bool read();
    // Reads from an open device; a relative volume path is taken relative
    // to `sessionFolder`.
    bool read(QIODevice& input, const QString& sessionFolder);

    const Scene& scene() const { return scene_; }
    // The films' key points kept in the session, one list of each kind at most.
    const std::vector<velmora::keys::KeyPoints>& keyPointLists() const { return keyPointLists_; }
    // One sentence for a message box: the file, the line and what is wrong.
    const QString& errorMessage() const { return error_; }
    // A message about what the line of `key` (a key given once, such as
    // "volume") led to, named as errorMessage() names a refused line:
    // "view.vsession, line 2: MESSAGE".
    QString lineMessage(const char* key, const QString& message) const;

private:
    QString fileName_;
    Scene scene_;
    std::vector<velmora::keys::KeyPoints> keyPointLists_;
    QString error_;
    QHash<QByteArray, int> lines_; // key -> its line
};
