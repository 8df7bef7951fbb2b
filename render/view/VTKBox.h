// VTKBox: the 3D view. A vtkQtRenderWindow that owns the whole volume
// rendering pipeline (renderer, volume, volume property, ray cast mapper and
// the composite kernel, held by a RenderPipeline) and offers the operations with which the main
// panel and the animation loops load a volume, set the view and the rendering methods' parameters,
// and render.
//
// Every volume gets a whole new pipeline (setVolume): settings that live in
// the pipeline (transfer functions, gradient opacity, method parameters,
// orientation, zoom, sample distance, projection, camera) start afresh and
// must be sent again. Background, the Magic Lamp direction, the lens thickness
// and the number of depth-of-field sample points are the view's own and
// survive (the lens thickness is handed to each new camera).
//
// There is no renderer image cache to switch around multi-pass renders:
// every explicit render casts anew, and Qt's own repaints show the last
// frame, so a depth-of-field image stays on screen until the next render
// (a resize renders anew, plainly).
//
// Long operations announce themselves through setRenderStatus(text) before
// they start and clear it with an empty text when done.
//
// The pose and the methods' records, and the pipeline's parts, are read
// through pipeline().
//
// The mouse and the keys turn and zoom the volume (no VTK interactor: the
// camera stays, the volume turns, as the panel's sliders turn it). A left
// drag turns it about the view's axes, the wheel and +/- zoom, the arrow
// keys turn it while the view has focus. While the mouse moves the view
// draws cheap previews (fewer rays, coarser samples) and the full picture
// (renderPicture: with depth of field when it is on) when the mouse is
// released or the wheel and keys rest; every change is
// announced by poseChanged so the panel's controls follow.
//
// Long work (films, depth-of-field renders) keeps the window alive: between
// frames and passes the event loop runs, so the window repaints and
// cancelWork() (the panel's Cancel button, Escape) can be pressed; the work
// then stops after the current frame or pass. workingChanged tells when
// such work starts and ends; mouse and keys change nothing meanwhile.
//
// The first picture of a volume is framed for the view's size at that
// time; while the camera has not been moved (focal point), a resize frames
// the volume anew for the new size, as a new volume would be framed.
#pragma once

#include "render/pipeline/FilmRenderer.h"
#include "render/pipeline/FilmStage.h"
#include "render/pipeline/RenderPipeline.h"
#include "render/window/vtkQtRenderWindow.h"
#include "scene/records/CameraParameters.h"
#include "scene/records/Pose.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>

#include <vtkSmartPointer.h>

struct Scene;
class VolumeRayCastCompositeFunction;
class VolumeRayCastMapper;
class vtkColorTransferFunction;
class vtkImageData;
class vtkPiecewiseFunction;
class vtkRenderer;
class vtkVolume;
class vtkVolumeProperty;

class VTKBox : public vtkQtRenderWindow {
    Q_OBJECT

public:
    explicit VTKBox(QWidget* parent = nullptr, const char* name = nullptr);
    ~VTKBox() override;

    // Builds a new pipeline for the image with the given colour and scalar
    // opacity functions; the camera frames the whole volume. Does not render.
    // A null image, one less than 2 samples thick along an axis, or one whose
    // gradients do not fit in memory is refused: false with a one-line
    // message in *error (else a warning), and the current volume stays.
    bool setVolume(vtkImageData* data, vtkColorTransferFunction* color,
                   vtkPiecewiseFunction* opacity, QString* error = nullptr);
    // New colour and scalar opacity functions, then a render.
    void repaintTransferFunction(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity);
    void setGradientOpacity(vtkPiecewiseFunction* gradientOpacity);
    // RGB in [0, 1].
    void setBackground(float red, float green, float blue);
    // The whole pose and the methods' records (see RenderPipeline); none renders.
    void setPose(const Pose& pose) { pipeline_.setPose(pose); }
    void setMethods(const MethodSettings& methods) { pipeline_.setMethods(methods); }
    void setFocusContext(const FocusContextParameters& focusContext)
    {
        pipeline_.setFocusContext(focusContext);
    }
    void setContextFunctions(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity)
    {
        pipeline_.setContextFunctions(color, opacity);
    }
    void setDithering(const DitheringParameters& dithering) { pipeline_.setDithering(dithering); }
    void setMagicLamp(const MagicLampParameters& magicLamp) { pipeline_.setMagicLamp(magicLamp); }
    // The crop box, clip planes and projection; false with the reason when
    // they cannot give a picture of this volume (RenderPipeline::setCutAway).
    bool setCutAway(const CutAway& cutAway, std::string* reason)
    {
        return pipeline_.setCutAway(cutAway, reason);
    }
    // Depth of field as the panel has it: lens, sample points, whether it is
    // on and whether the views are random; the full picture follows it.
    void setDepthOfField(const DepthOfFieldParameters& depthOfField)
    {
        pipeline_.setDepthOfField(depthOfField);
    }
    // Adds (dx, dy, dz) degrees to the volume's orientation; zoom (the
    // volume's scale on all axes), the projection and the sample distance
    // (world units) are absolute.
    void setView(int dx, int dy, int dz, double zoom, float sampleDistance, bool parallel);
    // Moves the camera to look along z at the point, keeping the camera's z
    // coordinate, then renders.
    void setFocalPoint(double x, double y, double z);
    std::array<double, 3> getFocalPoint() const { return pipeline_.focalPoint(); }
    // The whole scene at once (RenderPipeline::apply), its camera placed as
    // placeCamera does; renders nothing.
    void apply(const Scene& scene, double scalarScale, float curveAxisEnd);
    // Puts the camera where a session kept it. One whose focal point was
    // moved is the user's and stays through resizes; one standing where
    // framing puts it is framed anew at a new size, as a fresh volume's is.
    void placeCamera(const CameraParameters& camera);
    // The volume's orientation angles in degrees.
    std::array<float, 3> getOrientation() const;
    // The camera as a record (what a session keeps of the framing).
    CameraParameters camera() const { return pipeline_.camera(); }
    // Largest value of the volume's sample type, at most 4096: 255 for 8-bit
    // and 4096 for 16-bit data; 1 before a volume is loaded.
    float getScalarMax() const { return pipeline_.getScalarMax(); }
    // Renders the current view; with the Magic Lamp on, the lamp direction
    // is first turned into the volume's frame so it stays fixed in the view.
    void render();

    // Depth of field. The lens thickness (world units) is the camera's focal
    // disk; it and the number of sample points start at the main panel's
    // slider positions (0 and 2) and carry over to every new volume.
    void setLenseThickness(double thickness);
    double getLenseThickness() const { return pipeline_.methods().depthOfField.lensThickness; }
    void setSamplePoints(int points);
    int getSamplePoints() const { return pipeline_.methods().depthOfField.samplePoints; }
    // Shows the average of several views around the focal point: the ring
    // (the unmoved view, then samplePoints views turned on a cone) or
    // samplePoints randomly displaced views. Announces "Rendering Velmora"
    // and each ring pass. The camera is where it was afterwards.
    void renderDepthOfField(bool useRandomSamplePoints);
    // The full picture as the methods stand: with depth of field on (see
    // setDepthOfField) the average of its views, else render(). What the
    // panel's Render draws, and what the view draws once the mouse is
    // released or the wheel and keys rest.
    void renderPicture();
    // The ring with the given values instead of the view's, without status
    // texts; for the animation loops.
    void renderDepthOfFieldFrame(double lensThickness, int samplePoints);

    // Renders (with depth of field when asked) and writes the view as a TIFF
    // file, whatever the name's extension. Returns false, with a one-line
    // message in *error, when the file could not be written.
    //
    // A scale above 1 casts the same framing at scale times the view's size
    // in memory, whole (no tiles, so no seams), and writes that; the window
    // keeps the picture it shows. The target is checked before the cast, and
    // a cast that fails (too little memory) writes nothing.
    bool saveImage(const QString& fileName, bool depthOfField, bool useRandomSamplePoints,
                   QString* error = nullptr, int scale = 1);

    // Films: one JPEG per frame and the log "animationSteps.txt" in the
    // folder (FilmRenderer). The film's method is on for its frames whatever
    // the panel shows; pose and methods are as before afterwards. Nothing is
    // rendered when the folder cannot take the film; the outcome says why, or
    // how many frames were written before a frame failed. The schedule picks
    // a range of frames.
    FilmOutcome renderDOFAnimation(const DOFKeys& keys, const QString& folder,
                                   const FilmSchedule& schedule = {});
    FilmOutcome renderFCAnimation(const FCAnimPoint* points, int count, const QString& folder,
                                  const FilmSchedule& schedule = {});
    FilmOutcome renderDithAnimation(const DithAnimPoint* points, int count, const QString& folder,
                                    const FilmSchedule& schedule = {});
    FilmOutcome renderMLAnimation(const MLAnimPoint* points, int count, const QString& folder,
                                  const FilmSchedule& schedule = {});

    // Focus+Context, 3D Dithering and Magic Lamp settings for the kernel.
    // None of them renders.
    void setFocusRegion(const float center[3], float radius);
    void setFocusContextSettings(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity,
                                 float transferCoefficient, float ksc, float kss, float kse,
                                 float reductionOffset, float reductionFactor);
    void setFocusContext(bool on);
    void setDitheringSettings(float distance, float size, bool context, bool structure,
                              bool secondRow, bool secondRowStructure);
    // The dithering mask (a byte per voxel) is built only once dithering is on.
    void setDithering(bool on);
    // The direction is in the view's frame (towards the viewer is (0, 0, 1)).
    void setMagicLampSettings(const float direction[3], float angleDifference, float transferFactor,
                              bool backside);
    void setMagicLamp(bool on);

    // Everything but the window: the pose and methods as the next picture
    // shows them, the volume's dimensions and spacing, and the pipeline's
    // parts (renderer, volume, mapper, property, kernel).
    const RenderPipeline& pipeline() const { return pipeline_; }

    // The lamp direction (view frame) turned back by the volume's orientation
    // angles (degrees), so that it reads in the volume's own frame.
    static void lampDirectionInVolumeFrame(const double orientation[3], const float direction[3],
                                           float result[3]);

    // The view as it stands: the pipeline's own angles, zoom, projection,
    // sample step and background.
    const Pose& pose() const { return pipeline_.pose(); }
    // Turns the volume to these angles (degrees) and zoom, as the mouse
    // does, draws a preview or (final) the full picture, and announces the
    // new pose. Nothing happens without a volume or while work runs.
    void moveTo(const std::array<int, 3>& angles, double zoom, bool final);
    // Whether a film or a depth-of-field render runs.
    bool isWorking() const { return working; }
    // Seconds a full picture takes at the view's present size, for
    // estimates of how long a film will take (0 without a volume): the last
    // render when it showed the present view at this size and was not the
    // volume's first cast; otherwise the present view is rendered again and
    // timed now (the first picture is often cast before a maximize, and a
    // picture's time does not grow with its pixels alone).
    double frameSecondsEstimate();
    // Previews cast one ray per block of this many pixels squared, with
    // samples this many times farther apart; adapted to the cast's speed.
    int previewImageStep() const { return previewPixels; }
    static constexpr double previewSampleFactor = 2.0;

public slots:
    // Stops the film or depth-of-field render that runs after its current
    // frame or pass; nothing when none runs.
    void cancelWork();

signals:
    void setRenderStatus(QString text);
    // Progress of a film or a depth-of-field ring render: done of total
    // steps; (0, 0) when it has ended.
    void setRenderProgress(int done, int total);
    // The mouse or the keys changed the pose (the panel's controls follow).
    void poseChanged(const Pose& pose);
    // The wheel turned with Shift held: the cut's last clip plane moves by
    // this many notches along its normal (the view itself does not zoom).
    void clipPlaneWheeled(double notches);
    // A film or a depth-of-field render starts (true) or has ended (false).
    void workingChanged(bool working);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The stage the film loops run on: this view's pipeline, frames written
    // from the window, progress to the signals.
    FilmStage filmStage();
    // Status texts and step counts to this view's signals.
    RenderProgress progress();
    // saveImage above the view's size: the picture cast in memory; null with
    // a message when it could not be cast.
    vtkSmartPointer<vtkImageData> castScaledPicture(int scale, bool depthOfField,
                                                    bool useRandomSamplePoints, QString* error);

    // Gestures act only on a loaded volume, with no interactor attached
    // and no work running.
    bool acceptsGestures() const;
    void renderPreview();
    // Frames the unturned volume for the view's size, as setVolume did.
    void refitCamera();
    QSize viewPixels() const;
    void keepFrameTime(double seconds, bool firstCast);
    // Marks work as running (or ended) and tells the panel.
    void setWorking(bool on);
    // Runs one film as long work: the window lives between frames and a
    // cancel stops it.
    template <class Film>
    FilmOutcome runFilm(const FilmSchedule& schedule, Film film);
    // Lets the window repaint and take a Cancel press; true once cancelled.
    bool letEventsRun();

    bool working = false;
    bool cancelRequested = false;
    double frameSeconds = 0.0;
    // The size of the picture frameSeconds timed, and whether it was its
    // volume's first cast.
    QSize frameTimedSize;
    bool frameTimedFirst = false;
    // The camera stands where the last volume was framed (no focal point set).
    bool cameraFramed = false;
    QPoint dragStart;
    std::array<double, 3> dragStartAngles = {0.0, 0.0, 0.0};
    bool dragging = false;
    int previewPixels = 2;
    bool drawingPreview = false;
    // The full picture after the wheel or the keys rest.
    QTimer settleTimer;

    // This view draws the pipeline's frames into itself, the command-line
    // renderer the same pipeline into memory.
    RenderPipeline pipeline_;
};
