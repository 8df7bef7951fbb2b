// The orientation controls the key-point dialogs share: three rotation
// sliders with value boxes, the zoom slider, and in the new-point dialogs the
// clockwise boxes, the difference boxes and the frames slider. They edit the
// pose of the dialog's record; the difference is the size of the turn from
// the previous point (velmora::keys::rotationDifference).
#pragma once

#include "animation/keys/KeyPose.h"

class QCheckBox;
class QLineEdit;
class QSlider;

struct PoseWidgets {
    QSlider* rotation[3] = {};
    QLineEdit* rotationBox[3] = {};
    QSlider* zoom = nullptr;
    QLineEdit* zoomBox = nullptr;
    // New-point dialogs only.
    QCheckBox* clockwise[3] = {};
    QLineEdit* difference[3] = {};
    QSlider* frames = nullptr;
    QLineEdit* framesBox = nullptr;
};

// The widgets of a start-point form (Ui holds them under the form's names).
template <class Ui>
PoseWidgets startPointWidgets(Ui& ui)
{
    PoseWidgets w;
    w.rotation[0] = ui.xSlider;
    w.rotation[1] = ui.ySlider;
    w.rotation[2] = ui.zSlider;
    w.rotationBox[0] = ui.xRotLabel;
    w.rotationBox[1] = ui.yRotLabel;
    w.rotationBox[2] = ui.zRotLabel;
    w.zoom = ui.zoomSlider;
    w.zoomBox = ui.zoomLabel;
    return w;
}

// The widgets of a new-point form.
template <class Ui>
PoseWidgets newPointWidgets(Ui& ui)
{
    PoseWidgets w = startPointWidgets(ui);
    w.clockwise[0] = ui.xRotClockwise;
    w.clockwise[1] = ui.yRotClockwise;
    w.clockwise[2] = ui.zRotClockwise;
    w.difference[0] = ui.xRotLabel_diff;
    w.difference[1] = ui.yRotLabel_diff;
    w.difference[2] = ui.zRotLabel_diff;
    w.frames = ui.samplesSlider;
    w.framesBox = ui.samplesLabel;
    return w;
}

class PoseControls {
public:
    // `pose` is the record the dialog edits; `previous` the point the
    // segment starts from (none in the start-point dialog).
    PoseControls(const PoseWidgets& widgets, KeyPose& pose, const KeyPose* previous);

    // Sets the widgets from the record; the slots they call keep it in step.
    void show();

    void rotationMoved(int axis, int value);
    void clockwiseToggled(int axis, bool on);
    void zoomMoved(int value);
    void framesMoved(int value);

    // OK: the rotations, zoom, senses and frames as the widgets hold them.
    void readBack();

private:
    void showDifference(int axis);
    int& angle(int axis);
    bool& clockwise(int axis);

    PoseWidgets widgets_;
    KeyPose& pose_;
    const KeyPose* previous_;
};
