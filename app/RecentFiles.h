// The volumes (files or DICOM folders) and sessions opened lately, newest
// first, at most kLimit, kept in the user's settings (QSettings, key
// "recent/files") so File > Open Recent offers them in the next run too.
#pragma once

#include <QStringList>

namespace velmora::recent {

inline constexpr int kLimit = 10;

// The list as the settings hold it now.
QStringList paths();
// `path` (made absolute) first; an earlier entry of it goes, and the oldest
// beyond the limit.
void add(const QString& path);
void remove(const QString& path);
void clear();
// Removes the entries whose file or folder is gone; returns them.
QStringList dropMissing();

} // namespace velmora::recent
