/*
 * Keeps the depth-of-field controls and the view in step. parameters() builds the record from the
 * lens and sample-point sliders, the random switch and the tab's own on_ flag, and applyToView()
 * hands that whole record to the view. showParameters() and setOn() both end in applyToView(), so
 * the view follows every new record or switch. The two slider handlers send just their one value
 * to the view.
 */
#include "panel/DepthOfFieldTab.h"

#include "ui_viewWidget.h"

#include "editors/focalEditorImpl.h"
#include "panel/PanelContext.h"
#include "panel/PanelTexts.h"
#include "render/view/VTKBox.h"

#include <cmath>
#include <memory>

using namespace velmora::panel;

DepthOfFieldParameters DepthOfFieldTab::parameters() const
{
    const Ui::viewWidget& ui = context_.ui;
    DepthOfFieldParameters dof;
    dof.on = on_;
    // The slider counts whole steps of tenth; showParameters() divides by the same step, so the
    // two conversions mirror each other.
    dof.lensThickness = ui.lenseSlider->value() * tenth;
    dof.samplePoints = ui.samplePointsSlider->value();
    dof.randomSamplePoints = ui.randomSamplePoints->isChecked();
    return dof;
}

void DepthOfFieldTab::showParameters(const DepthOfFieldParameters& dof)
{
    Ui::viewWidget& ui = context_.ui;
    // Rounds to the nearest slider step, so a record value between two steps is shown, and later
    // read back, as the nearest step.
    ui.lenseSlider->setValue(int(std::lround(dof.lensThickness / tenth)));
    ui.samplePointsSlider->setValue(dof.samplePoints);
    ui.randomSamplePoints->setChecked(dof.randomSamplePoints);
    applyToView();
}

void DepthOfFieldTab::setOn(bool on)
{
    on_ = on;
    applyToView();
}

void DepthOfFieldTab::applyToView()
{
    context_.view.setDepthOfField(parameters());
}

void DepthOfFieldTab::lenseSliderChanged(int value)
{
    context_.view.setLenseThickness(value * tenth);
}

void DepthOfFieldTab::samplePointsSliderChanged(int value)
{
    context_.view.setSamplePoints(value);
}

void DepthOfFieldTab::setFocusButtonPressed()
{
    int extent[3];
    context_.extent(extent);
    VTKBox& view = context_.view;
    const std::array<float, 3> orientation = view.getOrientation();
    const std::array<double, 3> focalPoint = view.getFocalPoint();
    auto editor =
        std::make_unique<focalEditorImpl>(context_.dialogParent, "Renderer - Set Focal Point",
                                          extent, orientation.data(), focalPoint.data());
    editor->exec();
    // The view's focal point changes only on accept; a cancelled editor leaves it as it was.
    if (editor->wasAccepted()) {
        const double* point = editor->focalPoint();
        view.setFocalPoint(point[0], point[1], point[2]);
    }
}
