/*
 * Returns the path a drop carries only when that is a single local URL that exists when checked,
 * and an empty string otherwise.
 */
#include "app/DroppedPath.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace velmora::app {

QString droppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    const QString path = urls.first().toLocalFile();
    // QFileInfo::exists also holds for folders, so a DICOM series folder passes.
    return QFileInfo::exists(path) ? path : QString();
}

} // namespace velmora::app
