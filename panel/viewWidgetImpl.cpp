/*
 * Brings the panel form to life: the constructor builds one PanelContext that every tab object
 * shares, and most slots hand their work to the General, depth-of-field, F + C, Dithering, Magic
 * Lamp, cut-away or film object. Opening a volume runs openVolume, then showVolume, which hands
 * the image and its transfer functions to the view, then takeVolume, which copies the volume's
 * facts into the context, resets the controls and sends each tab's settings to the view. A session
 * is read into a Scene, its volume is loaded and its classification and methods replace the
 * companions'; showScene then sets the controls, sizes the window and places the camera. Render
 * applies each tab's pending changes and draws only when something changed or the context's
 * renderNeeded flag is set, and scene() gathers the current state for saving.
 */
#include "panel/viewWidgetImpl.h"

#include "ui_viewWidget.h"

#include "core/files/ProtectedInputs.h"
#include "panel/CutAwayTab.h"
#include "panel/DepthOfFieldTab.h"
#include "panel/DitheringTab.h"
#include "panel/FilmLaunches.h"
#include "panel/FocusContextTab.h"
#include "panel/GeneralTab.h"
#include "panel/MagicLampTab.h"
#include "panel/PanelContext.h"
#include "panel/PanelTexts.h"
#include "panel/SliderValueBox.h"
#include "panel/WorkIndicator.h"
#include "platform/DialogService.h"
#include "platform/FileNameExtension.h"
#include "render/view/VTKBox.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "scene/files/SessionFormat.h"
#include "scene/files/SessionReader.h"
#include "scene/files/SessionWriter.h"
#include "scene/loader/VolumeLoader.h"
#include "scene/model/Scene.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "volume/RawVolumeReader.h"
#include "volume/VolumeFileName.h"
#include "volume/VolumeFormat.h"
#include "volume/dialog/DimDialog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScreen>
#include <QStringList>
#include <QThread>

#include <vtkImageData.h>
#include <vtkRenderWindow.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace velmora::panel;

namespace {

// How long Open Session waits for the window system to give the window the
// session's size.
constexpr qint64 kWindowSettleMilliseconds = 2000;

// The five check boxes of one method, one per tab.
std::array<QCheckBox*, 5> methodBoxes(const Ui::viewWidget& ui, const char* prefix)
{
    // Any prefix other than the three tested falls through to the Magic Lamp boxes; each array
    // lists the General, DOF, F + C, Dithering and Magic Lamp tab's box in that order.
    const QString p = QString::fromLatin1(prefix);
    if (p == QLatin1String("DOF_"))
        return {ui.DOF_General, ui.DOF_DOF, ui.DOF_FC, ui.DOF_Dithering, ui.DOF_ML};
    if (p == QLatin1String("FC_"))
        return {ui.FC_General, ui.FC_DOF, ui.FC_FC, ui.FC_Dithering, ui.FC_ML};
    if (p == QLatin1String("Dith_"))
        return {ui.Dith_General, ui.Dith_DOF, ui.Dith_FC, ui.Dith_Dithering, ui.Dith_ML};
    return {ui.ML_General, ui.ML_DOF, ui.ML_FC, ui.ML_Dithering, ui.ML_ML};
}

// What the dimensions need against what a raw file holds, said after
// "Wrong File Dimensions.". `given`: the dialog's dimensions, else the name's.
QString rawSizesText(const QString& fileName, const int* given)
{
    // A non-null `given` is copied whole, so it must hold three ints; otherwise the dimensions are
    // parsed from the file name.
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
    // A negative count means the three numbers describe no volume. Example: 256 x 256 x 100 needs
    // 6553600 bytes at 8 bits, and 13107200 at 16 bits, or 13107206 with the header.
    const std::int64_t samples = RawVolumeReader::sampleCount(dimensions);
    if (samples < 0)
        return QStringLiteral("\n%1 describe no volume (each must be at least 1); %2")
            .arg(volume, held);
    // The bit depth is judged from the file name alone, so the byte counts below follow that
    // judgement.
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

// The box's own text, then which file was looked for and what is used instead.
QString missingTransferFunctionsText(const LoadedVolume& loaded)
{
    QString text = QStringLiteral("Could not load Transfer Function File.");
    text += QStringLiteral("\nLooked for: ") + loaded.transferFunctionFile;
    if (!loaded.transferFunctionProblem.isEmpty())
        text += QLatin1Char('\n') + loaded.transferFunctionProblem;
    // The text ends with the reassurance, so a missing file reads as a notice rather than a
    // failure.
    text += QStringLiteral("\nThe file is optional: a default transfer function is used, which "
                           "you can edit and save in the Transfer Function Editor.");
    return text;
}

} // namespace

// Every tab takes context_, and films_ takes the F + C, Dithering and Magic Lamp tabs, so those
// objects must already exist when each later member is built.
viewWidgetImpl::viewWidgetImpl(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : viewWidget(parent, name, flags),
      context_(std::make_unique<PanelContext>(*ui, *ui->VTKview, this)),
      general_(std::make_unique<GeneralTab>(*context_)),
      depthOfField_(std::make_unique<DepthOfFieldTab>(*context_)),
      focusContext_(std::make_unique<FocusContextTab>(*context_)),
      dithering_(std::make_unique<DitheringTab>(*context_)),
      magicLamp_(std::make_unique<MagicLampTab>(*context_)),
      films_(std::make_unique<FilmLaunches>(*context_, *focusContext_, *dithering_, *magicLamp_)),
      cutAway_(std::make_unique<CutAwayTab>(*context_))
{
    // Render requested from the cut-away tab takes exactly the Render button's path, including
    // every other tab's pending changes.
    connect(cutAway_.get(), &CutAwayTab::renderRequested, this,
            &viewWidgetImpl::renderButtonClicked);
    // Shift and the wheel move the last clip plane at once, as the wheel
    // zooms: the cut in the tab (and whatever else it holds) is applied.
    connect(ui->VTKview, &VTKBox::clipPlaneWheeled, this, [this](double notches) {
        // Notches are rounded to whole steps, so a wheel movement under half a notch rounds to 0.
        // The view is drawn again only when the plane moved and the tab reports that applying it
        // changed something.
        if (cutAway_->moveLastPlane(static_cast<int>(std::lround(notches))) && cutAway_->apply())
            view()->render();
    });
    // The editor needs a volume; takeVolume enables the button.
    ui->openEditorButton->setEnabled(false);
    // The value boxes must exist before renewValues fills them.
    bindValueBoxes();
    renewValues();
    // Every volume-dependent control waits for takeVolume to turn it on.
    setControlsEnabled(false);

    // Progress, Cancel and a disabled column while a film or a
    // depth-of-field render runs.
    new WorkIndicator(ui->VTKview, ui->settingsScroll, ui->renderProgress, ui->cancelButton, this);
    // The view draws depth of field with the views the box asks for, after
    // Render and after a drag alike.
    connect(ui->randomSamplePoints, &QCheckBox::toggled, this,
            [this] { depthOfField_->applyToView(); });
    // The mouse turns and zooms the view; the General tab's controls follow.
    connect(ui->VTKview, &VTKBox::poseChanged, this, [this](const Pose& pose) {
        // The event loop runs right after every mouse step: the boxes are
        // drawn then, together with the view, instead of each forcing its own
        // paint of the whole window (several per step) while the mouse moves.
        followingView_ = true;
        // Should the pose change reach renewValues, the flag makes it pass false to every box; it
        // must be cleared afterwards so slider moves made by hand paint their boxes at once.
        general_->followPose(pose);
        followingView_ = false;
    });
}

// Defined here, where the tab classes are complete, as destroying their unique_ptr members
// requires.
viewWidgetImpl::~viewWidgetImpl() = default;

VTKBox* viewWidgetImpl::view() const
{
    return ui->VTKview;
}

bool viewWidgetImpl::isVolumeLoaded() const
{
    // Set by takeVolume only after every tab has taken the volume.
    return context_->volumeLoaded;
}

// ---------------------------------------------------------------- status

void viewWidgetImpl::setRenderStatus(QString text)
{
    // Painting at once lets the text show before a long step blocks the event loop, as when
    // showVolume writes "Loading File" and then hands the volume to the view.
    ui->renderStatus->setText(text);
    ui->renderStatus->repaint();
}

void viewWidgetImpl::setFileStatus(QString text)
{
    // Repainted at once for the same reason as the render status.
    ui->fileStatus->setText(text);
    ui->fileStatus->repaint();
}

void viewWidgetImpl::renewValues()
{
    // Each box shows its slider's current value; the argument is false only while the view's pose
    // is being followed.
    for (const std::unique_ptr<SliderValueBox>& box : valueBoxes_)
        box->showSliderValue(!followingView_);
}

void viewWidgetImpl::bindValueBoxes()
{
    // Rotation values get the degree sign, U+00B0, as suffix.
    const QString degree(QChar(0x00B0));
    // Each row binds one slider to the line edit that shows its value, with the factor and suffix
    // the box uses and a readable name.
    const struct {
        QSlider* slider;
        QLineEdit* box;
        float factor;
        QString suffix;
        const char* name;
    } boxes[] = {
        {ui->xSlider, ui->xRotLabel, 1.0f, degree, "X Rotation"},
        {ui->ySlider, ui->yRotLabel, 1.0f, degree, "Y Rotation"},
        {ui->zSlider, ui->zRotLabel, 1.0f, degree, "Z Rotation"},
        {ui->zoomSlider, ui->zoomLabel, hundredth, QString(), "Zoom"},
        {ui->lenseSlider, ui->lenseLabel, tenth, QString(), "Lense Thickness"},
        {ui->samplePointsSlider, ui->samplePointsLabel, 1.0f, QString(), "Sample Points"},
        {ui->Dith_distanceSlider, ui->Dith_distanceLabel, hundredth, QString(),
         "Dithering Distance"},
        {ui->Dith_sizeSlider, ui->Dith_sizeLabel, hundredth, QString(), "Dithering Size"},
        {ui->ML_angleDiffSlider, ui->ML_angleDiffLabel, 1.0f, QString(), "Angle Difference"},
        {ui->ML_transferFSlider, ui->ML_transferFLabel, hundredth, QString(), "Transfer Factor"},
    };
    // The boxes live as long as the panel; renewValues walks them in this order.
    for (const auto& b : boxes)
        valueBoxes_.push_back(std::make_unique<SliderValueBox>(b.slider, b.box, b.factor, b.suffix,
                                                               QString::fromLatin1(b.name), this));
}

void viewWidgetImpl::setControlsEnabled(bool on)
{
    // Every control that needs a volume; all are switched together, by the constructor (off) and
    // takeVolume (on).
    QWidget* const controls[] = {
        cutAway_->page(),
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
        ui->rayStartJitter,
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
    // Every format the opener reads first, so no volume is hidden; raw
    // volumes alone; and all files for DICOM files without an extension
    // (any file of a series opens the whole series of its folder).
    const QString filter = QStringLiteral("%1;;Volume (*.dat *.raw);;All files (*)")
                               .arg(velmora::volumeformat::fileDialogFilter());
    // An empty name means the dialog was cancelled, and nothing happens.
    const QString fileName = DialogService::instance().getOpenFileName(
        this, QStringLiteral("File Open"), QString(), filter, QStringLiteral("file open"));
    if (!fileName.isEmpty())
        openVolume(fileName);
}

bool viewWidgetImpl::openVolume(const QString& fileName)
{
    // All zeros make askDimensions open an empty dialog the first time; later rounds keep what was
    // typed.
    int givenDimensions[3] = {0, 0, 0};
    // Only files that need typed dimensions ask for them, and only they loop.
    const bool askFirst = VolumeOpener::needsDimensions(fileName);
    LoadedVolume loaded;
    // The loop repeats only when typed dimensions proved wrong, reopening the dialog filled with
    // the last attempt; any other outcome breaks out or returns.
    for (;;) {
        if (askFirst && !askDimensions(givenDimensions))
            return false;
        QString message;
        // The typed dimensions are passed only for files that needed them; otherwise the loader
        // works from the file itself.
        const VolumeOpener::Error error = velmora::VolumeLoader::load(
            fileName, &loaded, &message, askFirst ? givenDimensions : nullptr);
        if (error == VolumeOpener::NoError)
            break;
        // Only wrong dimensions get the byte-count explanation, using the same dimensions the load
        // was given.
        if (error == VolumeOpener::WrongDimensions)
            message += rawSizesText(fileName, askFirst ? givenDimensions : nullptr);
        // Nothing of the open volume has changed: it stays as it was.
        context_->warn(message);
        // Dimensions typed in the dialog: back to it, with what was typed.
        if (!askFirst || error != VolumeOpener::WrongDimensions)
            return false;
    }
    // If the view refuses the volume, nothing is taken, so the context still describes the
    // previous volume.
    if (!showVolume(loaded))
        return false;
    // The context changes only after the view accepted the image.
    takeVolume(loaded);
    view()->render();
    // A CT volume without a transfer function file starts from a preset: say which.
    const QString preset = loaded.presetName.isEmpty()
        ? QString()
        : QStringLiteral(" (transfer functions: preset \"%1\")").arg(loaded.presetName);
    setFileStatus(loaded.volume.shownName + QStringLiteral(" loaded") + preset);
    // The notice appears only when no transfer function file was read and no preset took its
    // place.
    if (!loaded.transferFunctionsRead && loaded.presetName.isEmpty())
        DialogService::instance().information(this, rendererCaption(),
                                              missingTransferFunctionsText(loaded));
    // The shown name goes to one signal, the opened path to the other.
    emit volumeOpened(loaded.volume.shownName);
    emit fileOpened(fileName);
    return true;
}

void viewWidgetImpl::placeBesideView(QWidget* widget)
{
    // The column holding the 3D view gets, at the view's place and with its stretch, a row of the
    // view and the widget, sharing the width 2 to 1, for example 600 and 300 pixels of 900.
    QBoxLayout* column = ui->layout10;
    const int at = column->indexOf(ui->volumeView);
    const int stretch = column->stretch(at);
    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("volumeViewRow"));
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(column->spacing());
    // The view leaves the column first, because a widget sits in one layout at a time.
    column->removeWidget(ui->volumeView);
    row->addWidget(ui->volumeView, 2);
    row->addWidget(widget, 1);
    column->insertLayout(at, row, stretch);
}

void viewWidgetImpl::setFocusCentre(const int voxel[3])
{
    // Ignored while no volume is loaded, so the F + C tab never receives a centre without
    // dimensions.
    if (isVolumeLoaded())
        focusContext_->setFocusCentre(voxel);
}

bool viewWidgetImpl::askDimensions(int result[3])
{
    // The dialog is deleted when the function returns, accepted or not.
    auto dialog = std::make_unique<DimDialog>(this, "set File-Dimension", true);
    // Any non-zero value means dimensions were typed before, so the dialog starts from them.
    if (result[0] != 0 || result[1] != 0 || result[2] != 0)
        dialog->setDimensions(result);
    dialog->exec();
    // Cancel is the user's own choice: nothing to report.
    if (!dialog->isAccepted())
        return false;
    // `result` is overwritten only on acceptance; after Cancel it keeps its earlier values.
    dialog->getDimensions(result);
    return true;
}

bool viewWidgetImpl::showVolume(const LoadedVolume& loaded)
{
    // Kept so a refused volume leaves the file status as it was.
    const QString shownFile = ui->fileStatus->text();
    setRenderStatus(QStringLiteral("Loading File"));
    setFileStatus(QStringLiteral("... Loading"));
    const TransferFunctionList& functions = loaded.scene.transferFunctions;
    const double scale = loaded.volume.scalarScale;
    QString refusal;
    // Both functions are built from the loaded scene's transfer functions, scaled by the volume's
    // scalar scale.
    const bool shown =
        view()->setVolume(loaded.volume.image, buildColorTransferFunction(functions, scale),
                          buildOpacityFunction(functions, scale), &refusal);
    if (!shown) {
        setFileStatus(shownFile);
        context_->warn(refusal);
    }
    // Cleared whether the view took the volume or not.
    setRenderStatus(QString());
    return shown;
}

void viewWidgetImpl::takeVolume(const LoadedVolume& loaded)
{
    // The order matters: context facts first, then controls reset, then each tab takes the volume,
    // then the tabs send their settings to the view.
    PanelContext& c = *context_;
    const OpenedVolume& volume = loaded.volume;
    c.volumePath = loaded.scene.volumePath;
    std::copy(loaded.scene.dimensions, loaded.scene.dimensions + 3, c.dimensions);
    std::copy(loaded.scene.spacing, loaded.scene.spacing + 3, c.spacing);
    c.maxValue = volume.maxValue;
    c.scalarScale = volume.scalarScale;
    // The histogram has 256 bins, copied whole.
    std::copy(volume.histogram, volume.histogram + 256, c.histogram);
    c.transferFunctionFile = volume.transferFunctionFile();
    c.gradientFunctionFile = volume.gradientFile();
    c.focusContextFile = volume.focusContextFile();
    // No output may replace the volume or a companion (nor, until a session
    // is opened, a session).
    velmora::VolumeLoader::protectInputs(loaded);
    emit volumeShown(volume);

    // Enabled before the reset so the controls take their start values in a usable state.
    setControlsEnabled(true);
    resetControls();
    general_->takeVolume(loaded);
    focusContext_->takeVolume(loaded);
    // Key points belong to the volume they were made on.
    films_->setKeyPointLists({});
    ui->openEditorButton->setEnabled(true);

    VTKBox* box = view();
    // Called after general_ took the volume, so the gradient function is the new one's.
    box->setGradientOpacity(general_->gradientFunction());
    focusContext_->sendToView();
    dithering_->sendToView();
    magicLamp_->sendToView();
    // The depth-of-field settings start where their sliders stand.
    depthOfField_->applyToView();
    c.volumeLoaded = true;
}

void viewWidgetImpl::resetControls()
{
    // setFC and setDOF below set the flag to true again.
    context_->renderNeeded = false;
    general_->resetControls();
    setFC(false);
    setDOF(false);
    dithering_->resetControls();
    magicLamp_->resetControls();
    cutAway_->resetControls();
    // All four methods' boxes are unchecked on every tab.
    for (const char* method : {"DOF_", "FC_", "Dith_", "ML_"})
        setMethodBoxes(method, false);
    renewValues();
}

Scene viewWidgetImpl::scene() const
{
    // viewSize and camera are left at their defaults here; saveSession fills them from the view.
    Scene scene;
    const PanelContext& c = *context_;
    scene.volumePath = c.volumePath;
    std::copy(c.dimensions, c.dimensions + 3, scene.dimensions);
    std::copy(c.spacing, c.spacing + 3, scene.spacing);
    scene.transferFunctions = general_->transferFunctions();
    scene.gradientCurve = ui->gradientViewer->points();
    scene.contextCurve = ui->contextOTFViewer->points();
    scene.pose = general_->pose();
    scene.methods.depthOfField = depthOfField_->parameters();
    scene.methods.focusContext = focusContext_->parameters();
    scene.methods.dithering = dithering_->parameters();
    scene.methods.magicLamp = magicLamp_->parameters();
    scene.cutAway = cutAway_->parameters();
    return scene;
}

// ---------------------------------------------------------------- General tab

void viewWidgetImpl::parallelViewClicked(bool on)
{
    // The radio buttons of both projections forward to the General tab.
    general_->parallelViewClicked(on);
}

void viewWidgetImpl::perspectiveViewClicked(bool on)
{
    general_->perspectiveViewClicked(on);
}

void viewWidgetImpl::xRotationChanged(int value)
{
    // Each rotation slot first shows the slider's value, then passes its axis index, 0 to 2 for x
    // to z.
    renewValues();
    general_->rotationChanged(0, value);
}

void viewWidgetImpl::yRotationChanged(int value)
{
    renewValues();
    general_->rotationChanged(1, value);
}

void viewWidgetImpl::zRotationChanged(int value)
{
    renewValues();
    general_->rotationChanged(2, value);
}

void viewWidgetImpl::zoomChanged(int value)
{
    renewValues();
    // The zoom value reaches the General tab only after its box shows it.
    general_->zoomChanged(value);
}

void viewWidgetImpl::backgroundColorButtonClicked()
{
    general_->backgroundColorButtonClicked();
}

void viewWidgetImpl::openEditor()
{
    general_->openEditor();
}

void viewWidgetImpl::loadGFButtonClicked()
{
    // Loading and saving the gradient file are the General tab's work.
    general_->loadGradientFile();
}

void viewWidgetImpl::saveGFButtonClicked()
{
    general_->saveGradientFile();
}

// ---------------------------------------------------------------- render action

void viewWidgetImpl::renderButtonClicked()
{
    // Each apply stands left of the ||, so every tab's pending change is applied even when an
    // earlier one already reported a change.
    bool changed = general_->apply();
    changed = cutAway_->apply() || changed;
    // The context colour and curve show wherever a method draws the context.
    const bool contextShows = focusContext_->isOn() || magicLamp_->isOn()
        || (dithering_->isOn() && dithering_->parameters().context);
    // The F + C settings are always applied; they count as a change only where the context is
    // drawn.
    changed = (focusContext_->apply() && contextShows) || changed;
    // Dithering and Magic Lamp settings are applied only while their method is on.
    if (dithering_->isOn())
        changed = dithering_->apply() || changed;
    if (magicLamp_->isOn())
        changed = magicLamp_->apply() || changed;

    // With depth of field on, the picture is always drawn anew, and renderNeeded stays as it is.
    if (depthOfField_->isOn()) {
        view()->renderPicture(); // the same picture as after a drag
    } else if (changed) {
        view()->render();
    } else if (context_->renderNeeded) {
        view()->render();
        context_->renderNeeded = false;
    }
}

// ---------------------------------------------------------------- saving the image

namespace {

// Save Image's sizes: the view's own, and two larger casts of the same framing.
constexpr int kImageScales[] = {1, 2, 4};

// Asks for the size of the saved image; 0 when the user cancels. Sizes
// beyond the largest picture are not offered.
int askImageScale(QWidget* parent, const int viewSize[2])
{
    // The view's own size is always offered; larger ones only while the longer side times the
    // scale fits the largest picture. With an 800 x 600 view, x2 needs 1600 to fit.
    QStringList sizes;
    for (int scale : kImageScales)
        if (scale == 1
            || std::max(viewSize[0], viewSize[1]) * scale <= RenderPipeline::largestPictureSide)
            sizes << QStringLiteral("%1%2 (%3 %2 %4 pixels)")
                         .arg(scale)
                         .arg(QChar(0x00D7))
                         .arg(viewSize[0] * scale)
                         .arg(viewSize[1] * scale);
    // Returns the chosen index, or a negative value on Cancel.
    const int chosen = DialogService::instance().getItem(
        parent, QStringLiteral("Save Image"), QStringLiteral("Size of the image:"), sizes, 0,
        QStringLiteral("image size dialog"));
    // A scale that fails the limit makes every larger one fail too, so the offered sizes are a
    // prefix of kImageScales and the index maps straight onto it.
    return chosen < 0 ? 0 : kImageScales[chosen];
}

} // namespace

void viewWidgetImpl::saveImage()
{
    // Without a volume there is no picture, so the user is told and nothing is asked.
    if (!context_->volumeLoaded) {
        context_->warn(QStringLiteral("No Image to save."));
        return;
    }
    // The render window's size is in its own pixels, the same pixels the saved image uses.
    const int scale = askImageScale(this, view()->GetRenderWindow()->GetSize());
    if (scale == 0)
        return;
    const QString answer = DialogService::instance().getSaveFileName(
        this, QStringLiteral("Save Image"), context_->startFolder(context_->lastSaveFolder),
        QStringLiteral("TIFF Image File (*.tif)"), QStringLiteral("save image dialog"));
    if (answer.isEmpty())
        return;
    // The next save dialog starts in this folder.
    context_->lastSaveFolder = QFileInfo(answer).absolutePath();
    QString error;
    // The file gets the .tif extension as needed, and depth of field and random sample points are
    // passed so the image matches what the view draws.
    if (!view()->saveImage(velmora::withExtension(answer, QStringLiteral(".tif")),
                           depthOfField_->isOn(), ui->randomSamplePoints->isChecked(), &error,
                           scale))
        context_->warn(error);
}

// ---------------------------------------------------------------- sessions

namespace {

QString sessionFilter()
{
    // The session extension appears in the filter, beside an all-files entry.
    return QStringLiteral("Velmora Session (*%1);;All files (*)")
        .arg(QLatin1String(velmora::session::kExtension));
}

} // namespace

void viewWidgetImpl::saveSession()
{
    // Saving needs a volume, since the session names the volume it belongs to.
    if (!context_->volumeLoaded) {
        context_->warn(QStringLiteral("No Session to save: no volume is open."));
        return;
    }
    const QString answer = DialogService::instance().getSaveFileName(
        this, QStringLiteral("Save Session"), context_->startFolder(context_->lastSaveFolder),
        sessionFilter(), QStringLiteral("save session dialog"));
    if (answer.isEmpty())
        return;
    context_->lastSaveFolder = QFileInfo(answer).absolutePath();
    // scene() lacks the view size and camera; they are taken from the view here.
    Scene session = scene();
    const int* size = view()->GetRenderWindow()->GetSize();
    session.viewSize[0] = size[0];
    session.viewSize[1] = size[1];
    session.camera = view()->camera();
    QString error;
    const QString fileName =
        velmora::withExtension(answer, QLatin1String(velmora::session::kExtension));
    // The film key points are saved with the session.
    if (!SessionWriter(fileName).write(session, &error, films_->keyPointLists()))
        context_->warn(error);
}

void viewWidgetImpl::openSessionFile()
{
    const QString fileName = DialogService::instance().getOpenFileName(
        this, QStringLiteral("Open Session"), QString(), sessionFilter(),
        QStringLiteral("open session dialog"));
    if (!fileName.isEmpty())
        openSession(fileName);
}

bool viewWidgetImpl::openSession(const QString& fileName)
{
    // A file that cannot be read leaves everything as it was.
    SessionReader reader(fileName);
    if (!reader.read()) {
        context_->warn(reader.errorMessage());
        return false;
    }
    const Scene& session = reader.scene();
    LoadedVolume loaded;
    QString message;
    const char* line = nullptr;
    // On failure `line` names the session entry to blame, so the warning can point at it.
    if (velmora::VolumeLoader::loadForSession(session, &loaded, &message, &line)
        != VolumeOpener::NoError) {
        context_->warn(reader.lineMessage(line, message));
        return false;
    }
    // The session's classification and methods in place of the companions'.
    loaded.scene.transferFunctions = session.transferFunctions;
    loaded.scene.gradientCurve = session.gradientCurve;
    loaded.scene.contextCurve = session.contextCurve;
    loaded.scene.methods = session.methods;
    if (!showVolume(loaded))
        return false;
    // takeVolume comes before the session's key points are set, since it clears them.
    takeVolume(loaded);
    // Set after takeVolume, whose protection leaves the session slot open.
    velmora::ProtectedInputs::set(velmora::SessionInput, {fileName});
    films_->setKeyPointLists(reader.keyPointLists());
    // The status carries no preset note: the session supplied the transfer functions.
    showScene(session);
    setFileStatus(loaded.volume.shownName + QStringLiteral(" loaded"));
    emit volumeOpened(loaded.volume.shownName);
    emit fileOpened(fileName);
    return true;
}

// Returns whether the view reached the session's size; without room on the screen the window is
// left untouched.
bool viewWidgetImpl::fitViewTo(const int size[2])
{
    // The session holds the render window's pixels, the widget counts in
    // the screen's logical ones.
    const qreal ratio = view()->devicePixelRatioF();
    // Example: 1600 x 1200 stored pixels at a ratio of 2 ask for 800 x 600 logical pixels.
    const QSize wanted(qRound(size[0] / ratio), qRound(size[1] / ratio));
    QWidget* top = window();
    const QSize grow = wanted - view()->size();
    // No difference in either direction: nothing to do.
    if (grow.isNull())
        return true;
    // The window grows by exactly what the view lacks, so everything else keeps its size.
    const QSize topWanted = top->size() + grow;
    const QSize frame = top->frameGeometry().size() - top->size();
    const QScreen* screen = top->screen();
    // The frame must fit the screen too, and the window must stay within its minimum size hint and
    // maximum size.
    const bool room = screen && (topWanted + frame).width() <= screen->availableSize().width()
        && (topWanted + frame).height() <= screen->availableSize().height()
        && topWanted.expandedTo(top->minimumSizeHint()) == topWanted
        && topWanted.boundedTo(top->maximumSize()) == topWanted;
    if (!room)
        return false;
    // A maximised or full-screen window would ignore the new size.
    if (top->isMaximized() || top->isFullScreen())
        top->showNormal();
    top->resize(topWanted);
    // The window system applies the size a little later; the panel's layout
    // then hands it to the view.
    QElapsedTimer waited;
    waited.start();
    // Polls for up to kWindowSettleMilliseconds, letting events run so the layout can pass the
    // size on; a window system that altered the size is given it again.
    while (view()->size() != wanted && waited.elapsed() < kWindowSettleMilliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
        if (top->size() != topWanted)
            top->resize(topWanted);
    }
    return view()->size() == wanted;
}

void viewWidgetImpl::showScene(const Scene& session)
{
    const MethodSettings& methods = session.methods;
    // The method switches come after their parameters, so each method starts with the session's
    // values.
    general_->showPose(session.pose);
    depthOfField_->showParameters(methods.depthOfField);
    dithering_->showParameters(methods.dithering);
    magicLamp_->showParameters(methods.magicLamp);
    cutAway_->showParameters(session.cutAway);
    setDOF(methods.depthOfField.on);
    setFC(methods.focusContext.on);
    setDith(methods.dithering.on);
    setML(methods.magicLamp.on);
    // The view takes what the controls now show, whole, before the window
    // is given the session's size: a picture drawn on the way is already the
    // session's. Render then finds nothing pending.
    view()->apply(scene(), context_->scalarScale, float(context_->maxValue));
    // At the size it was saved with, the picture is the one saved (and the
    // one velmora-render makes of the session).
    fitViewTo(session.viewSize);
    // A session may lack a camera; the view then keeps its own.
    if (session.camera)
        view()->placeCamera(*session.camera);
    context_->renderNeeded = false;
    view()->renderPicture();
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
    // The boxes on all five tabs follow, the tab switches, and renderNeeded makes the next Render
    // draw even when no setting changed; setFC, setDith and setML work the same way.
    setMethodBoxes("DOF_", on);
    depthOfField_->setOn(on);
    context_->renderNeeded = true;
}

void viewWidgetImpl::setFC(bool on)
{
    setMethodBoxes("FC_", on);
    focusContext_->setOn(on);
    context_->renderNeeded = true;
}

void viewWidgetImpl::setDith(bool on)
{
    setMethodBoxes("Dith_", on);
    dithering_->setOn(on);
    context_->renderNeeded = true;
}

void viewWidgetImpl::setML(bool on)
{
    setMethodBoxes("ML_", on);
    magicLamp_->setOn(on);
    context_->renderNeeded = true;
}

// ---------------------------------------------------------------- DOF tab

void viewWidgetImpl::lenseSliderChanged(int value)
{
    // Both depth-of-field sliders show their value before the tab reads it.
    renewValues();
    depthOfField_->lenseSliderChanged(value);
}

void viewWidgetImpl::samplePointsSliderChanged(int value)
{
    renewValues();
    depthOfField_->samplePointsSliderChanged(value);
}

void viewWidgetImpl::setFocusButtonPressed()
{
    // The F + C tab's buttons below forward to their tab in the same way.
    depthOfField_->setFocusButtonPressed();
}

// ---------------------------------------------------------------- F + C tab

void viewWidgetImpl::setFocusContextButtonClicked()
{
    focusContext_->setFocusContextButtonClicked();
}

void viewWidgetImpl::contextColorButtonClicked()
{
    focusContext_->contextColorButtonClicked();
}

void viewWidgetImpl::loadFCButtonClicked()
{
    focusContext_->loadFile();
}

void viewWidgetImpl::saveFCButtonClicked()
{
    focusContext_->saveFile();
}

// ---------------------------------------------------------------- Dithering tab

void viewWidgetImpl::DithDistanceSliderChanged(int value)
{
    renewValues();
    // The Dithering sliders first update their value boxes, then reach the tab.
    dithering_->distanceSliderChanged(value);
}

void viewWidgetImpl::DithSizeSliderChanged(int value)
{
    renewValues();
    dithering_->sizeSliderChanged(value);
}

void viewWidgetImpl::DithSecondRowClicked(bool on)
{
    dithering_->secondRowClicked(on);
}

// ---------------------------------------------------------------- Magic Lamp tab

void viewWidgetImpl::MLDirectionButtonClicked()
{
    magicLamp_->directionButtonClicked();
}

void viewWidgetImpl::MLAngleSliderChanged(int value)
{
    // The Magic Lamp sliders likewise update their boxes first.
    renewValues();
    magicLamp_->angleSliderChanged(value);
}

void viewWidgetImpl::MLTransferSliderChanged(int value)
{
    renewValues();
    magicLamp_->transferSliderChanged(value);
}

// ---------------------------------------------------------------- films

void viewWidgetImpl::DOFAnimation()
{
    // Each film button starts its method's film through the shared FilmLaunches object.
    films_->depthOfField();
}

void viewWidgetImpl::FCAnimation()
{
    films_->focusContext();
}

void viewWidgetImpl::DithAnimation()
{
    films_->dithering();
}

void viewWidgetImpl::MLAnimation()
{
    films_->magicLamp();
}
