// A session's scene set up in the render pipeline of velmora-render: the
// classification, the pose, the camera and every method as the window had
// them when the session was saved. The volume is opened as for any render;
// what the scene holds then replaces the companions and the defaults.
#pragma once

#include "render/pipeline/CameraPlacement.h"
#include "render/pipeline/RenderPipeline.h"
#include "scene/model/Scene.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "volume/VolumeOpener.h"

#include <QColor>

#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

namespace velmora::cli {

// The scene in a pipeline that already holds its volume.
inline void applyScene(RenderPipeline& view, const Scene& scene, const OpenedVolume& volume)
{
    const float maxValue = float(volume.maxValue);
    view.setTransferFunctions(
        buildColorTransferFunction(scene.transferFunctions, volume.scalarScale),
        buildOpacityFunction(scene.transferFunctions, volume.scalarScale));
    auto gradient = vtkSmartPointer<vtkPiecewiseFunction>::New();
    velmora::curverules::fillGradientFunction(scene.gradientCurve, gradient, maxValue);
    view.setGradientOpacity(gradient);

    const int* c = scene.methods.focusContext.contextColor;
    auto context = vtkSmartPointer<vtkPiecewiseFunction>::New();
    velmora::curverules::fillContextFunction(scene.contextCurve, context, maxValue);
    view.setContextFunctions(buildContextColorFunction(QColor(c[0], c[1], c[2]), maxValue),
                             context);
    view.setPose(scene.pose);
    view.setMethods(scene.methods);
    if (scene.camera)
        velmora::camera::place(view.getRenderer()->GetActiveCamera(), *scene.camera);
}

// Renders the scene as the window's render action would: the average of the
// depth-of-field views when that is on, else one picture.
inline void renderScene(RenderPipeline& view, const Scene& scene)
{
    const DepthOfFieldParameters& dof = scene.methods.depthOfField;
    if (!dof.on) {
        view.turnLampWithVolume();
        view.renderFrame();
        return;
    }
    view.renderDepthOfField(dof.randomSamplePoints);
}

} // namespace velmora::cli
