// The main panel's controller. Each tab owns its settings record, its
// widgets and how they reach the view (GeneralTab, DepthOfFieldTab,
// FocusContextTab, DitheringTab, MagicLampTab, FilmLaunches); this class
// keeps the slot names the form connects, opens volumes and runs the render
// action.
//
// Controls store pending values; the render action behind the five "Render"
// buttons hands the view only what changed since it last received it, and
// renders only when something changed, a method was switched or depth of
// field is on. Lens thickness, sample points, the focal point and the focus
// region reach the view at once.
#pragma once

#include "panel/viewWidget.h"

#include <QString>

#include <memory>
#include <vector>

class DepthOfFieldTab;
class DitheringTab;
class FilmLaunches;
class FocusContextTab;
class GeneralTab;
class MagicLampTab;
class CutAwayTab;
class SliderValueBox;
class VTKBox;
struct LoadedVolume;
struct OpenedVolume;
struct PanelContext;
struct Scene;

class viewWidgetImpl : public viewWidget {
    Q_OBJECT

public:
    explicit viewWidgetImpl(QWidget* parent = nullptr, const char* name = nullptr,
                            Qt::WindowFlags flags = {});
    ~viewWidgetImpl() override;

    VTKBox* view() const;
    bool isVolumeLoaded() const;

    // The open flow of "&Open..." for a given path: a raw file (dimension
    // dialog when its name has none), a NIfTI, NRRD, MetaImage or VTK image
    // file, or a DICOM series given by its folder or any of its files;
    // companions by base name, messages; true when the volume is now shown.
    // A volume that does not read or that the view refuses leaves the panel
    // and the view exactly as they were.
    bool openVolume(const QString& fileName);

    // The scene the controls hold: what the next render shows.
    Scene scene() const;

    // Opens a session: its volume, then every control and the camera as it
    // was saved, and renders. A session that is refused (with its line), a
    // volume that does not read or that the view refuses, leaves the panel
    // and the view exactly as they were; true when the session is shown.
    bool openSession(const QString& fileName);

    // Puts a widget (the slice views) to the right of the 3D view, sharing
    // its row; hidden, it takes no room and the 3D view keeps its size.
    void placeBesideView(QWidget* widget);
    // The F+C focus region centred on a voxel (the slice views' crosshair);
    // nothing without a volume.
    void setFocusCentre(const int voxel[3]);

signals:
    // A volume or session was opened and is shown; the path is the one asked
    // for (the volume's file or folder, or the session file).
    void fileOpened(const QString& path);
    // A volume was opened and is shown; the name is the path's last part
    // (for a DICOM series, the folder's name).
    void volumeOpened(const QString& name);
    // The volume the 3D view now shows, for views beside it; its image is
    // the 3D view's and is never changed.
    void volumeShown(const OpenedVolume& volume);

public slots:
    void openFile();
    void saveImage();
    // File > "Save Session...": the scene, the view's size and its camera.
    void saveSession();
    // File > "Open Session...".
    void openSessionFile();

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

private:
    bool askDimensions(int result[3]);
    // Shows the loaded volume in the view; false, with a warning and nothing
    // changed, when the view refuses it.
    bool showVolume(const LoadedVolume& loaded);
    // Takes the accepted volume's facts, companions and controls.
    void takeVolume(const LoadedVolume& loaded);
    void resetControls();
    // Every control showing the session's pose and methods, the camera
    // placed, and rendered.
    void showScene(const Scene& session);
    // Gives the view this size by growing or shrinking the window (a
    // maximized one is restored first) when the screen has room for it;
    // otherwise the window stays as it is and the picture is framed for
    // the view's own size. True when the view has the size now.
    bool fitViewTo(const int size[2]);
    // The value boxes beside the sliders: each shows its slider's value and
    // moves the slider to a value typed into it.
    void bindValueBoxes();
    void setControlsEnabled(bool on);
    void setMethodBoxes(const char* prefix, bool on);

    std::unique_ptr<PanelContext> context_;
    std::unique_ptr<GeneralTab> general_;
    std::unique_ptr<DepthOfFieldTab> depthOfField_;
    std::unique_ptr<FocusContextTab> focusContext_;
    std::unique_ptr<DitheringTab> dithering_;
    std::unique_ptr<MagicLampTab> magicLamp_;
    std::unique_ptr<FilmLaunches> films_;
    std::unique_ptr<CutAwayTab> cutAway_;
    std::vector<std::unique_ptr<SliderValueBox>> valueBoxes_;
    // The General tab's controls follow the mouse in the view.
    bool followingView_ = false;
};
