// velmora-render --session FILE: a picture saved as a session, rendered as
// the window showed it. The session names the volume and holds every
// setting, so only the picture's size (default: the view's), its scale and
// the output file may be given besides.
#pragma once

#include "scene/model/Scene.h"
#include "tools/RenderOptions.h"
#include "volume/VolumeOpener.h"

#include <QString>
#include <QStringList>

namespace velmora::cli {

inline QString sessionUsage()
{
    return detail::usageLine("--session", "FILE",
                             "Render a session saved by the program (its volume, functions, "
                             "methods, pose and camera) at the view's size; only --size, --scale "
                             "and --output may be given besides.");
}

// Removes "--session FILE" from *arguments into *sessionFile. False with a
// message when the option lacks its file or the other arguments are not
// among those a session takes.
inline bool takeSessionOption(QStringList* arguments, QString* sessionFile, QString* error)
{
    const int at = arguments->indexOf(QStringLiteral("--session"));
    if (at < 0)
        return true;
    if (at + 1 >= arguments->size() || arguments->at(at + 1).isEmpty()) {
        *error = QStringLiteral("--session expects FILE");
        return false;
    }
    *sessionFile = arguments->at(at + 1);
    arguments->erase(arguments->begin() + at, arguments->begin() + at + 2);
    const QString beyond = detail::firstArgumentBeyond(
        *arguments,
        {QStringLiteral("--size"), QStringLiteral("--scale"), QStringLiteral("--output")}, false);
    if (!beyond.isEmpty()) {
        *error = QStringLiteral("--session takes only --size, --scale and --output besides, "
                                "not \"%1\" (the session holds the volume and its settings)")
                     .arg(beyond);
        return false;
    }
    return true;
}

// The arguments that open the session's volume at the view's size, before
// the ones given (which win, being later).
inline QStringList sessionArguments(const Scene& scene, const QStringList& given)
{
    QStringList arguments = {scene.volumePath, QStringLiteral("--size"),
                             QString::number(scene.viewSize[0]),
                             QString::number(scene.viewSize[1])};
    if (VolumeOpener::needsDimensions(scene.volumePath))
        arguments << QStringLiteral("--dims") << QString::number(scene.dimensions[0])
                  << QString::number(scene.dimensions[1]) << QString::number(scene.dimensions[2]);
    return arguments + given;
}

} // namespace velmora::cli
