/*
 * Copies position, focal point, view-up, view angle and parallel scale between a vtkCamera and a
 * CameraParameters record, and back in the same order. Other camera settings, such as the
 * projection mode or clipping range, are neither read nor set.
 */
#include "render/pipeline/CameraPlacement.h"

#include <vtkCamera.h>

namespace velmora::camera {

CameraParameters parametersOf(vtkCamera* camera)
{
    CameraParameters parameters;
    camera->GetPosition(parameters.position);
    camera->GetFocalPoint(parameters.focalPoint);
    camera->GetViewUp(parameters.viewUp);
    parameters.viewAngle = camera->GetViewAngle();
    parameters.parallelScale = camera->GetParallelScale();
    return parameters;
}

void place(vtkCamera* camera, const CameraParameters& parameters)
{
    camera->SetPosition(parameters.position);
    camera->SetFocalPoint(parameters.focalPoint);
    camera->SetViewUp(parameters.viewUp);
    camera->SetViewAngle(parameters.viewAngle);
    camera->SetParallelScale(parameters.parallelScale);
}

} // namespace velmora::camera
