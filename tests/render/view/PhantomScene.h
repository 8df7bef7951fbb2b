// The generated phantom shown the program's way (CT-like functions, the
// panel's default gradient and context curves, settings for each method that
// leave something of every part of it in the picture), for the render view
// and the windowless pipeline alike: both offer the same operations. Turned
// by (20, 30, 0) degrees at zoom 1 and a sample step of 1; every method off.
// Other colour and opacity functions may replace the CT-like ones.
#pragma once

#include "scene/records/MethodSettings.h"
#include "scene/records/Pose.h"
#include "tests/reference/ReferenceComparison.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/FocusContextSettings.h"
#include "volume/PhantomVolume.h"

#include <QColor>

#include <algorithm>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>
#include <vtkVolumeProperty.h>

// Settings for each method that leave something of every part of the
// phantom in the picture, with the methods switched as given.
inline MethodSettings phantomMethods(int phantomSide, bool focusContext = false,
                                     bool dithering = false, bool magicLamp = false)
{
    MethodSettings settings;
    const float scale = phantomSide / 64.0f;
    settings.focusContext.region =
        FocusRegion {{36.0f * scale, 30.0f * scale, 34.0f * scale}, 16.0f * scale};
    settings.focusContext.coefficients = FocusContextSettings().coefficients;
    settings.focusContext.on = focusContext;
    settings.dithering = {dithering, 1.0f, 1.0f, true, true, true, false};
    const float lamp[3] = {0.0f, 0.6f, 0.8f};
    std::copy(lamp, lamp + 3, settings.magicLamp.direction);
    settings.magicLamp.angleDifference = 25.0f;
    settings.magicLamp.transferFactor = 0.2f;
    settings.magicLamp.on = magicLamp;
    settings.depthOfField.lensThickness = 12.0;
    settings.depthOfField.samplePoints = 4;
    return settings;
}

// The pose of the scene: turned by (20, 30, 0) degrees, the given projection.
inline Pose phantomPose(bool parallel)
{
    Pose pose;
    pose.rotation[0] = 20.0;
    pose.rotation[1] = 30.0;
    pose.parallel = parallel;
    pose.background[0] = 0.1f;
    pose.background[1] = 0.2f;
    pose.background[2] = 0.3f;
    return pose;
}

template <typename View>
void setUpPhantomScene(View& view, int phantomSide, bool parallel,
                       vtkColorTransferFunction* color = nullptr,
                       vtkPiecewiseFunction* opacity = nullptr)
{
    const PhantomVolume phantom(phantomSide, phantomSide, phantomSide, 8);
    const float maxValue = 256.0f;
    vtkSmartPointer<vtkVolumeProperty> look = ReferenceComparison::MakeCtProperty(maxValue);
    view.setVolume(phantom.image(), color ? color : look->GetRGBTransferFunction(0),
                   opacity ? opacity : look->GetScalarOpacity(0));

    vtkNew<vtkPiecewiseFunction> gradient;
    velmora::curverules::fillGradientFunction(velmora::curverules::defaultGradientCurve(), gradient,
                                              maxValue);
    view.setGradientOpacity(gradient);
    view.setPose(phantomPose(parallel));

    vtkNew<vtkPiecewiseFunction> context;
    velmora::curverules::fillContextFunction(velmora::curverules::defaultContextCurve(), context,
                                             maxValue);
    view.setContextFunctions(buildContextColorFunction(QColor(255, 200, 120), maxValue), context);
    view.setMethods(phantomMethods(phantomSide));
}
