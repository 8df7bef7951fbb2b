#include "render/pipeline/FilmFolder.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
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
    return QStringLiteral("pic%1.jpg").arg(frame, digits, 10, QLatin1Char('0'));
}

QString pathInFolder(const QString& folder, const QString& name)
{
    return folder + QLatin1Char('/') + name;
}

QStringList framePaths(const QString& folder, int first, int last, int digits)
{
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
    const bool written = probe.write(block) == block.size() && probe.flush();
    const QString reason = probe.errorString();
    probe.close();
    if (!written)
        return cannotWrite(folder,
                           QStringLiteral("files cannot be written there, the disk may "
                                          "be full (%1)")
                               .arg(reason));
    return QString();
}

} // namespace velmora::film
