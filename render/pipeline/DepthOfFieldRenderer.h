// Depth of field by multi-pass rendering: the volume is rendered from several
// camera positions that all look at the focal point, and the mapper averages
// the passes. Points at the focal point's depth land on the same pixel in
// every pass and stay sharp; everything nearer or farther smears.
//
// Two ways to place the cameras:
//  - the ring: the unmoved view plus n views turned about the focal point on a
//    cone whose opening follows the lens thickness;
//  - random: n views whose positions move perpendicular to the view direction
//    by a random distance below the lens thickness, focal point fixed.
// Either way the camera is where it was when the render returns.
#pragma once

#include "render/pipeline/RenderProgress.h"

#include <QString>

#include <functional>
#include <random>

class vtkCamera;
class VolumeRayCastMapper;

class DepthOfFieldRenderer {
public:
    // Renders one pass with the camera as it stands (the caller's own render,
    // which must make the mapper cast anew).
    using RenderPass = std::function<void()>;

    DepthOfFieldRenderer(vtkCamera* camera, VolumeRayCastMapper* mapper, RenderPass renderPass);

    // Receives "Render Velmora i/n" and the step i of n before each turned
    // pass of the ring.
    void setProgress(RenderProgress progress) { progress_ = std::move(progress); }
    // The random method's sequence; the same seed gives the same image.
    void setSeed(unsigned seed) { random_.seed(seed); }

    // n + 1 passes: the unmoved view, then n turned views. n <= 0 renders
    // one plain pass.
    void renderRing(double lensThickness, int samplePoints);
    // n passes with displaced camera positions; n <= 0 renders one plain pass.
    void renderRandom(double lensThickness, int samplePoints);

    // How many passes renderRing (ring true) or renderRandom makes.
    static int passCount(int samplePoints, bool ring);

    // The ring's cone angle in degrees for a lens thickness and the camera's
    // distance to the focal point. 0 where the distance leaves no cone.
    static double ringAngle(double lensThickness, double distance);

private:
    void renderPlain();
    // Azimuth then elevation; with reverse, elevation then azimuth (undoing).
    void turn(double azimuth, double elevation, bool reverse = false);
    void beginAccumulation();
    void endAccumulation();
    double focalDistance() const;

    vtkCamera* camera_;
    VolumeRayCastMapper* mapper_;
    RenderPass renderPass_;
    RenderProgress progress_;
    std::mt19937 random_;
};
