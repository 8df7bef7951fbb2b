// Depth of field as one record: the camera's focal disk (world units) and
// how many views around the focal point are averaged.
#pragma once

struct DepthOfFieldParameters {
    bool on = false;
    double lensThickness = 0.0;
    int samplePoints = 2;
    bool randomSamplePoints = false; // random displacements instead of the ring

    bool operator==(const DepthOfFieldParameters& other) const
    {
        return on == other.on && lensThickness == other.lensThickness
            && samplePoints == other.samplePoints && randomSamplePoints == other.randomSamplePoints;
    }
    bool operator!=(const DepthOfFieldParameters& other) const { return !(*this == other); }
};
