#include "panel/viewWidgetImpl.h"

#include "ui_viewWidget.h"

#include "animation/editors/DOFAnimationEditorImpl.h"
#include "animation/editors/DithAnimationEditorImpl.h"
#include "animation/editors/FCAnimationEditorImpl.h"
#include "animation/editors/MLAnimationEditorImpl.h"
#include "core/MagicLampDirection.h"
#include "editors/MLDirectionEditorImpl.h"
#include "editors/focalEditorImpl.h"
#include "editors/focusContextEditorImpl.h"
#include "panel/FocusRegionUnits.h"
#include "platform/DialogService.h"
#include "platform/FileNameExtension.h"
#include "render/view/VTKBox.h"
#include "transfer/files/FocusContextReader.h"
#include "transfer/files/FocusContextWriter.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/GradientFunctionWriter.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "transfer/model/TransferFunctionList.h"
#include "transfer/widgets/transferFunctionEditorImpl.h"
#include "volume/RawVolumeReader.h"
#include "volume/VolumeFileName.h"
#include "volume/VolumeFormat.h"
#include "volume/VolumeOpener.h"
#include "volume/dialog/DimDialog.h"

#include <QFileInfo>
#include <QProgressBar>

#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace {

const QString rendererCaption = QStringLiteral("Velmora - Renderer");
const QString colorChooserName = QStringLiteral("Velmora - Color Chooser");
const QString openCaption = QStringLiteral("Choose a file to Open");
const QString saveCaption = QStringLiteral("Choose a filename to save under");
const QString gradientFilter = QStringLiteral("GradientF-F (*.gof)");
const QString focusContextFilter = QStringLiteral("FocusContext-F (*.fcf)");

// Slider read-outs: the factors are single-precision constants.
constexpr float hundredth = 0.01f;
constexpr float tenth = 0.1f;

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

QString degrees(int value)
{
    return QString::number(value) + QChar(0x00B0);
}

// The five check boxes of one method, one per tab.
std::array<QCheckBox*, 5> methodBoxes(const Ui::viewWidget& ui, const char* prefix)
{
    const QString p = QString::fromLatin1(prefix);
    if (p == QLatin1String("DOF_"))
        return {ui.DOF_General, ui.DOF_DOF, ui.DOF_FC, ui.DOF_Dithering, ui.DOF_ML};
    if (p == QLatin1String("FC_"))
        return {ui.FC_General, ui.FC_DOF, ui.FC_FC, ui.FC_Dithering, ui.FC_ML};
    if (p == QLatin1String("Dith_"))
        return {ui.Dith_General, ui.Dith_DOF, ui.Dith_FC, ui.Dith_Dithering, ui.Dith_ML};
    return {ui.ML_General, ui.ML_DOF, ui.ML_FC, ui.ML_Dithering, ui.ML_ML};
}

QString cannotWrite(const QString& fileName)
{
    return QStringLiteral("Could not write the file \"%1\". Check the folder and its permissions.")
        .arg(fileName);
}

// What the dimensions need against what a raw file holds, said after
// "Wrong File Dimensions.". `given`: the dialog's dimensions, else the name's.
QString rawSizesText(const QString& fileName, const int* given)
{
    int dimensions[3] = {0, 0, 0};
    if (given)
        std::copy(given, given + 3, dimensions);
    else
        VolumeFileName(fileName).getDimensions(dimensions);
    const QString held = QStringLiteral("the file holds %1 bytes.").arg(QFileInfo(fileName).size());
    const QString volume = QStringLiteral("%1 x %2 x %3 samples")
                               .arg(dimensions[0])
                               .arg(dimensions[1])
                               .arg(dimensions[2]);
    const std::int64_t samples = RawVolumeReader::sampleCount(dimensions);
    if (samples < 0)
        return QStringLiteral("\n%1 describe no volume (each must be at least 1); %2")
            .arg(volume, held);
    if (RawVolumeReader::isEightBit(fileName))
        return QStringLiteral("\n%1 of 8 bits need %2 bytes; %3")
            .arg(volume)
            .arg(samples)
            .arg(held);
    return QStringLiteral("\n%1 of 16 bits need %2 bytes (%3 with a 6-byte header); %4")
        .arg(volume)
        .arg(2 * samples)
        .arg(2 * samples + 6)
        .arg(held);
}

} // namespace

viewWidgetImpl::viewWidgetImpl(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : viewWidget(parent, name, flags)
{
    ui->openEditorButton->setEnabled(false);
    renewValues();
    setControlsEnabled(false);

    // Beside the status text, shown only while a film or a depth-of-field
    // render runs.
    renderProgress = new QProgressBar(ui->groupBox5);
    renderProgress->setObjectName(QStringLiteral("renderProgress"));
    renderProgress->setGeometry(700, 18, 160, 20);
    renderProgress->hide();
    connect(ui->VTKview, &VTKBox::setRenderProgress, this, &viewWidgetImpl::setRenderProgress);
}

viewWidgetImpl::~viewWidgetImpl()
{
    // The preview keeps a pointer to the list; it must not outlive it.
    ui->TFPreview->setTransferFunctions(nullptr);
    delete transferFunctions;
}

VTKBox* viewWidgetImpl::view() const
{
    return ui->VTKview;
}

void viewWidgetImpl::warn(const QString& text)
{
    DialogService::instance().warning(this, rendererCaption, text);
}

// ---------------------------------------------------------------- status

void viewWidgetImpl::setRenderStatus(QString text)
{
    ui->renderStatus->setText(text);
    ui->renderStatus->repaint();
}

void viewWidgetImpl::setRenderProgress(int done, int total)
{
    renderProgress->setVisible(total > 0);
    if (total > 0) {
        renderProgress->setRange(0, total);
        renderProgress->setValue(done);
    }
    renderProgress->repaint();
}

void viewWidgetImpl::setFileStatus(QString text)
{
    ui->fileStatus->setText(text);
    ui->fileStatus->repaint();
}

void viewWidgetImpl::renewValues()
{
    const std::pair<QLineEdit*, QString> boxes[] = {
        {ui->xRotLabel, degrees(ui->xSlider->value())},
        {ui->yRotLabel, degrees(ui->ySlider->value())},
        {ui->zRotLabel, degrees(ui->zSlider->value())},
        {ui->zoomLabel, number(ui->zoomSlider->value() * hundredth)},
        {ui->lenseLabel, number(ui->lenseSlider->value() * tenth)},
        {ui->samplePointsLabel, QString::number(ui->samplePointsSlider->value())},
        {ui->Dith_distanceLabel, number(ui->Dith_distanceSlider->value() * hundredth)},
        {ui->Dith_sizeLabel, number(ui->Dith_sizeSlider->value() * hundredth)},
        {ui->ML_angleDiffLabel, QString::number(ui->ML_angleDiffSlider->value())},
        {ui->ML_transferFLabel, number(ui->ML_transferFSlider->value() * hundredth)},
    };
    for (const auto& [box, text] : boxes) {
        box->setText(text);
        box->repaint();
    }
}

void viewWidgetImpl::setControlsEnabled(bool on)
{
    QWidget* const controls[] = {
        ui->backgroundColorButton,
        ui->setFocusButton,
        ui->DOFAnimationButton,
        ui->FCAnimationButton,
        ui->renderButtonGeneral,
        ui->renderButtonDOF,
        ui->setFocusContextButton,
        ui->renderButtonFC,
        ui->loadGFButton,
        ui->saveGFButton,
        ui->loadFCButton,
        ui->saveFCButton,
        ui->contextColorButton,
        ui->perspectiveView,
        ui->parallelView,
        ui->sampleStepSize,
        ui->FC_transferCoefficient,
        ui->FC_ksc,
        ui->FC_kss,
        ui->FC_kse,
        ui->FC_redOffset,
        ui->FC_redFactor,
        ui->lenseSlider,
        ui->samplePointsSlider,
        ui->randomSamplePoints,
        ui->contextOTFViewer,
        ui->gradientViewer,
        ui->Dith_distanceSlider,
        ui->Dith_sizeSlider,
        ui->Dith_context,
        ui->Dith_structure,
        ui->Dith_second_row,
        ui->Dith_second_row_structure,
        ui->renderButtonDith,
        ui->renderButtonML,
        ui->DithAnimationButton,
        ui->MLAnimationButton,
        ui->ML_directionButton,
        ui->ML_angleDiffSlider,
        ui->ML_transferFSlider,
        ui->ML_backsideCB,
    };
    for (QWidget* control : controls)
        control->setEnabled(on);
}

// ---------------------------------------------------------------- opening

void viewWidgetImpl::openFile()
{
    // Raw volumes first, as always; then every format the opener reads, and
    // all files for DICOM files without an extension (any file of a series
    // opens the whole series of its folder).
    const QString filter = QStringLiteral("Volume (*.dat *.raw);;%1;;All files (*)")
                               .arg(velmora::volumeformat::fileDialogFilter());
    const QString fileName = DialogService::instance().getOpenFileName(
        this, QStringLiteral("File Open"), QString(), filter, QStringLiteral("file open"));
    if (!fileName.isEmpty())
        openVolume(fileName);
}

bool viewWidgetImpl::openVolume(const QString& fileName)
{
    int givenDimensions[3] = {0, 0, 0};
    const bool askFirst = VolumeOpener::needsDimensions(fileName);
    OpenedVolume opened;
    for (;;) {
        if (askFirst && !askDimensions(givenDimensions))
            return false;
        QString message;
        const VolumeOpener::Error error =
            VolumeOpener::open(fileName, &opened, &message, askFirst ? givenDimensions : nullptr);
        if (error == VolumeOpener::NoError)
            break;
        if (error == VolumeOpener::WrongDimensions)
            message += rawSizesText(fileName, askFirst ? givenDimensions : nullptr);
        // Nothing of the open volume has changed yet: it stays as it was.
        warn(message);
        // Dimensions typed in the dialog: back to it, with what was typed.
        if (!askFirst || error != VolumeOpener::WrongDimensions)
            return false;
    }
    const double* imageSpacing = opened.image->GetSpacing();
    for (int axis = 0; axis < 3; ++axis) {
        dimensions[axis] = opened.image->GetDimensions()[axis];
        spacing[axis] = static_cast<float>(imageSpacing[axis]);
        focusCenter[axis] = static_cast<float>(dimensions[axis] / 2);
    }
    maxValue = opened.maxValue;
    focusRadius = static_cast<float>(dimensions[0] / 4);

    loadCompanions(opened);
    scalarScale = opened.scalarScale;
    std::copy(opened.histogram, opened.histogram + 256, histogram);
    if (!loadVolume(opened.image))
        return false;
    // Save Image must never replace the volume or a companion.
    QStringList inputs = {fileName};
    for (const QString& companion : {transferFunctionFile, gradientFunctionFile, focusContextFile})
        inputs << companion << VolumeFileName::locateCompanion(companion);
    view()->setInputFiles(inputs);
    setFileStatus(opened.shownName + QStringLiteral(" loaded"));
    emit volumeOpened(opened.shownName);
    return true;
}

bool viewWidgetImpl::askDimensions(int result[3])
{
    auto dialog = std::make_unique<DimDialog>(this, "set File-Dimension", true);
    if (result[0] != 0 || result[1] != 0 || result[2] != 0)
        dialog->setDimensions(result);
    dialog->exec();
    // Cancel is the user's own choice: nothing to report.
    if (!dialog->isAccepted())
        return false;
    dialog->getDimensions(result);
    return true;
}

void viewWidgetImpl::loadCompanions(const OpenedVolume& volume)
{
    transferFunctionFile = volume.transferFunctionFile();
    gradientFunctionFile = volume.gradientFile();
    focusContextFile = volume.focusContextFile();
    loadTransferFunctions(VolumeFileName::locateCompanion(transferFunctionFile));
    loadGradientFunction(VolumeFileName::locateCompanion(gradientFunctionFile));
    loadFocusContextSettings(VolumeFileName::locateCompanion(focusContextFile));
}

void viewWidgetImpl::loadTransferFunctions(const QString& fileName)
{
    auto* list = new TransferFunctionList;
    TransferFunctionReader reader(fileName);
    if (reader.read()) {
        *list = reader.list();
    } else {
        DialogService::instance().information(
            this, rendererCaption, QStringLiteral("Could not load Transfer Function File."));
    }
    ui->TFPreview->setTransferFunctions(list);
    delete transferFunctions;
    transferFunctions = list;
}

void viewWidgetImpl::loadGradientFunction(const QString& fileName)
{
    GradientFunctionReader reader(fileName);
    if (!reader.read() || !ui->gradientViewer->setFunction(reader.function(), maxValue))
        ui->gradientViewer->reset();
    // loadVolume hands the curve over as it is now.
    ui->gradientViewer->clearModified();
}

bool viewWidgetImpl::readFocusContextFile(const QString& fileName)
{
    FocusContextReader reader(fileName);
    if (!reader.read())
        return false;
    FocusContextSettings settings;
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    reader.get(function, settings);
    if (!ui->contextOTFViewer->setFunction(function, maxValue))
        return false;
    setFocusContextValues(settings);
    return true;
}

void viewWidgetImpl::loadFocusContextSettings(const QString& fileName)
{
    if (!readFocusContextFile(fileName)) {
        ui->contextOTFViewer->reset();
        setFocusContextValues(FocusContextSettings());
    }
    ui->contextOTFViewer->clearModified();
}

void viewWidgetImpl::setFocusContextValues(const FocusContextSettings& settings)
{
    focusContext = settings;
    ui->FC_transferCoefficient->setText(number(focusContext.transferCoefficient));
    ui->FC_ksc->setText(number(focusContext.ksc));
    ui->FC_kss->setText(number(focusContext.kss));
    ui->FC_kse->setText(number(focusContext.kse));
    ui->FC_redOffset->setText(number(focusContext.reductionOffset));
    ui->FC_redFactor->setText(number(focusContext.reductionFactor));
}

bool viewWidgetImpl::loadVolume(vtkImageData* image)
{
    const QString shownFile = ui->fileStatus->text();
    setRenderStatus(QStringLiteral("Loading File"));
    setFileStatus(QStringLiteral("... Loading"));
    setControlsEnabled(true);
    resetControls();

    VTKBox* box = view();
    QString refusal;
    if (!box->setVolume(image, buildColorTransferFunction(*transferFunctions, scalarScale),
                        buildOpacityFunction(*transferFunctions, scalarScale), &refusal)) {
        setRenderStatus(QString());
        setFileStatus(shownFile);
        warn(refusal);
        return false;
    }
    box->setGradientOpacity(gradientFunction());

    ui->TFPreview->setHistogram(histogram);
    ui->TFPreview->setTransferFunctions(transferFunctions);
    ui->TFPreview->update();
    ui->contextOTFViewer->setHistogram(histogram);
    ui->openEditorButton->setEnabled(true);

    sendFocusContextSettings();
    sendFocusRegion();
    box->setDitheringSettings(1.0f, 1.0f, true, true, true, false);
    // The depth-of-field settings start where their sliders stand.
    box->setLenseThickness(ui->lenseSlider->value() * tenth);
    box->setSamplePoints(ui->samplePointsSlider->value());
    box->render();
    volumeLoaded = true;
    return true;
}

void viewWidgetImpl::resetControls()
{
    std::fill(pendingRotation, pendingRotation + 3, 0);
    std::fill(appliedRotation, appliedRotation + 3, 0);
    appliedZoom = pendingZoom = 1.0;
    parallelProjection = false;
    perspectiveProjection = true;
    sampleDistance = 1.0f;
    ditherDistance = ditherSize = 1.0f;
    ditherContext = ditherStructure = ditherSecondRow = true;
    ditherSecondRowStructure = false;
    lampDirection[0] = lampDirection[1] = 0.0f;
    lampDirection[2] = 1.0f;
    angleDifference = 15.0f;
    transferFactor = 0.0f;
    backside = false;
    uprightAngle = sideAngle = 0;
    renderNeeded = focusContextChanged = ditheringChanged = magicLampChanged = false;

    ui->xSlider->setValue(0);
    ui->ySlider->setValue(0);
    ui->zSlider->setValue(0);
    ui->zoomSlider->setValue(100);
    ui->sampleStepSize->setText(QStringLiteral("1"));
    ui->parallelView->setChecked(false);
    ui->perspectiveView->setChecked(true);
    setFC(false);
    setDOF(false);

    ui->Dith_distanceSlider->setValue(100);
    ui->Dith_sizeSlider->setValue(100);
    ui->Dith_context->setChecked(true);
    ui->Dith_structure->setChecked(true);
    ui->Dith_second_row->setChecked(true);
    ui->Dith_second_row_structure->setChecked(false);
    ui->Dith_second_row_structure->setEnabled(true);
    ui->ML_angleDiffSlider->setValue(15);
    ui->ML_transferFSlider->setValue(0);
    ui->ML_backsideCB->setChecked(false);
    for (const char* method : {"DOF_", "FC_", "Dith_", "ML_"})
        setMethodBoxes(method, false);
    renewValues();
}

// ---------------------------------------------------------------- General tab

void viewWidgetImpl::parallelViewClicked(bool on)
{
    if (on)
        ui->perspectiveView->setChecked(false);
}

void viewWidgetImpl::perspectiveViewClicked(bool on)
{
    if (on)
        ui->parallelView->setChecked(false);
}

void viewWidgetImpl::setRotation(int axis, int value)
{
    renewValues();
    if (volumeLoaded)
        pendingRotation[axis] = value;
}

void viewWidgetImpl::xRotationChanged(int value)
{
    setRotation(0, value);
}

void viewWidgetImpl::yRotationChanged(int value)
{
    setRotation(1, value);
}

void viewWidgetImpl::zRotationChanged(int value)
{
    setRotation(2, value);
}

void viewWidgetImpl::zoomChanged(int value)
{
    renewValues();
    if (volumeLoaded)
        pendingZoom = value * 0.01;
}

void viewWidgetImpl::backgroundColorButtonClicked()
{
    const QColor initial(static_cast<int>(background[0] * 256),
                         static_cast<int>(background[1] * 256),
                         static_cast<int>(background[2] * 256));
    const QColor chosen = DialogService::instance().getColor(this, initial, colorChooserName);
    if (!chosen.isValid())
        return;
    const float toUnit = 1.0f / 256.0f;
    background[0] = chosen.red() * toUnit;
    background[1] = chosen.green() * toUnit;
    background[2] = chosen.blue() * toUnit;
    backgroundChanged = true;
}

// ---------------------------------------------------------------- render action

void viewWidgetImpl::renderButtonClicked()
{
    bool changed = applyProjection(readSampleStep());
    changed = applyGradientOpacity() || changed;
    changed = applyBackground() || changed;
    changed = applyRotationAndZoom() || changed;
    if (focusContextOn)
        changed = applyFocusContext() || changed;
    if (ditheringOn)
        changed = applyDithering() || changed;
    if (magicLampOn)
        changed = applyMagicLamp() || changed;

    if (depthOfFieldOn) {
        view()->renderDepthOfField(ui->randomSamplePoints->isChecked());
    } else if (changed) {
        view()->render();
    } else if (renderNeeded) {
        view()->render();
        renderNeeded = false;
    }
}

float viewWidgetImpl::readSampleStep()
{
    bool ok = false;
    const float step = ui->sampleStepSize->text().toFloat(&ok);
    // A step that is not a positive finite number would cast no samples at all.
    if (ok && step > 0.0f && std::isfinite(step))
        return step;
    ui->tabWidget->setCurrentWidget(ui->tab);
    warn(QStringLiteral("Sample Step Size is no Float Value."));
    ui->sampleStepSize->setText(number(sampleDistance));
    return sampleDistance;
}

bool viewWidgetImpl::applyProjection(float sampleStep)
{
    const bool perspective = ui->perspectiveView->isChecked();
    const bool parallel = ui->parallelView->isChecked();
    if (perspective == perspectiveProjection && parallel == parallelProjection
        && sampleStep == sampleDistance)
        return false;
    perspectiveProjection = perspective;
    parallelProjection = parallel;
    sampleDistance = sampleStep;
    view()->setView(0, 0, 0, appliedZoom, sampleDistance, parallelProjection);
    return true;
}

vtkSmartPointer<vtkPiecewiseFunction> viewWidgetImpl::gradientFunction() const
{
    // One axis end for the curve everywhere (open, render, load, save): the
    // volume's maximum value, so the curve means the same at every hand-over.
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    ui->gradientViewer->fillFunction(function, static_cast<float>(maxValue));
    return function;
}

bool viewWidgetImpl::applyGradientOpacity()
{
    if (!ui->gradientViewer->isModified())
        return false;
    view()->setGradientOpacity(gradientFunction());
    ui->gradientViewer->clearModified();
    return true;
}

bool viewWidgetImpl::applyBackground()
{
    if (!backgroundChanged)
        return false;
    view()->setBackground(background[0], background[1], background[2]);
    backgroundChanged = false;
    return true;
}

bool viewWidgetImpl::applyRotationAndZoom()
{
    if (std::equal(pendingRotation, pendingRotation + 3, appliedRotation)
        && pendingZoom == appliedZoom)
        return false;
    view()->setView(
        pendingRotation[0] - appliedRotation[0], pendingRotation[1] - appliedRotation[1],
        pendingRotation[2] - appliedRotation[2], pendingZoom, sampleDistance, parallelProjection);
    std::copy(pendingRotation, pendingRotation + 3, appliedRotation);
    appliedZoom = pendingZoom;
    return true;
}

bool viewWidgetImpl::applyFocusContext()
{
    readFocusContextFields(); // on failure the previous values stay in force
    if (!focusContextChanged && !ui->contextOTFViewer->isModified())
        return false;
    sendFocusContextSettings();
    focusContextChanged = false;
    ui->contextOTFViewer->clearModified();
    return true;
}

bool viewWidgetImpl::applyDithering()
{
    const bool secondRowStructureEnabled = ui->Dith_second_row_structure->isEnabled();
    const bool secondRowStructureChecked = ui->Dith_second_row_structure->isChecked();
    if (!ditheringChanged && ui->Dith_context->isChecked() == ditherContext
        && ui->Dith_structure->isChecked() == ditherStructure
        && ui->Dith_second_row->isChecked() == ditherSecondRow
        && !(secondRowStructureEnabled && secondRowStructureChecked != ditherSecondRowStructure))
        return false;
    ditheringChanged = false;
    ditherContext = ui->Dith_context->isChecked();
    ditherStructure = ui->Dith_structure->isChecked();
    ditherSecondRow = ui->Dith_second_row->isChecked();
    bool fourthSwitch = false;
    if (secondRowStructureEnabled) {
        fourthSwitch = secondRowStructureChecked;
        ditherSecondRowStructure = fourthSwitch;
    }
    view()->setDitheringSettings(ditherDistance, ditherSize, ditherContext, ditherStructure,
                                 ditherSecondRow, fourthSwitch);
    return true;
}

bool viewWidgetImpl::applyMagicLamp()
{
    if (!magicLampChanged && ui->ML_backsideCB->isChecked() == backside)
        return false;
    magicLampChanged = false;
    backside = ui->ML_backsideCB->isChecked();
    view()->setMagicLampSettings(lampDirection, angleDifference, transferFactor, backside);
    return true;
}

// ---------------------------------------------------------------- saving the image

void viewWidgetImpl::saveImage()
{
    if (!volumeLoaded) {
        warn(QStringLiteral("No Image to save."));
        return;
    }
    const QString answer = DialogService::instance().getSaveFileName(
        this, QStringLiteral("Save Image"), QString(), QStringLiteral("TIFF Image File (*.tif)"),
        QStringLiteral("save image dialog"));
    if (answer.isEmpty())
        return;
    QString error;
    if (!view()->saveImage(velmora::withExtension(answer, QStringLiteral(".tif")), depthOfFieldOn,
                           ui->randomSamplePoints->isChecked(), &error))
        warn(error);
}

// ---------------------------------------------------------------- transfer functions

void viewWidgetImpl::openEditor()
{
    if (!volumeLoaded) {
        warn(QStringLiteral("Could not open Transfer Function Editor.\n No File was loaded."));
        return;
    }
    auto editor =
        std::make_unique<transferFunctionEditorImpl>(this, "editor", histogram, *transferFunctions);
    editor->exec();
    if (!editor->wasAccepted())
        return;
    *transferFunctions = editor->transferFunctions();
    ui->TFPreview->setTransferFunctions(transferFunctions);
    ui->TFPreview->update();
    view()->repaintTransferFunction(buildColorTransferFunction(*transferFunctions, scalarScale),
                                    buildOpacityFunction(*transferFunctions, scalarScale));
}

// ---------------------------------------------------------------- method switches

void viewWidgetImpl::setMethodBoxes(const char* prefix, bool on)
{
    // A box already in that state emits nothing, so the method's slot runs
    // at most once more per box that changes.
    for (QCheckBox* box : methodBoxes(*ui, prefix))
        box->setChecked(on);
}

void viewWidgetImpl::setDOF(bool on)
{
    setMethodBoxes("DOF_", on);
    depthOfFieldOn = on;
    renderNeeded = true;
}

void viewWidgetImpl::setFC(bool on)
{
    setMethodBoxes("FC_", on);
    focusContextOn = on;
    view()->setFocusContext(on);
    renderNeeded = true;
}

void viewWidgetImpl::setDith(bool on)
{
    setMethodBoxes("Dith_", on);
    ditheringOn = on;
    view()->setDithering(on);
    renderNeeded = true;
}

void viewWidgetImpl::setML(bool on)
{
    setMethodBoxes("ML_", on);
    magicLampOn = on;
    view()->setMagicLamp(on);
    renderNeeded = true;
}

// ---------------------------------------------------------------- DOF tab

void viewWidgetImpl::lenseSliderChanged(int value)
{
    renewValues();
    view()->setLenseThickness(value * tenth);
}

void viewWidgetImpl::samplePointsSliderChanged(int value)
{
    renewValues();
    view()->setSamplePoints(value);
}

void viewWidgetImpl::getExtent(int extent[3]) const
{
    for (int axis = 0; axis < 3; ++axis)
        extent[axis] = static_cast<int>(dimensions[axis] * spacing[axis]);
}

void viewWidgetImpl::setFocusButtonPressed()
{
    int extent[3];
    getExtent(extent);
    const std::unique_ptr<float[]> orientation(view()->getOrientation());
    const std::unique_ptr<double[]> focalPoint(view()->getFocalPoint());
    auto editor = std::make_unique<focalEditorImpl>(this, "Renderer - Set Focal Point", extent,
                                                    orientation.get(), focalPoint.get());
    editor->exec();
    if (editor->wasAccepted()) {
        const double* point = editor->focalPoint();
        view()->setFocalPoint(point[0], point[1], point[2]);
    }
}

// ---------------------------------------------------------------- F + C tab

void viewWidgetImpl::sendFocusContextSettings()
{
    auto opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    ui->contextOTFViewer->fillFunction(opacity, static_cast<float>(maxValue));
    view()->setFocusContextSettings(buildContextColorFunction(focusContext.contextColor, maxValue),
                                    opacity, focusContext.transferCoefficient, focusContext.ksc,
                                    focusContext.kss, focusContext.kse,
                                    focusContext.reductionOffset, focusContext.reductionFactor);
}

void viewWidgetImpl::sendFocusRegion()
{
    view()->setFocusRegion(focusCenter, focusRadius);
}

void viewWidgetImpl::setFocusContextButtonClicked()
{
    int extent[3];
    getExtent(extent);
    const velmora::FocusRegionUnits units(spacing);
    float centre[3];
    units.centreToExtent(focusCenter, centre);
    const std::unique_ptr<float[]> orientation(view()->getOrientation());
    const std::unique_ptr<double[]> focalPoint(view()->getFocalPoint());
    auto editor = std::make_unique<focusContextEditorImpl>(
        this, "Renderer - Set Focus Region", extent, orientation.get(), focalPoint.get(), centre,
        units.radiusToExtent(focusRadius));
    editor->exec();
    if (!editor->wasAccepted())
        return;
    float newCentre[3];
    units.centreToVoxels(editor->focalPoint(), newCentre);
    const float newRadius = units.radiusToVoxels(editor->radius());
    if (std::equal(newCentre, newCentre + 3, focusCenter) && newRadius == focusRadius)
        return;
    std::copy(newCentre, newCentre + 3, focusCenter);
    focusRadius = newRadius;
    sendFocusRegion();
    if (focusContextOn)
        view()->render();
}

void viewWidgetImpl::contextColorButtonClicked()
{
    const QColor chosen =
        DialogService::instance().getColor(this, focusContext.contextColor, colorChooserName);
    if (chosen.isValid()) {
        focusContext.contextColor = chosen;
        focusContextChanged = true;
    }
    renderNeeded = true;
}

bool viewWidgetImpl::readFocusContextFields()
{
    struct Field {
        QLineEdit* edit;
        float* member;
        float value;
        bool ok;
    };
    Field fields[] = {
        {ui->FC_transferCoefficient, &focusContext.transferCoefficient, 0.0f, false},
        {ui->FC_ksc, &focusContext.ksc, 0.0f, false},
        {ui->FC_kss, &focusContext.kss, 0.0f, false},
        {ui->FC_kse, &focusContext.kse, 0.0f, false},
        {ui->FC_redOffset, &focusContext.reductionOffset, 0.0f, false},
        {ui->FC_redFactor, &focusContext.reductionFactor, 0.0f, false},
    };
    bool allOk = true;
    for (Field& field : fields) {
        field.value = field.edit->text().toFloat(&field.ok);
        allOk = allOk && field.ok;
    }
    if (allOk) {
        const bool differs = std::any_of(std::begin(fields), std::end(fields),
                                         [](const Field& f) { return f.value != *f.member; });
        if (differs) {
            for (const Field& field : fields)
                *field.member = field.value;
            focusContextChanged = true;
        }
        return true;
    }
    ui->tabWidget->setCurrentWidget(ui->TabPage);
    warn(QStringLiteral("Focus + Context: Please fill in float Values."));
    for (const Field& field : fields) {
        if (!field.ok)
            field.edit->setText(number(*field.member));
    }
    return false;
}

void viewWidgetImpl::loadFCButtonClicked()
{
    const QString fileName = DialogService::instance().getOpenFileName(
        this, openCaption, focusContextFile, focusContextFilter,
        QStringLiteral("open file dialog"));
    if (fileName.isEmpty())
        return;
    if (!readFocusContextFile(fileName)) {
        warn(QStringLiteral("Focus + Context: Error while reading F+C-File."));
        return;
    }
    sendFocusContextSettings();
    focusContextChanged = true;
}

void viewWidgetImpl::saveFCButtonClicked()
{
    if (!readFocusContextFields())
        return;
    const QString answer = DialogService::instance().getSaveFileName(
        this, saveCaption, focusContextFile, focusContextFilter,
        QStringLiteral("save file dialog"));
    if (answer.isEmpty())
        return;
    const QString fileName = velmora::withExtension(answer, QStringLiteral(".fcf"));
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    ui->contextOTFViewer->fillFunction(function, static_cast<float>(maxValue));
    if (!FocusContextWriter(fileName).write(function, focusContext))
        warn(cannotWrite(fileName));
}

// ---------------------------------------------------------------- gradient file actions

void viewWidgetImpl::loadGFButtonClicked()
{
    const QString fileName = DialogService::instance().getOpenFileName(
        this, openCaption, gradientFunctionFile, gradientFilter,
        QStringLiteral("open file dialog"));
    if (fileName.isEmpty())
        return;
    GradientFunctionReader reader(fileName);
    if (!reader.read() || !ui->gradientViewer->setFunction(reader.function(), maxValue)) {
        warn(QStringLiteral("General: Error while reading GradientO-File."));
        return;
    }
    // The curve stays marked modified, so the next render action hands it over again.
    view()->setGradientOpacity(gradientFunction());
}

void viewWidgetImpl::saveGFButtonClicked()
{
    const QString answer = DialogService::instance().getSaveFileName(
        this, saveCaption, gradientFunctionFile, gradientFilter,
        QStringLiteral("save file dialog"));
    if (answer.isEmpty())
        return;
    const QString fileName = velmora::withExtension(answer, QStringLiteral(".gof"));
    if (!GradientFunctionWriter(fileName).write(gradientFunction()))
        warn(cannotWrite(fileName));
}

// ---------------------------------------------------------------- Dithering tab

void viewWidgetImpl::takeSliderValue(float value, float& member, QLineEdit* valueBox, bool& changed)
{
    if (value == member)
        return;
    valueBox->setText(number(value));
    changed = true;
    member = value;
}

void viewWidgetImpl::DithDistanceSliderChanged(int value)
{
    takeSliderValue(value * hundredth, ditherDistance, ui->Dith_distanceLabel, ditheringChanged);
}

void viewWidgetImpl::DithSizeSliderChanged(int value)
{
    takeSliderValue(value * hundredth, ditherSize, ui->Dith_sizeLabel, ditheringChanged);
}

void viewWidgetImpl::DithSecondRowClicked(bool on)
{
    ui->Dith_second_row_structure->setEnabled(on);
}

// ---------------------------------------------------------------- Magic Lamp tab

void viewWidgetImpl::MLDirectionButtonClicked()
{
    auto editor =
        std::make_unique<MLDirectionEditorImpl>(this, "MLDirEditor", sideAngle, uprightAngle);
    editor->exec();
    if (!editor->wasAccepted())
        return;
    uprightAngle = editor->uprightAngle();
    sideAngle = editor->sideAngle();
    velmora::magicLampDirection(sideAngle, uprightAngle, lampDirection);
    magicLampChanged = true;
}

void viewWidgetImpl::MLAngleSliderChanged(int value)
{
    takeSliderValue(static_cast<float>(value), angleDifference, ui->ML_angleDiffLabel,
                    magicLampChanged);
}

void viewWidgetImpl::MLTransferSliderChanged(int value)
{
    takeSliderValue(value * hundredth, transferFactor, ui->ML_transferFLabel, magicLampChanged);
}

// ---------------------------------------------------------------- films

void viewWidgetImpl::startPose(KeyPose& start) const
{
    start.xRot = pendingRotation[0];
    start.yRot = pendingRotation[1];
    start.zRot = pendingRotation[2];
    start.zoom = static_cast<float>(pendingZoom);
}

QString viewWidgetImpl::askFilmFolder()
{
    return DialogService::instance().getExistingDirectory(
        this, QStringLiteral("Choose a directory"), QStringLiteral("/home"),
        QStringLiteral("get existing directory"));
}

void viewWidgetImpl::reportFilm(const FilmOutcome& outcome)
{
    if (!outcome.ok)
        warn(outcome.message);
}

void viewWidgetImpl::DOFAnimation()
{
    int extent[3];
    getExtent(extent);
    const std::unique_ptr<float[]> orientation(view()->getOrientation());
    const std::unique_ptr<double[]> focalPoint(view()->getFocalPoint());
    auto editor = std::make_unique<DOFAnimationEditorImpl>(
        this, "Renderer - Animation Editor", extent, orientation.get(), focalPoint.get());
    editor->exec();
    if (!editor->wasAccepted())
        return;
    const QString folder = askFilmFolder();
    if (!folder.isEmpty())
        reportFilm(view()->renderDOFAnimation(editor->keys(), folder));
}

void viewWidgetImpl::FCAnimation()
{
    FCAnimPoint start;
    const std::unique_ptr<double[]> focalPoint(view()->getFocalPoint());
    std::copy(focalPoint.get(), focalPoint.get() + 3, start.viewFocalPoint);
    getExtent(start.volumeSize);
    std::copy(focusCenter, focusCenter + 3, start.middle);
    start.radius = focusRadius;
    start.transfC = focusContext.transferCoefficient;
    start.ksc = focusContext.ksc;
    start.kss = focusContext.kss;
    start.kse = focusContext.kse;
    start.redOffset = focusContext.reductionOffset;
    start.redFactor = focusContext.reductionFactor;
    startPose(start);
    auto editor =
        std::make_unique<FCAnimationEditorImpl>(this, "Renderer - FC Animation Editor", start);
    editor->exec();
    if (!editor->wasAccepted())
        return;
    const QString folder = askFilmFolder();
    if (!folder.isEmpty())
        reportFilm(view()->renderFCAnimation(editor->points(), editor->pointCount(), folder,
                                             focusContextOn));
}

void viewWidgetImpl::DithAnimation()
{
    DithAnimPoint start;
    start.distance = ditherDistance;
    start.size = ditherSize;
    start.context = ditherContext;
    start.structure = ditherStructure;
    start.sec_row = ditherSecondRow;
    start.sec_row_structure = ditherSecondRowStructure;
    startPose(start);
    auto editor = std::make_unique<DithAnimationEditorImpl>(
        this, "Renderer - Dithering Animation Editor", start);
    editor->exec();
    if (!editor->wasAccepted())
        return;
    const QString folder = askFilmFolder();
    if (folder.isEmpty())
        return;
    reportFilm(
        view()->renderDithAnimation(editor->points(), editor->pointCount(), folder, ditheringOn));
    // The film left its own mask in the kernel: the panel's dithering back.
    bool fourthSwitch = false;
    if (ui->Dith_second_row_structure->isEnabled()) {
        fourthSwitch = ui->Dith_second_row_structure->isChecked();
        ditherSecondRowStructure = fourthSwitch;
    }
    view()->setDitheringSettings(ditherDistance, ditherSize, ditherContext, ditherStructure,
                                 ditherSecondRow, fourthSwitch);
    view()->render();
}

void viewWidgetImpl::MLAnimation()
{
    MLAnimPoint start;
    std::copy(lampDirection, lampDirection + 3, start.direction);
    start.angle = angleDifference;
    start.transferFactor = transferFactor;
    start.backside = backside;
    start.uprightAngle = uprightAngle;
    start.sideAngle = sideAngle;
    startPose(start);
    auto editor = std::make_unique<MLAnimationEditorImpl>(
        this, "Renderer - Magic Lamp Animation Editor", start);
    editor->exec();
    if (!editor->wasAccepted())
        return;
    const QString folder = askFilmFolder();
    if (!folder.isEmpty())
        reportFilm(
            view()->renderMLAnimation(editor->points(), editor->pointCount(), folder, magicLampOn));
}
