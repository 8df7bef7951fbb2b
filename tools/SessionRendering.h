// A session's scene set up in the render pipeline of velmora-render: the
// classification, the pose, the camera and every method as the window had
// them when the session was saved. The volume is opened as for any render;
// what the scene holds then replaces the companions and the defaults.
#pragma once

#include "render/pipeline/RenderPipeline.h"
#include "scene/model/Scene.h"

namespace velmora::cli {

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
