// Where the volume stands in the view and how its rays are sampled.
#pragma once

struct Pose {
    // The volume's orientation in degrees about x, y and z, as the user
    // turned it. Kept as the pipeline's own angles: VTK's read-back angles
    // are mirrored beyond 90 degrees and must never be fed back.
    double rotation[3] = {0.0, 0.0, 0.0};
    double zoom = 1.0; // the volume's scale on all axes
    bool parallel = false; // parallel projection, else perspective
    float sampleStep = 1.0f; // world units along a ray
    // Each ray starts a pixel's own fraction of a step later, which breaks
    // up the terraces a coarse step leaves on surfaces.
    bool rayStartJitter = false;
    float background[3] = {0.0f, 0.0f, 0.0f}; // RGB in [0, 1]

    bool operator==(const Pose& other) const
    {
        for (int axis = 0; axis < 3; ++axis)
            if (rotation[axis] != other.rotation[axis]
                || background[axis] != other.background[axis])
                return false;
        return zoom == other.zoom && parallel == other.parallel && sampleStep == other.sampleStep
            && rayStartJitter == other.rayStartJitter;
    }
    bool operator!=(const Pose& other) const { return !(*this == other); }
};
