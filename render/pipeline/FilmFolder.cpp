/*
 * Names frame files, probes a folder before a film is rendered and gathers the frames already in a
 * folder. Names come from frameFileName, and paths are built with pathInFolder. checkWritable and
 * existingFramePaths report problems as sentences that name the folder.
 */
#include "render/pipeline/FilmFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryFile>

namespace velmora::film {

namespace {

// Enough bytes that a full disk shows itself: creating an empty file still
// works on a file system without free blocks.
constexpr int kProbeBytes = 16 * 1024;

QString cannotWrite(const QString& folder, const QString& reason)
{
    return QStringLiteral("The film cannot be written into the folder \"%1\": %2.")
        .arg(folder, reason);
}

} // namespace

QString frameFileName(int frame, int digits)
{
    // The width is a minimum: frame 7 with 4 digits gives "pic0007.jpg", frame 12345 gives
    // "pic12345.jpg".
    return QStringLiteral("pic%1.jpg").arg(frame, digits, 10, QLatin1Char('0'));
}

QString pathInFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

QStringList framePaths(const QString& folder, int first, int last, int digits)
{
    // first greater than last gives an empty list.
    QStringList paths;
    for (int frame = first; frame <= last; ++frame)
        paths << pathInFolder(folder, frameFileName(frame, digits));
    return paths;
}

QString checkWritable(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists())
        return cannotWrite(folder, QStringLiteral("it does not exist"));
    if (!info.isDir())
        return cannotWrite(folder, QStringLiteral("it is not a folder"));

    // A fresh name of our own: the probe never opens a file the user keeps there.
    QTemporaryFile probe(pathInFolder(folder, QStringLiteral(".velmora-probe-XXXXXX")));
    if (!probe.open())
        return cannotWrite(
            folder, QStringLiteral("files cannot be created there (%1)").arg(probe.errorString()));
    const QByteArray block(kProbeBytes, '\0');
    // flush pushes the bytes out of Qt's buffer, so a full disk fails here rather than unnoticed
    // at close.
    const bool written = probe.write(block) == block.size() && probe.flush();
    // Read before close, which could replace the error text.
    const QString reason = probe.errorString();
    probe.close();
    if (!written)
        return cannotWrite(folder,
                           QStringLiteral("files cannot be written there, the disk may "
                                          "be full (%1)")
                               .arg(reason));
    return QString();
}

bool existingFramePaths(const QString& folder, QStringList* paths, QString* error)
{
    const QDir dir(folder);
    if (!dir.exists()) {
        *error = QStringLiteral("cannot read the frames: %1 is not a folder").arg(folder);
        return false;
    }
    // At most 9 digits, so toInt cannot overflow an int; the regex also drops names the wildcard
    // let through, such as "picX.jpg".
    static const QRegularExpression frameName(QStringLiteral("^pic([0-9]{1,9})\\.jpg$"));
    // Keys are sorted; pic1.jpg and pic001.jpg share key 1, and the later one replaces the
    // earlier.
    QMap<int, QString> frames;
    for (const QString& name : dir.entryList({QStringLiteral("pic*.jpg")}, QDir::Files)) {
        const QRegularExpressionMatch match = frameName.match(name);
        if (match.hasMatch())
            frames.insert(match.captured(1).toInt(), dir.filePath(name));
    }
    if (frames.isEmpty()) {
        *error = QStringLiteral("no frames (pic0000.jpg, pic0001.jpg, ...) in %1").arg(folder);
        return false;
    }
    const int first = frames.firstKey();
    const int last = frames.lastKey();
    // pic0.jpg, pic1.jpg and pic3.jpg give first 0 and last 3, and the loop stops at frame 2.
    for (int frame = first; frame <= last; ++frame) {
        if (!frames.contains(frame)) {
            *error = QStringLiteral("frame %1 is missing from %2 (frames %3 to %4 are there)")
                         .arg(frame)
                         .arg(folder)
                         .arg(first)
                         .arg(last);
            return false;
        }
    }
    *paths = frames.values();
    return true;
}

} // namespace velmora::film
