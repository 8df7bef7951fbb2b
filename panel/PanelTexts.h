// Captions, filters and number formats the panel's tabs share.
#pragma once

#include <QString>

namespace velmora::panel {

inline QString rendererCaption()
{
    return QStringLiteral("Velmora - Renderer");
}
inline QString colorChooserName()
{
    return QStringLiteral("Velmora - Color Chooser");
}
inline QString openCaption()
{
    return QStringLiteral("Choose a file to Open");
}
inline QString saveCaption()
{
    return QStringLiteral("Choose a filename to save under");
}

// Slider read-outs: the factors are single-precision constants.
constexpr float hundredth = 0.01f;
constexpr float tenth = 0.1f;

// A value as the panel's fields show it: at most 6 significant digits.
inline QString number(double value)
{
    return QString::number(value, 'g', 6);
}

inline QString cannotWrite(const QString& fileName)
{
    return QStringLiteral("Could not write the file \"%1\". Check the folder and its permissions.")
        .arg(fileName);
}

} // namespace velmora::panel
