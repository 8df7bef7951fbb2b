/*
 * Keeps the recent list as one string list under a single settings key. Each change reads the
 * list, edits it and stores it back; an empty list removes the key.
 */
#include "app/RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace velmora::recent {

namespace {

const QString key = QStringLiteral("recent/files");

void store(const QStringList& list)
{
    QSettings settings;
    if (list.isEmpty())
        settings.remove(key);
    else
        settings.setValue(key, list);
}

} // namespace

QStringList paths()
{
    return QSettings().value(key).toStringList();
}

void add(const QString& path)
{
    // Made absolute and cleaned so that one file reached by different relative paths gives only
    // one entry. remove() compares the path exactly as it is given.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QStringList list = paths();
    list.removeAll(absolute);
    list.prepend(absolute);
    // mid keeps the first kLimit entries: with ten stored, adding a new path drops the oldest.
    store(list.mid(0, kLimit));
}

void remove(const QString& path)
{
    QStringList list = paths();
    if (list.removeAll(path) > 0)
        store(list);
}

void clear()
{
    store({});
}

QStringList dropMissing()
{
    QStringList kept;
    QStringList missing;
    for (const QString& path : paths())
        (QFileInfo::exists(path) ? kept : missing) << path;
    // Settings are written only when some entry was actually removed.
    if (!missing.isEmpty())
        store(kept);
    return missing;
}

} // namespace velmora::recent
