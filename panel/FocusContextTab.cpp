/*
 * Holds the Focus+Context record in parameters_, with changed_ marking values the view lacks.
 * Edits from the coefficient fields, the colour dialog and .fcf files land in parameters_ and set
 * changed_. apply() and sendToView() pass them on, and the context curve's own modified flag
 * counts as a change too. The focus region and the on switch skip that path and reach the view at
 * once. takeVolume() resets the record, curve and fields from a loaded volume but keeps the
 * current switch.
 */
#include "panel/FocusContextTab.h"

#include "ui_viewWidget.h"

#include "editors/FocusRegionUnits.h"
#include "editors/focusContextEditorImpl.h"
#include "panel/PanelContext.h"
#include "panel/PanelTexts.h"
#include "platform/DialogService.h"
#include "platform/FileNameExtension.h"
#include "render/view/VTKBox.h"
#include "scene/loader/LoadedVolume.h"
#include "transfer/files/FocusContextReader.h"
#include "transfer/files/FocusContextWriter.h"
#include "transfer/model/FocusContextSettings.h"

#include <vtkPiecewiseFunction.h>

#include <algorithm>
#include <iterator>
#include <memory>

using namespace velmora::panel;

namespace {

// Shared by the open and save dialogs.
const QString focusContextFilter = QStringLiteral("FocusContext-F (*.fcf)");

} // namespace

QColor FocusContextTab::contextColor() const
{
    // The components are stored from QColor's red(), green() and blue(), so they rebuild the same
    // colour.
    const int* c = parameters_.contextColor;
    return QColor(c[0], c[1], c[2]);
}

void FocusContextTab::takeVolume(const LoadedVolume& loaded)
{
    // The switch survives a new volume; everything else comes from the loaded scene.
    const bool on = parameters_.on;
    parameters_ = loaded.scene.methods.focusContext;
    parameters_.on = on;
    context_.ui.contextOTFViewer->setPoints(loaded.scene.contextCurve);
    context_.ui.contextOTFViewer->setHistogram(context_.histogram);
    // The fresh curve counts as unmodified and changed_ is cleared below. So apply() sends nothing
    // for the new volume until something is edited.
    context_.ui.contextOTFViewer->clearModified();
    showCoefficients();
    changed_ = false;
}

void FocusContextTab::showCoefficients()
{
    Ui::viewWidget& ui = context_.ui;
    const FocusContextCoefficients& k = parameters_.coefficients;
    ui.FC_transferCoefficient->setText(number(k.transferCoefficient));
    ui.FC_ksc->setText(number(k.ksc));
    ui.FC_kss->setText(number(k.kss));
    ui.FC_kse->setText(number(k.kse));
    ui.FC_redOffset->setText(number(k.reductionOffset));
    ui.FC_redFactor->setText(number(k.reductionFactor));
}

void FocusContextTab::sendContextFunctions()
{
    // The opacity curve and the colour function are both scaled to maxValue. Clearing the modified
    // flag after sending means apply() later sees only newer curve edits.
    auto opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    const float maxValue = static_cast<float>(context_.maxValue);
    context_.ui.contextOTFViewer->fillFunction(opacity, maxValue);
    context_.view.setContextFunctions(buildContextColorFunction(contextColor(), maxValue), opacity);
    context_.ui.contextOTFViewer->clearModified();
}

void FocusContextTab::sendToView()
{
    sendContextFunctions();
    context_.view.setFocusContext(parameters_);
    // The switch is read back from the view's pipeline, so the record holds the switch the view
    // actually has.
    parameters_.on = context_.view.pipeline().methods().focusContext.on;
    changed_ = false;
}

bool FocusContextTab::apply()
{
    // On failure the previous values stay in force.
    if (parameters_.on)
        readFields();
    // A curve edit alone is enough to send the whole record.
    const bool curveChanged = context_.ui.contextOTFViewer->isModified();
    if (!changed_ && !curveChanged)
        return false;
    sendToView();
    return true;
}

void FocusContextTab::setOn(bool on)
{
    parameters_.on = on;
    context_.view.setFocusContext(on);
}

void FocusContextTab::setFocusContextButtonClicked()
{
    int extent[3];
    context_.extent(extent);
    // Converts between the record's voxel indices and the editor's extent units, both for the
    // centre and for the radius.
    const velmora::FocusRegionUnits units(context_.spacing);
    FocusRegion& region = parameters_.region;
    float centre[3];
    units.centreToExtent(region.center, centre);
    VTKBox& view = context_.view;
    const std::array<float, 3> orientation = view.getOrientation();
    const std::array<double, 3> focalPoint = view.getFocalPoint();
    auto editor = std::make_unique<focusContextEditorImpl>(
        context_.dialogParent, "Renderer - Set Focus Region", extent, orientation.data(),
        focalPoint.data(), centre, units.radiusToExtent(region.radius));
    editor->exec();
    if (!editor->wasAccepted())
        return;
    FocusRegion chosen;
    units.centreToVoxels(editor->focalPoint(), chosen.center);
    chosen.radius = units.radiusToVoxels(editor->radius());
    // An unchanged region returns without touching the view.
    if (chosen == region)
        return;
    region = chosen;
    // The region reaches the view at once.
    view.setFocusRegion(region.center, region.radius);
    // A render follows at once only while F+C is on.
    if (parameters_.on)
        view.render();
}

void FocusContextTab::setFocusCentre(const int voxel[3])
{
    FocusRegion& region = parameters_.region;
    // The radius stays; only the centre moves.
    for (int axis = 0; axis < 3; ++axis)
        region.center[axis] = static_cast<float>(voxel[axis]);
    context_.view.setFocusRegion(region.center, region.radius);
    if (parameters_.on)
        context_.view.render();
}

void FocusContextTab::contextColorButtonClicked()
{
    const QColor chosen = DialogService::instance().getColor(context_.dialogParent, contextColor(),
                                                             colorChooserName());
    // An invalid colour leaves the record and changed_ as they were.
    if (chosen.isValid()) {
        parameters_.contextColor[0] = chosen.red();
        parameters_.contextColor[1] = chosen.green();
        parameters_.contextColor[2] = chosen.blue();
        changed_ = true;
    }
    // Set whether or not a colour was chosen.
    context_.renderNeeded = true;
}

bool FocusContextTab::readFields()
{
    Ui::viewWidget& ui = context_.ui;
    FocusContextCoefficients& k = parameters_.coefficients;
    // Each field pairs a line edit with its record member. All six are parsed first and written
    // only if every one parses, so the record is never half updated.
    struct Field {
        QLineEdit* edit;
        float* member;
        float value;
        bool ok;
    };
    Field fields[] = {
        {ui.FC_transferCoefficient, &k.transferCoefficient, 0.0f, false},
        {ui.FC_ksc, &k.ksc, 0.0f, false},
        {ui.FC_kss, &k.kss, 0.0f, false},
        {ui.FC_kse, &k.kse, 0.0f, false},
        {ui.FC_redOffset, &k.reductionOffset, 0.0f, false},
        {ui.FC_redFactor, &k.reductionFactor, 0.0f, false},
    };
    bool allOk = true;
    for (Field& field : fields) {
        field.value = field.edit->text().toFloat(&field.ok);
        allOk = allOk && field.ok;
    }
    if (allOk) {
        // changed_ is set only when some value differs. Retyping "1.0" where the record holds 1
        // parses to an equal float and leaves it false.
        const bool differs = std::any_of(std::begin(fields), std::end(fields),
                                         [](const Field& f) { return f.value != *f.member; });
        if (differs) {
            for (const Field& field : fields)
                *field.member = field.value;
            changed_ = true;
        }
        return true;
    }
    // Switches to the F+C page so the fields can be seen. Only the fields that failed get their
    // stored value back; valid ones keep their typed text.
    ui.tabWidget->setCurrentWidget(ui.TabPage);
    context_.warn(QStringLiteral("Focus + Context: Please fill in float Values."));
    for (const Field& field : fields) {
        if (!field.ok)
            field.edit->setText(number(*field.member));
    }
    return false;
}

bool FocusContextTab::readFile(const QString& fileName)
{
    FocusContextReader reader(fileName);
    if (!reader.read())
        return false;
    FocusContextSettings settings;
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    reader.get(function, settings);
    // A rejected curve returns before the coefficients and the colour are touched.
    if (!context_.ui.contextOTFViewer->setFunction(function, context_.maxValue))
        return false;
    parameters_.coefficients = settings.coefficients;
    parameters_.contextColor[0] = settings.contextColor.red();
    parameters_.contextColor[1] = settings.contextColor.green();
    parameters_.contextColor[2] = settings.contextColor.blue();
    showCoefficients();
    return true;
}

void FocusContextTab::loadFile()
{
    const QString fileName = DialogService::instance().getOpenFileName(
        context_.dialogParent, openCaption(), context_.focusContextFile, focusContextFilter,
        QStringLiteral("open file dialog"));
    if (fileName.isEmpty())
        return;
    if (!readFile(fileName)) {
        context_.warn(QStringLiteral("Focus + Context: Error while reading F+C-File."));
        return;
    }
    // Sends the file's curve, coefficients and colour at once. The switch is then read back from
    // the view.
    sendToView();
    // The next render action renders with them.
    changed_ = true;
}

void FocusContextTab::saveFile()
{
    // The file gets the values the fields show; a field that is not a number aborts before the
    // save dialog opens.
    if (!readFields())
        return;
    const QString answer = DialogService::instance().getSaveFileName(
        context_.dialogParent, saveCaption(), context_.focusContextFile, focusContextFilter,
        QStringLiteral("save file dialog"));
    if (answer.isEmpty())
        return;
    const QString fileName = velmora::withExtension(answer, QStringLiteral(".fcf"));
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    // Sampled against maxValue, as in sendContextFunctions(), so the file holds the curve the view
    // gets.
    context_.ui.contextOTFViewer->fillFunction(function, static_cast<float>(context_.maxValue));
    FocusContextSettings settings;
    settings.contextColor = contextColor();
    settings.coefficients = parameters_.coefficients;
    // A failed write names the file in the warning.
    if (!FocusContextWriter(fileName).write(function, settings))
        context_.warn(cannotWrite(fileName));
}
