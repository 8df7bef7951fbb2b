/*
 * Maps each slice orientation to the volume axes it uses and derives its edge letters, name and
 * caption from that mapping. edgeLabelsOf combines axesOf with directionLetter. orientationNamed
 * matches names against nameOf, which lowercases captionOf, so the caption switch is the only
 * place the names are spelled out.
 */
#include "slices/model/SliceOrientation.h"

namespace velmora::slices {

SliceAxes axesOf(SliceOrientation orientation)
{
    switch (orientation) {
    case SliceOrientation::Coronal:
        return {1, 0, 2};
    case SliceOrientation::Sagittal:
        return {0, 1, 2};
    // Axial breaks out to the return after the switch, so any value not listed also gets the axial
    // axes.
    case SliceOrientation::Axial:
        break;
    }
    return {2, 0, 1};
}

char directionLetter(int axis, bool towardsHigher)
{
    static const char higher[3] = {'L', 'P', 'S'};
    static const char lower[3] = {'R', 'A', 'I'};
    // An axis outside 0..2 is read as x.
    const int index = axis < 0 || axis > 2 ? 0 : axis;
    return towardsHigher ? higher[index] : lower[index];
}

EdgeLabels edgeLabelsOf(SliceOrientation orientation)
{
    const SliceAxes axes = axesOf(orientation);
    return {directionLetter(axes.horizontal, false), directionLetter(axes.horizontal, true),
            directionLetter(axes.vertical, false), directionLetter(axes.vertical, true)};
}

const std::array<SliceOrientation, 3>& orientations()
{
    static const std::array<SliceOrientation, 3> all = {
        SliceOrientation::Axial, SliceOrientation::Coronal, SliceOrientation::Sagittal};
    return all;
}

QString nameOf(SliceOrientation orientation)
{
    return captionOf(orientation).toLower();
}

QString captionOf(SliceOrientation orientation)
{
    switch (orientation) {
    case SliceOrientation::Coronal:
        return QStringLiteral("Coronal");
    case SliceOrientation::Sagittal:
        return QStringLiteral("Sagittal");
    case SliceOrientation::Axial:
        break;
    }
    return QStringLiteral("Axial");
}

std::optional<SliceOrientation> orientationNamed(const QString& name)
{
    // The match ignores letter case, so "AXIAL" and "Axial" both find the axial orientation.
    for (SliceOrientation orientation : orientations())
        if (name.compare(nameOf(orientation), Qt::CaseInsensitive) == 0)
            return orientation;
    return std::nullopt;
}

} // namespace velmora::slices
