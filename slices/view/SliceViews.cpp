/*
 * Holds the single SliceSettings that is shared by three SliceViews, one per orientation with
 * axial first, together with a window preset box and a focus button. Each view's signals come back
 * here and are turned into new settings, with the crosshair clamped to the volume's dimensions.
 * Those settings go through apply, which passes them to every view and emits settingsChanged only
 * when they differ. The preset box's last entry, "custom", marks windows that did not come from a
 * preset.
 */
#include "slices/view/SliceViews.h"

#include "slices/model/Crosshair.h"
#include "slices/model/GreyMapping.h"
#include "slices/model/SliceImage.h"
#include "slices/model/WindowPresets.h"
#include "slices/view/SliceView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <vtkImageData.h>

#include <algorithm>

namespace slices = velmora::slices;

namespace {

// A drag across this many pixels changes the window (or level) by the whole
// sample range.
constexpr double kDragPixelsPerRange = 512.0;

} // namespace

SliceViews::SliceViews(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sliceViews"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    presets_ = new QComboBox(this);
    presets_->setObjectName(QStringLiteral("windowPresets"));
    presets_->addItem(QStringLiteral("Window: whole range"));
    for (const slices::WindowPreset& preset : slices::ctWindowPresets())
        presets_->addItem(QStringLiteral("Window: CT ") + preset.name.toLower());
    // Shown while the window is one a drag or a session made; choosing it
    // changes nothing.
    presets_->addItem(QStringLiteral("Window: custom"));
    // activated fires only on a user's choice, not on setCurrentIndex, so the index changes made
    // elsewhere never re-apply a preset.
    connect(presets_, QOverload<int>::of(&QComboBox::activated), this, &SliceViews::choosePreset);
    auto* focus = new QPushButton(QStringLiteral("Set as F+C focus"), this);
    focus->setObjectName(QStringLiteral("crosshairAsFocus"));
    focus->setToolTip(QStringLiteral("Centre the Focus+Context focus region on the crosshair"));
    // Emits the current settings, crosshair included.
    connect(focus, &QPushButton::clicked, this, [this] { emit focusRequested(settings_); });
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addWidget(presets_, 1);
    controls->addWidget(focus);
    column->addLayout(controls);

    const auto& orientations = slices::orientations();
    for (std::size_t i = 0; i < orientations.size(); ++i) {
        auto* view = new SliceView(orientations[i], this);
        // views_ follows the order of orientations(): axial, coronal, sagittal.
        views_[i] = view;
        column->addWidget(view, 1);
        connect(view, &SliceView::sliceStepped, this, &SliceViews::stepSlice);
        connect(view, &SliceView::crosshairPicked, this, &SliceViews::pickCrosshair);
        connect(view, &SliceView::windowLevelDragged, this, &SliceViews::dragWindowLevel);
    }
    // Visibility starts from the layout in the default settings.
    setVisible(settings_.layout == ViewLayout::ThreeDAndSlices);
}

SliceViews::~SliceViews() = default;

SliceView* SliceViews::view(SliceOrientation orientation) const
{
    for (SliceView* view : views_)
        if (view->orientation() == orientation)
            return view;
    return nullptr;
}

void SliceViews::setVolume(vtkImageData* volume, int maxValue, double scalarScale)
{
    volume_ = slices::isSliceable(volume) ? volume : nullptr;
    if (volume_)
        volume_->GetDimensions(dimensions_);
    maxValue_ = maxValue;
    scalarScale_ = scalarScale;
    for (SliceView* view : views_)
        view->setVolume(volume_);
    SliceSettings start = settings_;
    // startAt rebuilds the settings from the new dimensions and maximum value, and the preset box
    // returns to the whole range to match.
    slices::startAt(&start, dimensions_, maxValue_);
    presets_->setCurrentIndex(0);
    apply(start);
}

void SliceViews::setSettings(const SliceSettings& settings)
{
    SliceSettings kept = settings;
    // Keeps GreyMapping's window() for this window and level rather than the incoming value.
    kept.window = slices::GreyMapping(settings.window, settings.level).window();
    slices::clampCrosshair(&kept, dimensions_);
    // Shows "custom", since incoming settings need not match any preset.
    presets_->setCurrentIndex(presets_->count() - 1);
    setViewLayout(kept.layout);
    apply(kept);
}

void SliceViews::setViewLayout(ViewLayout layout)
{
    setVisible(layout == ViewLayout::ThreeDAndSlices);
    // An unchanged layout only updates visibility and applies nothing.
    if (settings_.layout == layout)
        return;
    SliceSettings changed = settings_;
    changed.layout = layout;
    apply(changed);
}

void SliceViews::stepSlice(SliceOrientation orientation, int steps)
{
    SliceSettings moved = settings_;
    // The target slice is the current index plus the wheel steps; moveToSlice gets the dimensions
    // to work within.
    slices::moveToSlice(&moved, orientation, slices::sliceIndex(moved, orientation) + steps,
                        dimensions_);
    apply(moved);
}

void SliceViews::pickCrosshair(SliceOrientation orientation, int horizontal, int vertical)
{
    const SliceAxes axes = slices::axesOf(orientation);
    SliceSettings moved = settings_;
    moved.crosshair[axes.horizontal] = horizontal;
    moved.crosshair[axes.vertical] = vertical;
    slices::clampCrosshair(&moved, dimensions_);
    apply(moved);
}

void SliceViews::dragWindowLevel(int dx, int dy)
{
    // Example: with maxValue 4095, one pixel is about 8 sample values, so dx = 10 widens the
    // window by about 80. The window never drops below 1.
    const double perPixel = maxValue_ / kDragPixelsPerRange;
    SliceSettings changed = settings_;
    // Right widens the window; down raises the level (the picture darkens).
    changed.window = std::max(1.0, settings_.window + dx * perPixel);
    changed.level = settings_.level + dy * perPixel;
    presets_->setCurrentIndex(presets_->count() - 1);
    apply(changed);
}

void SliceViews::choosePreset(int index)
{
    const int presetCount = int(slices::ctWindowPresets().size());
    // Entries are 0 for the whole range, 1 to presetCount for the CT presets and presetCount + 1
    // for custom.
    if (index > presetCount)
        return; // "custom"
    SliceSettings changed = settings_;
    if (index <= 0) {
        slices::startAt(&changed, dimensions_, maxValue_);
        // Choosing the whole range resets only window and level: the crosshair is copied back, so
        // the slices stay where they were.
        std::copy(settings_.crosshair, settings_.crosshair + 3, changed.crosshair);
    } else {
        const auto& preset = slices::ctWindowPresets().at(std::size_t(index - 1));
        const slices::GreyMapping mapping =
            slices::mappingFor(preset, {scalarScale_, maxValue_, nullptr});
        changed.window = mapping.window();
        changed.level = mapping.level();
    }
    apply(changed);
}

void SliceViews::apply(const SliceSettings& settings)
{
    // The comparison is made before assigning. Every view still receives the settings, and each
    // view's own check decides whether to cut again.
    const bool changed = settings != settings_;
    settings_ = settings;
    for (SliceView* view : views_)
        view->setSettings(settings_);
    if (changed)
        emit settingsChanged(settings_);
}
