/*
 * Runs the save and load actions of the animation editors. Each asks the dialog service for a file
 * name, hands it to the key-point file writer or reader, and reports failures in a warning box. An
 * empty name from the dialog ends either action silently. Loading accepts a file only when it
 * reads and its film kind matches the one asked for.
 */
#include "animation/editors/KeyPointFileActions.h"

#include "animation/keys/KeyPointFileFormat.h"
#include "animation/keys/KeyPointFileReader.h"
#include "animation/keys/KeyPointFileWriter.h"
#include "platform/DialogService.h"

#include <QDir>

namespace velmora {

namespace {

QString filter()
{
    return QStringLiteral("Key Points (*%1)").arg(QLatin1String(keys::kKeyPointExtension));
}

// Save dialogs add the extension unless the name already ends with it in
// any letter case.
QString withExtension(const QString& fileName)
{
    const QString extension = QLatin1String(keys::kKeyPointExtension);
    if (fileName.endsWith(extension, Qt::CaseInsensitive))
        return fileName;
    return fileName + extension;
}

QString shownName(const QString& fileName)
{
    return QDir::toNativeSeparators(fileName);
}

} // namespace

void saveKeyPoints(QWidget* parent, const QString& caption, const keys::KeyPoints& points)
{
    DialogService& dialogs = DialogService::instance();
    const QString chosen =
        dialogs.getSaveFileName(parent, QStringLiteral("Save Key Points"), QString(), filter(),
                                QStringLiteral("save key points"));
    if (chosen.isEmpty())
        return;
    // The extension is added after the dialog, so the written name can differ from the chosen one,
    // and the warning names the file actually tried.
    const QString fileName = withExtension(chosen);
    if (!KeyPointFileWriter(fileName).write(points))
        dialogs.warning(
            parent, caption,
            QStringLiteral("The key points could not be written to %1.").arg(shownName(fileName)));
}

std::optional<keys::KeyPoints> loadKeyPoints(QWidget* parent, const QString& caption,
                                             keys::FilmKind kind)
{
    DialogService& dialogs = DialogService::instance();
    const QString fileName =
        dialogs.getOpenFileName(parent, QStringLiteral("Load Key Points"), QString(), filter(),
                                QStringLiteral("load key points"));
    if (fileName.isEmpty())
        return std::nullopt;
    KeyPointFileReader reader(fileName);
    QString problem;
    // A read failure takes the reader's own message, and only a file that reads is checked for its
    // kind.
    if (!reader.read())
        problem = reader.errorMessage();
    else if (keys::kindOf(reader.keyPoints()) != kind)
        problem =
            QStringLiteral("It holds %1 key points, not %2 key points.")
                .arg(keys::displayName(keys::kindOf(reader.keyPoints())), keys::displayName(kind));
    // An empty problem means both checks passed.
    if (problem.isEmpty())
        return reader.keyPoints();
    dialogs.warning(parent, caption,
                    QStringLiteral("The key points could not be loaded from %1.\n%2")
                        .arg(shownName(fileName), problem));
    return std::nullopt;
}

} // namespace velmora
