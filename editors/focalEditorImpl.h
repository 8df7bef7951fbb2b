// The focal point editor: the user places a point by clicking in the front
// and upright outline views; OK hands it back in world coordinates.
#pragma once

#include "editors/focalEditor.h"

class focalEditorImpl : public focalEditor {
    Q_OBJECT

public:
    // extent: the box size per axis (dimension x spacing, truncated);
    // orientation: the volume's angles in degrees; focalPoint: the point in
    // world coordinates, in which the unturned box spans 0 to extent.
    focalEditorImpl(QWidget* parent, const char* name, const int extent[3],
                    const float orientation[3], const double focalPoint[3]);

    bool wasAccepted() const { return accepted_; }
    // The chosen point in world coordinates; meaningful after OK, owned by
    // the dialog.
    const double* focalPoint() const { return point_; }

public slots:
    void okayButtonPressed() override;

private:
    int extent_[3];
    float orientation_[3];
    double point_[3]; // centred until OK, then the result in world coordinates
    bool accepted_ = false;
};
