// The camera as a plain record and back: what a session keeps of the view's
// framing, read from the camera the view drew with and put on the camera
// that casts the picture again.
#pragma once

#include "scene/records/CameraParameters.h"

class vtkCamera;

namespace velmora::camera {

CameraParameters parametersOf(vtkCamera* camera);
void place(vtkCamera* camera, const CameraParameters& parameters);

} // namespace velmora::camera
