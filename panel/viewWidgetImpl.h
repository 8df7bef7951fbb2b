// The main panel's controller. Controls store pending values; the render
// action behind the five "Render" buttons hands the view only what changed
// since it last received it, and renders only when something changed, a
// method was switched or depth of field is on. Lens thickness, sample points,
// the focal point and the focus region reach the view at once.
//
// The focus region is held in voxel indices, the kernel's frame; the focus
// region editor works in extent units (see FocusRegionUnits).
#pragma once

#include "panel/viewWidget.h"
#include "transfer/model/FocusContextSettings.h"

#include <QColor>
#include <QString>

#include <vtkSmartPointer.h>

class QCheckBox;
class QProgressBar;
struct FilmOutcome;
struct KeyPose;
class QLineEdit;
class TransferFunctionList;
class VTKBox;
struct OpenedVolume;
class vtkColorTransferFunction;
class vtkImageData;
class vtkPiecewiseFunction;

class viewWidgetImpl : public viewWidget {
    Q_OBJECT

public:
    explicit viewWidgetImpl(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});
    ~viewWidgetImpl() override;

    VTKBox* view() const;
    bool isVolumeLoaded() const { return volumeLoaded; }

    // The open flow of "&Open..." for a given path: a raw file (dimension
    // dialog when its name has none), a NIfTI, NRRD, MetaImage or VTK image
    // file, or a DICOM series given by its folder or any of its files;
    // companions by base name, messages; true when the volume is now shown.
    bool openVolume(const QString& fileName);

signals:
    // A volume was opened and is shown; the name is the path's last part
    // (for a DICOM series, the folder's name).
    void volumeOpened(const QString& name);

public slots:
    void openFile();
    void saveImage();

    void openEditor() override;
    void setFocusButtonPressed() override;
    void renewValues() override;
    void setRenderStatus(QString text) override;
    void setFileStatus(QString text) override;
    void parallelViewClicked(bool on) override;
    void perspectiveViewClicked(bool on) override;
    void xRotationChanged(int value) override;
    void yRotationChanged(int value) override;
    void zRotationChanged(int value) override;
    void zoomChanged(int value) override;
    void lenseSliderChanged(int value) override;
    void samplePointsSliderChanged(int value) override;
    void setFocusContextButtonClicked() override;
    void saveGFButtonClicked() override;
    void loadGFButtonClicked() override;
    void saveFCButtonClicked() override;
    void loadFCButtonClicked() override;
    void setDOF(bool on) override;
    void setFC(bool on) override;
    void contextColorButtonClicked() override;
    void renderButtonClicked() override;
    void setML(bool on) override;
    void setDith(bool on) override;
    void DithDistanceSliderChanged(int value) override;
    void DithSizeSliderChanged(int value) override;
    void DithSecondRowClicked(bool on) override;
    void MLDirectionButtonClicked() override;
    void MLAngleSliderChanged(int value) override;
    void MLTransferSliderChanged(int value) override;
    void backgroundColorButtonClicked() override;

    // Films: the editor of the method, the folder, then the render view's loop.
    void DOFAnimation() override;
    void FCAnimation() override;
    void DithAnimation() override;
    void MLAnimation() override;
    // The progress bar beside the status text: done of total steps of a film
    // or a depth-of-field render; total 0 hides it. Repainted at once.
    void setRenderProgress(int done, int total);

protected:
    bool readFocusContextFields();
    // Stores the context colour and the six coefficients and shows the
    // coefficients in their fields; marks nothing changed, tells the view nothing.
    void setFocusContextValues(const FocusContextSettings& settings);

private:
    // Opening.
    bool askDimensions(int result[3]);
    void loadCompanions(const OpenedVolume& volume);
    void loadTransferFunctions(const QString& fileName);
    void loadGradientFunction(const QString& fileName);
    void loadFocusContextSettings(const QString& fileName);
    // Reads a .fcf file into the context curve and the settings; false, with
    // nothing changed, when it does not read.
    bool readFocusContextFile(const QString& fileName);
    // False (after a warning) when the view refuses the volume; the view
    // then keeps the volume it shows.
    bool loadVolume(vtkImageData* image);
    void resetControls();
    void setControlsEnabled(bool on);

    // Render action steps.
    float readSampleStep();
    bool applyProjection(float sampleStep);
    bool applyGradientOpacity();
    bool applyBackground();
    bool applyRotationAndZoom();
    bool applyFocusContext();
    bool applyDithering();
    bool applyMagicLamp();

    // Shared pieces.
    vtkSmartPointer<vtkPiecewiseFunction> gradientFunction() const;
    void sendFocusContextSettings();
    void sendFocusRegion();
    void getExtent(int extent[3]) const;
    void setMethodBoxes(const char* prefix, bool on);
    void setRotation(int axis, int value);
    void warn(const QString& text);
    // Takes a slider's new value into `member`, shows it and raises
    // `changed`, unless the value is the one already held.
    void takeSliderValue(float value, float& member, QLineEdit* valueBox, bool& changed);

    // Films.
    void startPose(KeyPose& start) const;
    QString askFilmFolder();
    void reportFilm(const FilmOutcome& outcome);

    QProgressBar* renderProgress = nullptr;
    QString transferFunctionFile;
    QString gradientFunctionFile;
    QString focusContextFile;
    int histogram[256] = {};
    bool volumeLoaded = false;
    int dimensions[3] = {0, 0, 0};
    float spacing[3] = {1.0f, 1.0f, 1.0f};
    TransferFunctionList* transferFunctions = nullptr;
    double scalarScale = 1.0;
    float sampleDistance = 1.0f;
    bool parallelProjection = false;
    bool perspectiveProjection = true;
    int appliedRotation[3] = {0, 0, 0};
    double appliedZoom = 1.0;
    int pendingRotation[3] = {0, 0, 0};
    double pendingZoom = 1.0;
    int maxValue = 256;
    float background[3] = {0.0f, 0.0f, 0.0f};
    bool renderNeeded = false;
    bool backgroundChanged = false;
    bool focusContextChanged = false;
    bool ditheringChanged = false;
    bool magicLampChanged = false;
    bool depthOfFieldOn = false;
    bool focusContextOn = false;
    bool ditheringOn = false;
    bool magicLampOn = false;
    float focusCenter[3] = {0.0f, 0.0f, 0.0f};
    float focusRadius = 0.0f;
    // contextColor and the six coefficients.
    FocusContextSettings focusContext;
    float ditherDistance = 1.0f;
    float ditherSize = 1.0f;
    bool ditherContext = true;
    bool ditherStructure = true;
    bool ditherSecondRow = true;
    bool ditherSecondRowStructure = false;
    float lampDirection[3] = {0.0f, 0.0f, 1.0f};
    float angleDifference = 15.0f;
    float transferFactor = 0.0f;
    bool backside = false;
    int uprightAngle = 0;
    int sideAngle = 0;
};
