// The Focus+Context settings stored in a .fcf file besides the context
// opacity curve: the context colour and the six blending coefficients.
#pragma once

#include <QColor>

#include <vtkColorTransferFunction.h>
#include <vtkSmartPointer.h>

struct FocusContextSettings {
    QColor contextColor = QColor(255, 255, 255);
    float transferCoefficient = 2.0f;
    float ksc = 0.05f;
    float kss = 0.95f;
    float kse = 0.05f;
    float reductionOffset = 1.0f;
    float reductionFactor = 1.0f;

    bool operator==(const FocusContextSettings& other) const
    {
        return contextColor == other.contextColor
            && transferCoefficient == other.transferCoefficient && ksc == other.ksc
            && kss == other.kss && kse == other.kse && reductionOffset == other.reductionOffset
            && reductionFactor == other.reductionFactor;
    }
    bool operator!=(const FocusContextSettings& other) const { return !(*this == other); }
};

// The context colour over the whole sample range: two points, at 0 and at the
// volume's maximum value, each channel divided by 256.
vtkSmartPointer<vtkColorTransferFunction> buildContextColorFunction(const QColor& color,
                                                                    double maxValue);
