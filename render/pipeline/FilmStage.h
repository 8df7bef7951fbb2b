// What a film needs of a view: its volume, camera and kernel to set each
// frame's values on, a render that casts anew, the depth-of-field ring, a
// frame writer and a place to show progress. The render view offers it to
// its film loops; a headless renderer can offer the same.
#pragma once

#include <QString>

class VolumeRayCastCompositeFunction;
class vtkCamera;
class vtkVolume;

class FilmStage {
public:
    virtual ~FilmStage() = default;

    virtual vtkVolume* volume() = 0;
    virtual vtkCamera* camera() = 0;
    virtual VolumeRayCastCompositeFunction* kernel() = 0;

    // Builds the dithering mask for the volume with these values.
    virtual void buildDitheringMask(float distance, float size, bool context, bool structure,
                                    bool secondRow, bool secondRowStructure) = 0;
    // Renders the view as it stands, casting anew.
    virtual void renderFrame() = 0;
    // The depth-of-field ring around the camera's focal point.
    virtual void renderDepthOfFieldFrame(double lensThickness, int samplePoints) = 0;
    // Writes what the view shows as a JPEG file: empty on success, else a
    // one-line message.
    virtual QString writeFrame(const QString& path) = 0;

    virtual void showStatus(const QString& text) = 0;
    // done of total frames; total 0 when no film runs.
    virtual void showProgress(int done, int total) = 0;
};
