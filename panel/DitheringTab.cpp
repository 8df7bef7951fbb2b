/*
 * Holds the dithering controls and decides when the view gets their record. distance_ and size_
 * come from slider values scaled by hundredth rather than being read back from the sliders. The on
 * switch goes to the view at once through setOn(). pending() replaces the controls' switch with
 * the one the view already has, so apply() and sendToView() never change it. apply() sends only a
 * record that differs from the one the view's pipeline holds.
 */
#include "panel/DitheringTab.h"

#include "ui_viewWidget.h"

#include "panel/PanelContext.h"
#include "panel/PanelTexts.h"
#include "render/view/VTKBox.h"

#include <cmath>

using namespace velmora::panel;

DitheringParameters DitheringTab::parameters() const
{
    const Ui::viewWidget& ui = context_.ui;
    DitheringParameters dithering;
    dithering.on = on_;
    dithering.distance = distance_;
    dithering.size = size_;
    dithering.context = ui.Dith_context->isChecked();
    dithering.structure = ui.Dith_structure->isChecked();
    dithering.secondRow = ui.Dith_second_row->isChecked();
    // A ticked but disabled box yields false; secondRowClicked() keeps the box enabled exactly
    // while Second Row is ticked.
    dithering.secondRowStructure =
        ui.Dith_second_row_structure->isEnabled() && ui.Dith_second_row_structure->isChecked();
    return dithering;
}

void DitheringTab::resetControls()
{
    Ui::viewWidget& ui = context_.ui;
    // distance_ and size_ are set directly below, so the stored values do not depend on whether
    // the slider handlers ran.
    ui.Dith_distanceSlider->setValue(100);
    ui.Dith_sizeSlider->setValue(100);
    ui.Dith_context->setChecked(true);
    ui.Dith_structure->setChecked(true);
    ui.Dith_second_row->setChecked(true);
    ui.Dith_second_row_structure->setChecked(false);
    ui.Dith_second_row_structure->setEnabled(true);
    distance_ = size_ = 1.0f;
}

void DitheringTab::showParameters(const DitheringParameters& dithering)
{
    Ui::viewWidget& ui = context_.ui;
    // Rounds to the nearest slider step; the exact record values still go into distance_ and size_
    // below.
    ui.Dith_distanceSlider->setValue(int(std::lround(dithering.distance / hundredth)));
    ui.Dith_sizeSlider->setValue(int(std::lround(dithering.size / hundredth)));
    distance_ = dithering.distance;
    size_ = dithering.size;
    ui.Dith_context->setChecked(dithering.context);
    ui.Dith_structure->setChecked(dithering.structure);
    ui.Dith_second_row->setChecked(dithering.secondRow);
    // Enables or disables the fourth switch to match the record before its tick is set.
    secondRowClicked(dithering.secondRow);
    ui.Dith_second_row_structure->setChecked(dithering.secondRowStructure);
}

DitheringParameters DitheringTab::pending() const
{
    DitheringParameters next = parameters();
    // The switch reaches the view at once (setOn); the rest waits for Render.
    next.on = context_.view.pipeline().methods().dithering.on;
    return next;
}

void DitheringTab::sendToView()
{
    context_.view.setDithering(pending());
}

bool DitheringTab::apply()
{
    const DitheringParameters next = pending();
    // An unchanged record leaves the view untouched and reports false.
    if (next == context_.view.pipeline().methods().dithering)
        return false;
    context_.view.setDithering(next);
    return true;
}

void DitheringTab::setOn(bool on)
{
    on_ = on;
    // Only the switch goes to the view here; the other values wait for apply() or sendToView().
    context_.view.setDithering(on);
}

void DitheringTab::distanceSliderChanged(int value)
{
    distance_ = value * hundredth;
}

void DitheringTab::sizeSliderChanged(int value)
{
    size_ = value * hundredth;
}

void DitheringTab::secondRowClicked(bool on)
{
    context_.ui.Dith_second_row_structure->setEnabled(on);
}
