/*
 * Keeps a dialog's orientation widgets and its KeyPose record in step. show copies the record into
 * the widgets, each slot writes one widget change into the record and refreshes its value box, and
 * readBack takes every widget value on OK. The optional widgets are null in start-point dialogs,
 * and show and readBack skip them then.
 */
#include "animation/editors/PoseControls.h"

#include "animation/editors/ValueText.h"
#include "animation/keys/RotationRules.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSlider>

PoseControls::PoseControls(const PoseWidgets& widgets, KeyPose& pose, const KeyPose* previous)
    : widgets_(widgets), pose_(pose), previous_(previous)
{ }

// Axis 0, 1 and 2 select xRot, yRot and zRot by reference; any other value falls outside the
// array.
int& PoseControls::angle(int axis)
{
    int* const angles[] = {&pose_.xRot, &pose_.yRot, &pose_.zRot};
    return *angles[axis];
}

bool& PoseControls::clockwise(int axis)
{
    bool* const flags[] = {&pose_.xRotClockwise, &pose_.yRotClockwise, &pose_.zRotClockwise};
    return *flags[axis];
}

void PoseControls::show()
{
    // Read every value first: setting a widget calls back into the record.
    const KeyPose shown = pose_;
    const int angles[] = {shown.xRot, shown.yRot, shown.zRot};
    const bool senses[] = {shown.xRotClockwise, shown.yRotClockwise, shown.zRotClockwise};
    for (int axis = 0; axis < 3; ++axis) {
        widgets_.rotation[axis]->setValue(angles[axis]);
        widgets_.rotationBox[axis]->setText(QString::number(angles[axis]));
        // Null in start-point forms, which have no clockwise boxes.
        if (widgets_.clockwise[axis])
            widgets_.clockwise[axis]->setChecked(senses[axis]);
        // If a slider clamped an angle to its range, rotationMoved has already stored the clamped
        // value in the record, so the difference uses it.
        showDifference(axis);
    }
    widgets_.zoom->setValue(velmora::sliderPosition(shown.zoom, 0.01));
    // Reads pose_.zoom after the slider was set, so if zoomMoved ran, the box shows the value the
    // slider produced in hundredths.
    widgets_.zoomBox->setText(velmora::valueText(pose_.zoom));
    if (widgets_.frames) {
        widgets_.frames->setValue(shown.frames);
        widgets_.framesBox->setText(QString::number(shown.frames));
    }
}

void PoseControls::rotationMoved(int axis, int value)
{
    widgets_.rotationBox[axis]->setText(QString::number(value));
    angle(axis) = value;
    showDifference(axis);
}

void PoseControls::clockwiseToggled(int axis, bool on)
{
    clockwise(axis) = on;
    showDifference(axis);
}

void PoseControls::zoomMoved(int value)
{
    // Slider positions are hundredths: position 150 gives a zoom of 1.5.
    pose_.zoom = static_cast<float>(value * 0.01);
    widgets_.zoomBox->setText(velmora::valueText(pose_.zoom));
}

void PoseControls::framesMoved(int value)
{
    pose_.frames = value;
    widgets_.framesBox->setText(QString::number(value));
}

void PoseControls::readBack()
{
    // Takes every value from the widgets, so the record matches them even where no signal fired.
    for (int axis = 0; axis < 3; ++axis) {
        angle(axis) = widgets_.rotation[axis]->value();
        if (widgets_.clockwise[axis])
            clockwise(axis) = widgets_.clockwise[axis]->isChecked();
    }
    pose_.zoom = static_cast<float>(widgets_.zoom->value() * 0.01);
    if (widgets_.frames)
        pose_.frames = widgets_.frames->value();
}

void PoseControls::showDifference(int axis)
{
    // Start-point dialogs have neither difference boxes nor a previous point, so nothing is shown.
    if (!widgets_.difference[axis] || !previous_)
        return;
    const int* const previousAngles[] = {&previous_->xRot, &previous_->yRot, &previous_->zRot};
    // Measured from the previous point's angle on this axis, in the sense the clockwise flag
    // gives.
    const int difference =
        velmora::keys::rotationDifference(*previousAngles[axis], angle(axis), clockwise(axis));
    widgets_.difference[axis]->setText(QString::number(difference));
}
