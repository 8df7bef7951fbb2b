// Reads the lines of a session file into a scene and the films' key points,
// refusing the first bad line with a message that names it. SessionReader is
// its one user.
#pragma once

#include "animation/keys/KeyPoints.h"
#include "scene/files/SessionFormat.h"
#include "scene/model/Scene.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

class QIODevice;

namespace velmora::session {

class SessionParser {
public:
    SessionParser(Scene& scene, std::vector<velmora::keys::KeyPoints>& keyPointLists,
                  const QString& sessionFolder);

    // False with a message (without the file name) in *error.
    bool parse(QIODevice& input, QString* error);

    // The line each key was read from (keys given once only).
    const QHash<QByteArray, int>& lines() const { return seen_; }

private:
    std::optional<QByteArray> nextLine(QIODevice& input);

    bool readHeader(QIODevice& input);

    bool takeLine(const QByteArray& text);

    bool once(const QByteArray& key);

    bool takeVolume(const QByteArray& value);

    bool takeKeyPointLine(const QByteArray& value);

    // Reads the key points collected since their key-points line, if any.
    bool finishKeyPoints();

    // `count` numbers of the given kind within [low, high] (above low when
    // lowExclusive); the words after them are left in *rest.
    bool takeNumbers(const QByteArray& key, const QByteArray& value, ValueKind kind, int count,
                     double low, double high, bool lowExclusive, double* out,
                     QByteArray* rest = nullptr);

    bool refuseValue(const QByteArray& key, ValueKind kind, int count, double low, double high,
                     bool lowExclusive, const QByteArray& value);

    bool takeSetting(const SettingField& field, const QByteArray& value);

    // R G B OPACITY BEGIN WIDTH LEFT RIGHT NAME: the name is the rest of the
    // line and may hold spaces.
    bool takeTransferFunction(const QByteArray& value);

    // The text after the eight numbers of a transfer function line, kept as
    // written (inner and trailing spaces of the name included).
    static QByteArray nameAfterNumbers(const QByteArray& value);

    bool takeCurvePoint(const QByteArray& value, QVector<CurvePoint>* curve, const char* name);

    // Only blank and comment lines may follow the end line.
    bool checkRest(QIODevice& input);

    bool checkComplete();

    // Values each in range that together give no picture: a sample step
    // finer than the spacing allows, a camera on its focal point or whose
    // view-up lies along its view direction.
    bool checkPicture();

    bool fail(int line, const QString& message);

    Scene& scene_;
    std::vector<velmora::keys::KeyPoints>& keyPointLists_;
    QString folder_;
    QString* error_ = nullptr;
    int lineNumber_ = 0;
    bool ended_ = false;
    int endLine_ = 0;
    QHash<QByteArray, int> seen_; // key -> its line
    int keyPointsLine_ = 0; // of the key points being collected; 0: none
    QByteArray keyPointText_;
};

} // namespace velmora::session
