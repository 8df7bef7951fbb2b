// The slots of the orientation controls, the same in every key-point dialog:
// each forwards to the dialog's PoseControls. StartPoseSlots<Form> serves the
// start-point forms, NewPoseSlots<Form> adds the senses and the frames of the
// new-point forms. The dialog class derives from one of them and gives
// pose() its controls.
#pragma once

#include "animation/editors/PoseControls.h"

#include <QWidget>

template <class Form>
class StartPoseSlots : public Form {
public:
    StartPoseSlots(QWidget* parent, const char* name) : Form(parent, name, false, {}) { }

    void xRotSliderChanged(int value) override { pose().rotationMoved(0, value); }
    void yRotSliderChanged(int value) override { pose().rotationMoved(1, value); }
    void zRotSliderChanged(int value) override { pose().rotationMoved(2, value); }
    void zoomSliderChanged(int value) override { pose().zoomMoved(value); }

protected:
    virtual PoseControls& pose() = 0;
};

template <class Form>
class NewPoseSlots : public StartPoseSlots<Form> {
public:
    using StartPoseSlots<Form>::StartPoseSlots;

    void samplePointsSliderChanged(int value) override { this->pose().framesMoved(value); }
    void xRotClockwiseClicked(bool on) override { this->pose().clockwiseToggled(0, on); }
    void yRotClockwiseClicked(bool on) override { this->pose().clockwiseToggled(1, on); }
    void zRotClockwiseClicked(bool on) override { this->pose().clockwiseToggled(2, on); }
};
