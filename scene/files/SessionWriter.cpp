/*
 * Builds a session's whole text in memory, one key, a space and its value per line, and writes it
 * in one go. format emits the format key and version, the volume path, each setting field (camera
 * fields only when the scene has a camera), the cut-away lines, one line per transfer function,
 * the gradient and context curve points, the key-point lists and finally the end line. Before
 * writing, write refuses a scene whose volume path or transfer function names hold a line break,
 * since a break would split a value over two lines.
 */
#include "scene/files/SessionWriter.h"

#include "animation/keys/KeyPointFileWriter.h"
#include "core/files/OutputFile.h"
#include "core/files/ProtectedInputs.h"
#include "scene/files/CutAwayLines.h"
#include "scene/files/SessionFormat.h"
#include "scene/model/Scene.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace session = velmora::session;

namespace {

QByteArray line(const char* key, const QByteArray& value)
{
    return QByteArray(key) + ' ' + value + '\n';
}

// The same turn within -180 to 180 degrees.
double wrappedDegrees(double angle)
{
    // std::remainder rounds the halfway quotient to even, so both -180 and 180 can come out, and
    // -180 is folded to 180 to give one spelling. For example, 540 gives -180, which becomes 180,
    // and 350 gives -10.
    const double wrapped = std::remainder(angle, 360.0);
    return wrapped == -180.0 ? 180.0 : wrapped;
}

QByteArray settingLine(const session::SettingField& field, const Scene& scene)
{
    // The table locates values for reading and writing alike.
    const session::ValueTarget target = field.locate(const_cast<Scene&>(scene));
    QByteArray values;
    for (int i = 0; i < field.count; ++i) {
        double value = session::valueAt(target, i);
        if (field.wrapsDegrees)
            value = wrappedDegrees(value);
        // The field table sets both the count and the kind of each number, so the writer and the
        // parser share one layout; the values are separated by single spaces.
        values += (i ? " " : "") + session::formatValue(field.kind, value);
    }
    return line(field.key, values);
}

QByteArray transferFunctionLine(const TransferFunction& f)
{
    using session::ValueKind;
    // The name goes last and unquoted after the eight numbers, so it may hold spaces; the reader
    // takes the rest of the line as the name.
    const QByteArray values = QByteArray::number(f.color.red()) + ' '
        + QByteArray::number(f.color.green()) + ' ' + QByteArray::number(f.color.blue()) + ' '
        + session::formatValue(ValueKind::Float, f.opacity) + ' '
        + session::formatValue(ValueKind::Float, f.begin) + ' '
        + session::formatValue(ValueKind::Float, f.width) + ' ' + QByteArray::number(f.slopeLeft)
        + ' ' + QByteArray::number(f.slopeRight) + ' ' + f.name.toUtf8();
    return line(session::kTransferFunctionKey, values);
}

QByteArray curveLines(const char* key, const QVector<CurvePoint>& points)
{
    QByteArray text;
    for (const CurvePoint& p : points)
        text += line(key,
                     session::formatValue(session::ValueKind::Float, p.x) + ' '
                         + session::formatValue(session::ValueKind::Float, p.y));
    return text;
}

// The key-point file's lines: its first under one key, the rest under another.
QByteArray keyPointLines(const velmora::keys::KeyPoints& points)
{
    QByteArray text;
    // Empty pieces, such as the one after a trailing newline, are skipped so that no bare key line
    // is written.
    const QList<QByteArray> lines = KeyPointFileWriter::format(points).split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            text += line(i == 0 ? session::kKeyPointsKey : session::kKeyPointKey, lines[i]);
    return text;
}

// Relative when the volume lies in the session's folder or below it, so the
// two can move together; absolute otherwise.
QString storedVolumePath(const QString& volumePath, const QString& sessionFolder)
{
    const QString absolute = QFileInfo(volumePath).absoluteFilePath();
    const QString relative = QDir(sessionFolder).relativeFilePath(absolute);
    // relativeFilePath gives ".." or a "../" prefix for anything outside the folder, or an
    // absolute path when no relative one exists, and those cases keep the absolute path. For
    // example, folder /data and volume /data/ct/a.raw give ct/a.raw, while /other/a.raw gives
    // ../other/a.raw and so stays absolute.
    const bool inside = !relative.startsWith(QLatin1String("../"))
        && relative != QLatin1String("..") && !QDir::isAbsolutePath(relative);
    return inside ? relative : absolute;
}

bool holdsLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

SessionWriter::SessionWriter(const QString& fileName) : fileName_(fileName) { }

QString SessionWriter::unwritableReason(const Scene& scene)
{
    if (holdsLineBreak(scene.volumePath))
        return QStringLiteral("the volume's file name holds a line break");
    for (const TransferFunction& f : scene.transferFunctions)
        if (holdsLineBreak(f.name))
            return QStringLiteral("the transfer function name \"%1\" holds a line break")
                .arg(f.name.simplified());
    return QString();
}

bool SessionWriter::write(const Scene& scene, QString* error,
                          const std::vector<velmora::keys::KeyPoints>& keyPointLists) const
{
    *error = unwritableReason(scene);
    // This check runs before any file is touched, so a refused scene leaves an existing session as
    // it was.
    if (!error->isEmpty())
        return false;
    // Written beside and renamed over the old file only when complete: a
    // full disk must not leave the previous session cut short. It may
    // replace the session it came from, never the volume or a companion.
    OutputFile output(fileName_, velmora::SessionInput);
    QString reason;
    // A relative volume path is made against the target file's own folder, the same folder
    // SessionReader later resolves it from.
    if (!output.writeWhole(format(scene, QFileInfo(fileName_).absolutePath(), keyPointLists),
                           &reason)) {
        *error = QStringLiteral("cannot write the session %1: %2").arg(fileName_, reason);
        return false;
    }
    return true;
}

QByteArray SessionWriter::format(const Scene& scene, const QString& sessionFolder,
                                 const std::vector<velmora::keys::KeyPoints>& keyPointLists)
{
    QByteArray text = session::formatKey() + ' ' + QByteArray::number(session::kVersion) + '\n';
    // encodeName converts the path to the local 8-bit file-name encoding.
    text += line(session::kVolumeKey,
                 QFile::encodeName(storedVolumePath(scene.volumePath, sessionFolder)));
    for (const session::SettingField& field : session::settingFields())
        if (!field.camera || scene.camera)
            text += settingLine(field, scene);
    text += session::CutAwayLines::format(scene.cutAway);
    for (const TransferFunction& f : scene.transferFunctions)
        text += transferFunctionLine(f);
    text += curveLines(session::kGradientPointKey, scene.gradientCurve);
    text += curveLines(session::kContextPointKey, scene.contextCurve);
    for (const velmora::keys::KeyPoints& points : keyPointLists)
        text += keyPointLines(points);
    // The parser accepts only blank and comment lines after this end line.
    return text + session::kEndKey + '\n';
}
