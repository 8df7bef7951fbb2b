/*
 * Keeps one list of input file names per kind in a registry shared by the whole process, guarded
 * by a mutex. match builds its candidates from the extra names and every kind not in the
 * replaceable mask, then compares each by device and inode.
 */
#include "core/files/ProtectedInputs.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <array>

namespace velmora {

namespace {

constexpr std::array<InputKind, 3> kinds = {VolumeInput, CompanionInput, SessionInput};

struct Registry {
    QMutex mutex;
    std::array<QStringList, kinds.size()> files;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// A kind's position in kinds; SessionInput (4) gives 2.
std::size_t indexOf(InputKind kind)
{
    std::size_t i = 0;
    while (kinds[i] != kind)
        ++i;
    return i;
}

// stat follows links. An empty name or one that cannot be stat'ed never matches.
bool isFile(const QString& path, const struct stat& target)
{
    struct stat status;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0
        && status.st_dev == target.st_dev && status.st_ino == target.st_ino;
}

} // namespace

void ProtectedInputs::set(InputKind kind, const QStringList& files)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    r.files[indexOf(kind)] = files;
}

QStringList ProtectedInputs::files(InputKind kind)
{
    Registry& r = registry();
    const QMutexLocker lock(&r.mutex);
    return r.files[indexOf(kind)];
}

QString ProtectedInputs::match(const struct stat& target, unsigned replaceable,
                               const QStringList& extra)
{
    QStringList candidates = extra;
    // replaceable is a bit mask: CompanionInput (2) skips only companions, so volume and session
    // files stay protected.
    for (const InputKind kind : kinds)
        if ((replaceable & kind) == 0)
            candidates += files(kind);
    for (const QString& path : candidates)
        if (isFile(path, target))
            return path;
    return QString();
}

} // namespace velmora
