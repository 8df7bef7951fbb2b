// The focus region editor: the user places the focus centre in the outline
// views (or on the camera focal point) and sets the radius with the slider;
// OK hands back centre and whole-number radius in the caller's units.
#pragma once

#include "editors/focusContextEditor.h"

class focusContextEditorImpl : public focusContextEditor {
    Q_OBJECT

public:
    // extent: box size per axis; orientation: degrees; cameraFocalPoint:
    // world coordinates; focusCentre and radius: the current focus region in
    // the volume's frame, with the box spanning 0 to extent.
    focusContextEditorImpl(QWidget* parent, const char* name, const int extent[3],
                           const float orientation[3], const double cameraFocalPoint[3],
                           const float focusCentre[3], float radius);

    bool wasAccepted() const { return accepted_; }
    // The chosen centre; meaningful after OK, owned by the dialog.
    const float* focalPoint() const { return cameraPoint_; }
    // The chosen radius, a whole number; meaningful after OK.
    float radius() const { return radius_; }

public slots:
    void okayButtonPressed() override;

private:
    void setSliderFromRadius(float radius);

    int extent_[3];
    float orientation_[3];
    float cameraPoint_[3]; // centred camera point until OK, then the result centre
    float focusPoint_[3];
    float radius_ = 0;
    bool accepted_ = false;
};
