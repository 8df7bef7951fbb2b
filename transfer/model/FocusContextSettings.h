// The Focus+Context settings stored in a .fcf file besides the context
// opacity curve: the context colour and the six blending coefficients.
#pragma once

#include "scene/records/FocusContextCoefficients.h"

#include <QColor>

#include <vtkColorTransferFunction.h>
#include <vtkSmartPointer.h>

struct FocusContextSettings {
    QColor contextColor = QColor(255, 255, 255);
    FocusContextCoefficients coefficients;

    bool operator==(const FocusContextSettings& other) const
    {
        return contextColor == other.contextColor && coefficients == other.coefficients;
    }
    bool operator!=(const FocusContextSettings& other) const { return !(*this == other); }
};

// The context colour over the whole sample range: two points, at 0 and at the
// volume's maximum value, each channel divided by 256.
vtkSmartPointer<vtkColorTransferFunction> buildContextColorFunction(const QColor& color,
                                                                    double maxValue);
