// The generated phantom shown the program's way (CT-like functions, the
// panel's default gradient and context curves, settings for each method that
// leave something of every part of it in the picture), for the render view
// and the windowless pipeline alike: both offer the same operations. Turned
// by (20, 30, 0) degrees at zoom 1 and a sample step of 1; every method off.
// Other colour and opacity functions may replace the CT-like ones.
#pragma once

#include "tests/reference/ReferenceComparison.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/FocusContextSettings.h"
#include "volume/PhantomVolume.h"

#include <QColor>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>
#include <vtkVolumeProperty.h>

template <typename View>
void setUpPhantomScene(View& view, int phantomSide, bool parallel,
                       vtkColorTransferFunction* color = nullptr,
                       vtkPiecewiseFunction* opacity = nullptr)
{
    const PhantomVolume phantom(phantomSide, phantomSide, phantomSide, 8);
    const float maxValue = 256.0f;
    vtkSmartPointer<vtkVolumeProperty> look = ReferenceComparison::MakeCtProperty(maxValue);
    view.setBackground(0.1f, 0.2f, 0.3f);
    view.setVolume(phantom.image(), color ? color : look->GetRGBTransferFunction(0),
                   opacity ? opacity : look->GetScalarOpacity(0));

    vtkNew<vtkPiecewiseFunction> gradient;
    velmora::curverules::fillGradientFunction(velmora::curverules::defaultGradientCurve(), gradient,
                                              maxValue);
    view.setGradientOpacity(gradient);
    view.setView(20, 30, 0, 1.0, 1.0f, parallel);

    vtkNew<vtkPiecewiseFunction> context;
    velmora::curverules::fillContextFunction(velmora::curverules::defaultContextCurve(), context,
                                             maxValue);
    const FocusContextSettings fc;
    view.setFocusContextSettings(buildContextColorFunction(QColor(255, 200, 120), maxValue),
                                 context, fc.coefficients.transferCoefficient, fc.coefficients.ksc,
                                 fc.coefficients.kss, fc.coefficients.kse,
                                 fc.coefficients.reductionOffset, fc.coefficients.reductionFactor);
    const float center[3] = {36.0f * phantomSide / 64, 30.0f * phantomSide / 64,
                             34.0f * phantomSide / 64};
    view.setFocusRegion(center, 16.0f * phantomSide / 64);
    view.setDitheringSettings(1.0f, 1.0f, true, true, true, false);
    const float lamp[3] = {0.0f, 0.6f, 0.8f};
    view.setMagicLampSettings(lamp, 25.0f, 0.2f, false);
    view.setLenseThickness(12.0);
    view.setSamplePoints(4);
}
