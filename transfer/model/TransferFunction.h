// One trapezoid over the transfer function axis (0 to 256): a flat top of the
// given opacity from begin to begin + width, and a sloped flank on each side.
#pragma once

#include <QColor>
#include <QString>

struct TransferFunction {
    QString name;
    QColor color = QColor(255, 255, 255);
    float opacity = 0.0f;
    float begin = 0.0f;
    float width = 0.0f;
    // Flank angles in degrees, measured from the vertical (0 is a vertical flank).
    int slopeLeft = 0;
    int slopeRight = 0;

    bool operator==(const TransferFunction& other) const
    {
        return name == other.name && color == other.color && opacity == other.opacity
            && begin == other.begin && width == other.width && slopeLeft == other.slopeLeft
            && slopeRight == other.slopeRight;
    }
    bool operator!=(const TransferFunction& other) const { return !(*this == other); }
};
