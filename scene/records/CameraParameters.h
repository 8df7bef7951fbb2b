// Where the camera stands: what a picture's framing follows from beyond the
// volume's pose. Kept so that a picture made in the window can be cast again
// elsewhere with the same framing (the depth-of-field focal point moves it).
#pragma once

struct CameraParameters {
    double position[3] = {0.0, 0.0, 1.0};
    double focalPoint[3] = {0.0, 0.0, 0.0};
    double viewUp[3] = {0.0, 1.0, 0.0};
    double viewAngle = 30.0; // degrees, perspective projection
    double parallelScale = 1.0; // half the view's height in world units, parallel projection

    bool operator==(const CameraParameters& other) const
    {
        for (int axis = 0; axis < 3; ++axis)
            if (position[axis] != other.position[axis] || focalPoint[axis] != other.focalPoint[axis]
                || viewUp[axis] != other.viewUp[axis])
                return false;
        return viewAngle == other.viewAngle && parallelScale == other.parallelScale;
    }
    bool operator!=(const CameraParameters& other) const { return !(*this == other); }
};
