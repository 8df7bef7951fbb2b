/*
 * The General tab's controller keeps rotation, zoom and background in its own members and reads
 * projection, jitter and sample step from the form; nothing reaches the view until apply(). pose()
 * lays these values over the pose the view's pipeline already has, and apply() hands the view only
 * what differs from it. The transfer functions live in one heap list whose address the preview
 * keeps, so new functions are assigned into that list rather than replacing it. The gradient curve
 * lives in the gradient viewer and is turned into a piecewise function over the volume's maximum
 * value whenever the view or a file needs it.
 */
#include "panel/GeneralTab.h"

#include "ui_viewWidget.h"

#include "panel/PanelContext.h"
#include "panel/PanelTexts.h"
#include "platform/DialogService.h"
#include "platform/FileNameExtension.h"
#include "render/view/VTKBox.h"
#include "scene/loader/LoadedVolume.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/GradientFunctionWriter.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "transfer/widgets/transferFunctionEditorImpl.h"

#include <vtkPiecewiseFunction.h>

#include <algorithm>
#include <cmath>

using namespace velmora::panel;

namespace {

// The dialogs' filter for gradient curve files; saving adds the extension when the user typed
// none.
const QString gradientFilter = QStringLiteral("GradientF-F (*.gof)");

// A mapper casts at most this many samples per voxel along a ray.
constexpr float kMaxSamplesPerVoxel = 1000.0f;

} // namespace

// The list is allocated once and only assigned to afterwards, so the pointer handed to the preview
// in takeVolume and openEditor stays valid for the tab's whole life.
GeneralTab::GeneralTab(PanelContext& context)
    : context_(context), transferFunctions_(std::make_unique<TransferFunctionList>())
{ }

GeneralTab::~GeneralTab()
{
    // The preview keeps a pointer to the list; it must not outlive it.
    context_.ui.TFPreview->setTransferFunctions(nullptr);
}

Pose GeneralTab::pose() const
{
    // Starting from the view's own pose carries over every field this tab does not set.
    Pose pose = context_.view.pipeline().pose();
    float step = 0.0f;
    // A refused field leaves the view's step in place, and pose() reports nothing; only
    // readSampleStep warns.
    if (fieldSampleStep(&step))
        pose.sampleStep = step;
    // The whole-degree slider angles are widened into the pose's rotation.
    std::copy(rotation_, rotation_ + 3, pose.rotation);
    pose.zoom = zoom_;
    pose.parallel = context_.ui.parallelView->isChecked();
    pose.rayStartJitter = context_.ui.rayStartJitter->isChecked();
    std::copy(background_, background_ + 3, pose.background);
    return pose;
}

// Assigning into the existing list keeps the preview's pointer valid while its contents change.
void GeneralTab::takeVolume(const LoadedVolume& loaded)
{
    *transferFunctions_ = loaded.scene.transferFunctions;
    Ui::viewWidget& ui = context_.ui;
    ui.TFPreview->setTransferFunctions(transferFunctions_.get());
    ui.TFPreview->setHistogram(context_.histogram);
    ui.TFPreview->update();
    ui.gradientViewer->setPoints(loaded.scene.gradientCurve);
    // The view gets the curve as it is now.
    ui.gradientViewer->clearModified();
}

// Slider zoom 100 stands for zoom_ 1.0, since the zoom slider counts hundredths; the background is
// not reset here.
void GeneralTab::resetControls()
{
    std::fill(rotation_, rotation_ + 3, 0);
    zoom_ = 1.0;
    Ui::viewWidget& ui = context_.ui;
    ui.xSlider->setValue(0);
    ui.ySlider->setValue(0);
    ui.zSlider->setValue(0);
    ui.zoomSlider->setValue(100);
    ui.sampleStepSize->setText(QStringLiteral("1"));
    ui.parallelView->setChecked(false);
    // Both boxes are set explicitly, because the click handlers only clear the other box when one
    // is switched on.
    ui.perspectiveView->setChecked(true);
}

void GeneralTab::followPose(const Pose& pose)
{
    Ui::viewWidget& ui = context_.ui;
    QSlider* const sliders[3] = {ui.xSlider, ui.ySlider, ui.zSlider};
    for (int axis = 0; axis < 3; ++axis)
        sliders[axis]->setValue(static_cast<int>(std::lround(pose.rotation[axis])));
    // Zoom 1.234 becomes slider position 123.
    ui.zoomSlider->setValue(static_cast<int>(std::lround(pose.zoom * 100.0)));
}

void GeneralTab::showPose(const Pose& pose)
{
    Ui::viewWidget& ui = context_.ui;
    followPose(pose);
    for (int axis = 0; axis < 3; ++axis)
        rotation_[axis] = int(std::lround(pose.rotation[axis]));
    // zoom_ is read back from the slider so it equals what the slider holds after rounding and the
    // slider's range clamp: zoom 1.234 gives 123 and then 1.23.
    zoom_ = ui.zoomSlider->value() * 0.01;
    std::copy(pose.background, pose.background + 3, background_);
    // Nine significant digits write any float so that reading it back gives the same value, so
    // fieldSampleStep takes exactly the pose's step.
    ui.sampleStepSize->setText(QString::number(double(pose.sampleStep), 'g', 9));
    ui.parallelView->setChecked(pose.parallel);
    ui.perspectiveView->setChecked(!pose.parallel);
    ui.rayStartJitter->setChecked(pose.rayStartJitter);
}

void GeneralTab::rotationChanged(int axis, int value)
{
    // Before a volume is loaded, slider moves never reach the pose.
    if (context_.volumeLoaded)
        rotation_[axis] = value;
}

void GeneralTab::zoomChanged(int value)
{
    if (context_.volumeLoaded)
        zoom_ = value * 0.01;
}

void GeneralTab::parallelViewClicked(bool on)
{
    // Switching one projection on clears the other. Switching it off checks nothing, so both can
    // end up off, and pose() then reads only parallelView.
    if (on)
        context_.ui.perspectiveView->setChecked(false);
}

void GeneralTab::perspectiveViewClicked(bool on)
{
    if (on)
        context_.ui.parallelView->setChecked(false);
}

void GeneralTab::backgroundColorButtonClicked()
{
    // Channels in [0,1) are scaled by 256, so 0.5 becomes 128 and comes back as 128/256 = 0.5.
    const QColor initial(static_cast<int>(background_[0] * 256),
                         static_cast<int>(background_[1] * 256),
                         static_cast<int>(background_[2] * 256));
    const QColor chosen =
        DialogService::instance().getColor(context_.dialogParent, initial, colorChooserName());
    // An invalid color leaves the background as it was.
    if (!chosen.isValid())
        return;
    const float toUnit = 1.0f / 256.0f;
    background_[0] = chosen.red() * toUnit;
    background_[1] = chosen.green() * toUnit;
    background_[2] = chosen.blue() * toUnit;
}

float GeneralTab::finestSampleStep() const
{
    const float* spacing = context_.spacing;
    // For spacing {0.5, 1, 2} the finest step is 0.5 / 1000 = 0.0005.
    return *std::min_element(spacing, spacing + 3) / kMaxSamplesPerVoxel;
}

bool GeneralTab::fieldSampleStep(float* step) const
{
    bool ok = false;
    *step = context_.ui.sampleStepSize->text().toFloat(&ok);
    // NaN and infinity are refused. An empty or non-numeric text gives ok false. *step is written
    // even when refused, so callers must check the result.
    return ok && std::isfinite(*step) && *step >= finestSampleStep();
}

float GeneralTab::readSampleStep()
{
    Ui::viewWidget& ui = context_.ui;
    const float current = context_.view.pipeline().pose().sampleStep;
    float step = 0.0f;
    if (fieldSampleStep(&step))
        return step;
    // The text is parsed again only to choose which message to show.
    bool ok = false;
    ui.sampleStepSize->text().toFloat(&ok);
    const float finest = finestSampleStep();
    // Switches to the form's `tab` page so the warning appears beside the field it names.
    ui.tabWidget->setCurrentWidget(ui.tab);
    if (!ok)
        context_.warn(QStringLiteral("Sample Step Size is no Float Value."));
    else
        context_.warn(QStringLiteral("Sample Step Size must be at least %1 (a thousandth of the "
                                     "smallest voxel spacing): more samples per voxel cast "
                                     "nothing. The step stays %2.")
                          .arg(number(finest), number(current)));
    // The field is rewritten with the step the view keeps, so the next apply accepts it.
    ui.sampleStepSize->setText(number(current));
    return current;
}

vtkSmartPointer<vtkPiecewiseFunction> GeneralTab::gradientFunction() const
{
    // One axis end for the curve everywhere (open, render, load, save): the
    // volume's maximum value, so the curve means the same at every hand-over.
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    context_.ui.gradientViewer->fillFunction(function, static_cast<float>(context_.maxValue));
    return function;
}

// Both checks always run, so one call can send the curve and the pose together.
bool GeneralTab::apply()
{
    VTKBox& view = context_.view;
    Pose next = pose();
    // Replaces the step pose() chose; readSampleStep gives the same value but also warns and
    // restores the field when it refuses.
    next.sampleStep = readSampleStep();
    bool changed = false;
    if (context_.ui.gradientViewer->isModified()) {
        view.setGradientOpacity(gradientFunction());
        // Clearing the mark stops the next apply from sending the same curve again.
        context_.ui.gradientViewer->clearModified();
        changed = true;
    }
    if (next != view.pipeline().pose()) {
        view.setPose(next);
        changed = true;
    }
    return changed;
}

void GeneralTab::openEditor()
{
    // Without a volume there is no histogram or axis for the editor to work on.
    if (!context_.volumeLoaded) {
        context_.warn(
            QStringLiteral("Could not open Transfer Function Editor.\n No File was loaded."));
        return;
    }
    auto editor = std::make_unique<transferFunctionEditorImpl>(
        context_.dialogParent, "editor", context_.histogram, *transferFunctions_);
    editor->setVolumeAxis(context_.scalarScale, context_.maxValue);
    // The editor runs modally; nothing changes unless it is accepted.
    editor->exec();
    if (!editor->wasAccepted())
        return;
    *transferFunctions_ = editor->transferFunctions();
    // A preset comes with its gradient curve.
    if (editor->presetGradientCurve()) {
        context_.ui.gradientViewer->setPoints(*editor->presetGradientCurve());
        // The preset's curve reaches the view at once, without waiting for Render.
        context_.view.setGradientOpacity(gradientFunction());
    }
    // The preview is given the same list again and repainted, so it shows the new contents.
    context_.ui.TFPreview->setTransferFunctions(transferFunctions_.get());
    context_.ui.TFPreview->update();
    // The view receives color and opacity functions built from the new list, scaled by the
    // volume's scalarScale.
    context_.view.repaintTransferFunction(
        buildColorTransferFunction(*transferFunctions_, context_.scalarScale),
        buildOpacityFunction(*transferFunctions_, context_.scalarScale));
}

void GeneralTab::loadGradientFile()
{
    const QString fileName = DialogService::instance().getOpenFileName(
        context_.dialogParent, openCaption(), context_.gradientFunctionFile, gradientFilter,
        QStringLiteral("open file dialog"));
    // An empty name means the dialog was left without a file.
    if (fileName.isEmpty())
        return;
    GradientFunctionReader reader(fileName);
    // A read failure or a function the viewer refuses leaves both the curve and the view
    // unchanged.
    if (!reader.read()
        || !context_.ui.gradientViewer->setFunction(reader.function(), context_.maxValue)) {
        context_.warn(QStringLiteral("General: Error while reading GradientO-File."));
        return;
    }
    // The curve stays marked modified, so the next render action hands it over again.
    context_.view.setGradientOpacity(gradientFunction());
}

void GeneralTab::saveGradientFile()
{
    const QString answer = DialogService::instance().getSaveFileName(
        context_.dialogParent, saveCaption(), context_.gradientFunctionFile, gradientFilter,
        QStringLiteral("save file dialog"));
    if (answer.isEmpty())
        return;
    // A name the user typed without the extension gets it added.
    const QString fileName = velmora::withExtension(answer, QStringLiteral(".gof"));
    if (!GradientFunctionWriter(fileName).write(gradientFunction()))
        context_.warn(cannotWrite(fileName));
}
