// The depth-of-field animation editor: focal points picked in the focal point
// editor, the lens thickness ramp, sample points and frames of the film.
#pragma once

#include "animation/editors/DOFAnimationEditor.h"
#include "animation/keys/DOFKeys.h"
#include "animation/keys/KeyPointLimits.h"

class DOFAnimationEditorImpl : public DOFAnimationEditor {
    Q_OBJECT

public:
    // Every new point is picked starting from this volume extent,
    // orientation and camera focal point.
    DOFAnimationEditorImpl(QWidget* parent, const char* name, const int extent[3],
                           const float orientation[3], const double cameraFocalPoint[3]);

    // True once "Start Rendering" closed the editor with two points or more.
    bool wasAccepted() const { return started_; }
    const double (*focalPoints() const)[3] { return focalPoints_; }
    int pointCount() const { return count_; }
    float startThickness() const { return startThickness_; }
    float endThickness() const { return endThickness_; }
    int frames() const { return frames_; }
    int samplePoints() const { return samplePoints_; }
    // True while "Only z variable" is ticked.
    bool fixedPoint() const;
    // All of the above as the key data of the film.
    DOFKeys keys() const;
    // Seconds one plain render of the view took (0: not timed yet); a film
    // frame costs one per depth-of-field pass. Shown with the film's length.
    void setSecondsPerRender(double seconds);
    // Shows these keys as a loaded file's: the focal points, the lens ramp,
    // the sample points and the frames.
    void showKeys(const DOFKeys& keys);

public slots:
    void addPointPressed() override;
    void deletePointPressed() override;
    void startChanged(int value) override;
    void endChanged(int value) override;
    void framesChanged(int value) override;
    void startPressed() override;
    void cancelPressed() override;
    void samplePointsChanged(int value) override;
    void savePointsPressed() override;
    void loadPointsPressed() override;

private:
    void appendPoint(const double point[3]);
    // The frames the film renders (the requested ones until two points
    // make a path) and its estimated length.
    int filmFrames() const;
    double secondsPerFrame() const;
    void showLength();

    int extent_[3];
    float orientation_[3];
    double cameraFocalPoint_[3];
    double focalPoints_[velmora::keys::kMaxFocalPoints][3] = {};
    int count_ = 0;
    float startThickness_ = 0.0f;
    float endThickness_ = 0.0f;
    int frames_ = 2;
    int samplePoints_ = 2;
    bool started_ = false;
    double secondsPerRender_ = 0.0;
};
