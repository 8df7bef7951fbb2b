/*
 * The Magic Lamp tab's controller keeps a working record, lamp_, fed by the sliders and the
 * direction editor; backside is taken from its check box when the record is read. The switch goes
 * to the view at once through setOn. Everything else waits for apply(), which compares the
 * controls' record, carrying the view's own switch, against the record the view renders with.
 * Because the switch is taken from the view, turning the lamp on or off never counts as a pending
 * change.
 */
#include "panel/MagicLampTab.h"

#include "ui_viewWidget.h"

#include "core/MagicLampDirection.h"
#include "editors/MLDirectionEditorImpl.h"
#include "panel/PanelContext.h"
#include "panel/PanelTexts.h"
#include "render/view/VTKBox.h"

#include <cmath>
#include <memory>

using namespace velmora::panel;

MagicLampParameters MagicLampTab::parameters() const
{
    MagicLampParameters lamp = lamp_;
    lamp.backside = context_.ui.ML_backsideCB->isChecked();
    return lamp;
}

void MagicLampTab::resetControls()
{
    Ui::viewWidget& ui = context_.ui;
    ui.ML_angleDiffSlider->setValue(15);
    ui.ML_transferFSlider->setValue(0);
    ui.ML_backsideCB->setChecked(false);
    // Every value returns to its default except the switch, which only setOn changes.
    const bool on = lamp_.on;
    lamp_ = MagicLampParameters();
    lamp_.on = on;
}

void MagicLampTab::showParameters(const MagicLampParameters& lamp)
{
    Ui::viewWidget& ui = context_.ui;
    const bool on = lamp_.on;
    lamp_ = lamp;
    lamp_.on = on;
    // The sliders hold whole degrees and hundredths, so a factor of 0.456 shows as 46.
    ui.ML_angleDiffSlider->setValue(int(std::lround(lamp.angleDifference)));
    ui.ML_transferFSlider->setValue(int(std::lround(lamp.transferFactor * 100)));
    // These are set again after the sliders move, so no slider handler triggered by setValue can
    // leave the rounded value in place: 0.456 stays 0.456, not 0.46.
    lamp_.angleDifference = lamp.angleDifference;
    lamp_.transferFactor = lamp.transferFactor;
    ui.ML_backsideCB->setChecked(lamp.backside);
}

MagicLampParameters MagicLampTab::pending() const
{
    MagicLampParameters next = parameters();
    // The switch reaches the view at once (setOn); the rest waits for Render.
    next.on = context_.view.pipeline().methods().magicLamp.on;
    return next;
}

bool MagicLampTab::apply()
{
    if (pending() == context_.view.pipeline().methods().magicLamp)
        return false;
    sendToView();
    return true;
}

void MagicLampTab::sendToView()
{
    const MagicLampParameters next = pending();
    // lamp_ records the backside value that was applied last.
    lamp_.backside = next.backside;
    context_.view.setMagicLamp(next);
}

void MagicLampTab::setOn(bool on)
{
    lamp_.on = on;
    // The view gets only the switch; the other values wait for apply or sendToView.
    context_.view.setMagicLamp(on);
}

void MagicLampTab::directionButtonClicked()
{
    auto editor = std::make_unique<MLDirectionEditorImpl>(context_.dialogParent, "MLDirEditor",
                                                          lamp_.sideAngle, lamp_.uprightAngle);
    editor->exec();
    if (!editor->wasAccepted())
        return;
    lamp_.uprightAngle = editor->uprightAngle();
    lamp_.sideAngle = editor->sideAngle();
    // The direction vector is recomputed from the two new angles.
    velmora::magicLampDirection(lamp_.sideAngle, lamp_.uprightAngle, lamp_.direction);
}

void MagicLampTab::angleSliderChanged(int value)
{
    lamp_.angleDifference = static_cast<float>(value);
}

void MagicLampTab::transferSliderChanged(int value)
{
    // Position 46 gives 46 × 0.01f = 0.46.
    lamp_.transferFactor = value * hundredth;
}
