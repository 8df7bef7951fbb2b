/*
 * A Qt render window that shows a volume through a RenderPipeline (pipeline_). Mouse, wheel and
 * key gestures become poses: coarse previews are drawn while the view moves and the full picture
 * once it rests. Long work (depth of field passes, scaled saves, films) runs under the working
 * flag. setWorking blocks gestures and stops the settle timer, and letEventsRun keeps the window
 * alive between passes and reports a cancel. Most setters read the pipeline's current record (pose
 * or method parameters), change one part and hand the record back whole. Frame times are kept so
 * frameSecondsEstimate can say how long the present view takes.
 */
#include "render/view/VTKBox.h"

#include "core/files/TerminationSignals.h"
#include "render/capture/VtkFailureWatch.h"
#include "render/capture/WindowImageWriter.h"
#include "render/pipeline/CameraPlacement.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/ViewGestures.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "scene/model/Scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>
#include <QtGlobal>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// How long the wheel or the keys must rest before the full picture.
constexpr int settleMilliseconds = 300;
// Previews are kept between these times (cast and drawn) by coarser or
// finer images. 15 previews a second leave 66 ms for each, and the window's
// paint that shows a preview costs about as much again as drawing it on a
// software OpenGL (a whole window composed): so at most 33 ms.
constexpr qint64 slowPreviewMilliseconds = 33;
// A preview faster than this lets renderPreview lower previewPixels by one, towards a finer
// preview.
constexpr qint64 fastPreviewMilliseconds = 10;
// The coarsest preview casts one ray per 6x6 pixel block, a 36th of the rays.
constexpr int coarsestPreviewPixels = 6;

} // namespace

VTKBox::VTKBox(QWidget* parent, const char* name) : vtkQtRenderWindow(parent, name)
{
    // The view shows the cast image pixel for pixel: multisampling adds
    // nothing to it, and on a software OpenGL it costs several times the
    // frame (a preview could never keep up with the mouse).
    GetRenderWindow()->SetMultiSamples(0);
    // Single shot and restarted by every wheel notch and key, so it fires once, 300 ms after the
    // last one; the full picture follows only if gestures are still accepted.
    settleTimer.setSingleShot(true);
    settleTimer.setInterval(settleMilliseconds);
    connect(&settleTimer, &QTimer::timeout, this, [this] {
        if (acceptsGestures())
            renderPicture();
    });
    // drawingPreview is set only around renderPreview's renderFrame, so only previews go through
    // RenderShownLater; every other frame uses Render.
    pipeline_.setFrameDrawer([this] {
        if (drawingPreview)
            RenderShownLater();
        else
            Render();
    });
    // Keeps the window's renderer the same as the pipeline's: the old one is removed before the
    // new one is added.
    pipeline_.setRendererSwap([this](vtkRenderer* previous, vtkRenderer* next) {
        RemoveRenderer(previous);
        AddRenderer(next);
    });
    AddRenderer(pipeline_.getRenderer());
    updateGL();
}

VTKBox::~VTKBox()
{
    // Runs before the members are destroyed, so the renderer is detached while pipeline_ still
    // exists.
    RemoveRenderer(pipeline_.getRenderer());
}

bool VTKBox::setVolume(vtkImageData* data, vtkColorTransferFunction* color,
                       vtkPiecewiseFunction* opacity, QString* error)
{
    QString refusal;
    const bool taken = pipeline_.setVolume(data, color, opacity, &refusal);
    if (taken) {
        cameraFramed = true;
        // Zero makes frameSecondsEstimate measure again instead of reusing the old time.
        frameSeconds = 0.0; // the last volume's time says nothing of this one
    }
    // With a string given, the caller always gets refusal, even on success; without one, only a
    // refusal is reported, through qWarning.
    if (error)
        *error = refusal;
    else if (!taken)
        qWarning("VTKBox::setVolume: %s", qUtf8Printable(refusal));
    return taken;
}

void VTKBox::repaintTransferFunction(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity)
{
    emit setRenderStatus(QStringLiteral("Repaint Transfer Function"));
    pipeline_.setTransferFunctions(color, opacity);
    pipeline_.renderFrame();
    emit setRenderStatus(QString());
}

void VTKBox::setGradientOpacity(vtkPiecewiseFunction* gradientOpacity)
{
    pipeline_.setGradientOpacity(gradientOpacity);
}

void VTKBox::setBackground(float red, float green, float blue)
{
    Pose pose = pipeline_.pose();
    pose.background[0] = red;
    pose.background[1] = green;
    pose.background[2] = blue;
    pipeline_.setPose(pose);
}

void VTKBox::setView(int dx, int dy, int dz, double zoom, float sampleDistance, bool parallel)
{
    Pose pose = pipeline_.pose();
    // Rotation is relative (30 plus dx 10 gives 40); zoom, sample step and projection replace the
    // old values.
    pose.rotation[0] += dx;
    pose.rotation[1] += dy;
    pose.rotation[2] += dz;
    pose.zoom = zoom;
    pose.sampleStep = sampleDistance;
    pose.parallel = parallel;
    pipeline_.setPose(pose);
}

void VTKBox::setFocalPoint(double x, double y, double z)
{
    emit setRenderStatus(QStringLiteral("Setting Focal Point"));
    // A moved focal point is no longer the framing centre, so resizeEvent stops refitting the
    // camera.
    cameraFramed = false;
    pipeline_.moveFocalPoint(x, y, z);
    pipeline_.renderFrame();
    emit setRenderStatus(QString());
}

void VTKBox::apply(const Scene& scene, double scalarScale, float curveAxisEnd)
{
    pipeline_.apply(scene, scalarScale, curveAxisEnd);
    if (scene.camera)
        placeCamera(*scene.camera);
}

void VTKBox::placeCamera(const CameraParameters& camera)
{
    double bounds[6];
    pipeline_.getMapper()->GetBounds(bounds);
    bool framed = true;
    for (int axis = 0; axis < 3; ++axis) {
        const double centre = 0.5 * (bounds[2 * axis] + bounds[2 * axis + 1]);
        const double size = bounds[2 * axis + 1] - bounds[2 * axis];
        // Framed when the focal point lies within 1e-6 times (1 plus size) of the bounds' centre
        // on each axis; for bounds 0..200 the centre is 100 and the tolerance is 2.01e-4.
        framed = framed && std::abs(camera.focalPoint[axis] - centre) <= 1e-6 * (1.0 + size);
    }
    pipeline_.placeCamera(camera);
    cameraFramed = framed;
}

std::array<float, 3> VTKBox::getOrientation() const
{
    const double* angles = pipeline_.pose().rotation;
    return {float(angles[0]), float(angles[1]), float(angles[2])};
}

void VTKBox::render()
{
    emit setRenderStatus(QStringLiteral("Rendering Image"));
    // Read before the render, which raises the count.
    const bool firstCast = pipeline_.getMapper()->GetNumberOfCasts() == 0;
    QElapsedTimer timer;
    timer.start();
    pipeline_.turnLampWithVolume();
    pipeline_.renderFrame();
    // Nanoseconds to seconds.
    keepFrameTime(timer.nsecsElapsed() * 1e-9, firstCast);
    emit setRenderStatus(QString());
}

QSize VTKBox::viewPixels() const
{
    const int* size = GetRenderWindow()->GetSize();
    return QSize(size[0], size[1]);
}

void VTKBox::keepFrameTime(double seconds, bool firstCast)
{
    frameSeconds = seconds;
    frameTimedSize = viewPixels();
    frameTimedFirst = firstCast;
}

double VTKBox::frameSecondsEstimate()
{
    // A picture's time depends on how much of it the volume covers, not on
    // its pixels alone, and a volume's first cast also builds what later
    // casts reuse: only a render of the present view at its present size
    // is a measure; otherwise that view is rendered again and timed.
    if (frameSeconds > 0.0 && !frameTimedFirst && frameTimedSize == viewPixels())
        return frameSeconds;
    // While other work runs, or with no volume, nothing is rendered and the last time (possibly 0)
    // is returned.
    if (working || pipeline_.getDimensions()[0] <= 0)
        return frameSeconds;
    // The pipeline holds what the view shows: the picture stays the same.
    render();
    // A first cast includes building what later casts reuse, so a second render gives the time
    // that counts.
    if (frameTimedFirst)
        render();
    return frameSeconds;
}

void VTKBox::setLenseThickness(double thickness)
{
    DepthOfFieldParameters depthOfField = pipeline_.methods().depthOfField;
    depthOfField.lensThickness = thickness;
    pipeline_.setDepthOfField(depthOfField);
}

void VTKBox::setSamplePoints(int points)
{
    DepthOfFieldParameters depthOfField = pipeline_.methods().depthOfField;
    depthOfField.samplePoints = points;
    pipeline_.setDepthOfField(depthOfField);
}

void VTKBox::renderDepthOfField(bool useRandomSamplePoints)
{
    if (working)
        return;
    setWorking(true);
    emit setRenderStatus(QStringLiteral("Rendering Velmora"));
    // The ring announces each pass as "Render Velmora i/n" and counts it;
    // between passes the window lives and a cancel stops the passes.
    pipeline_.renderDepthOfField(useRandomSamplePoints, progress(),
                                 [this] { return letEventsRun(); });
    // A 0/0 progress clears the progress display.
    emit setRenderProgress(0, 0);
    emit setRenderStatus(QString());
    setWorking(false);
}

void VTKBox::renderPicture()
{
    const DepthOfFieldParameters& depthOfField = pipeline_.methods().depthOfField;
    if (depthOfField.on)
        renderDepthOfField(depthOfField.randomSamplePoints);
    else
        render();
}

void VTKBox::renderDepthOfFieldFrame(double lensThickness, int points)
{
    pipeline_.renderDepthOfFieldFrame(lensThickness, points);
}

bool VTKBox::saveImage(const QString& fileName, bool depthOfField, bool useRandomSamplePoints,
                       QString* error, int scale)
{
    emit setRenderStatus(QStringLiteral("saving Image"));
    WindowImageWriter writer(WindowImageWriter::Format::Tiff);
    bool written = false;
    // At window size, the window itself is rendered and read back. Larger pictures check the file
    // name first, so a bad name fails before a long cast.
    if (scale <= 1) {
        if (depthOfField)
            renderDepthOfField(useRandomSamplePoints);
        else
            pipeline_.renderFrame();
        // Emitted again because renderDepthOfField clears the status when it ends.
        emit setRenderStatus(QStringLiteral("saving Image"));
        written = writer.write(GetRenderWindow(), fileName, error);
    } else if (writer.check(fileName, error)) {
        const vtkSmartPointer<vtkImageData> picture =
            castScaledPicture(scale, depthOfField, useRandomSamplePoints, error);
        emit setRenderStatus(QStringLiteral("saving Image"));
        written = picture && writer.writeImage(picture, fileName, error);
    }
    emit setRenderStatus(QString());
    return written;
}

vtkSmartPointer<vtkImageData> VTKBox::castScaledPicture(int scale, bool depthOfField,
                                                        bool useRandomSamplePoints, QString* error)
{
    const int* windowSize = GetRenderWindow()->GetSize();
    // An 800x600 window at scale 3 asks for a 2400x1800 picture.
    const int width = windowSize[0] * scale;
    const int height = windowSize[1] * scale;
    QString failure;
    vtkSmartPointer<vtkImageData> picture;
    // Only a depth of field cast started outside other work marks the box as working and reports
    // progress; inside running work, the caller's state stays as it is.
    const bool longWork = depthOfField && !working;
    if (longWork) {
        setWorking(true);
        emit setRenderStatus(QStringLiteral("Rendering Velmora"));
    }
    try {
        // The mapper says why it cast nothing (the image does not fit in memory).
        const VtkFailureWatch mapperWatch(pipeline_.getMapper());
        pipeline_.castPicture(width, height, depthOfField, useRandomSamplePoints,
                              longWork ? progress() : RenderProgress(),
                              [this] { return letEventsRun(); });
        if (mapperWatch.failed())
            failure = QString::fromStdString(mapperWatch.message());
        else
            picture = pipeline_.picture();
    } catch (const std::bad_alloc&) {
        failure = QStringLiteral("there is not enough memory for it");
    }
    if (longWork) {
        emit setRenderProgress(0, 0);
        setWorking(false);
    }
    int size[3] = {0, 0, 0};
    if (picture)
        picture->GetDimensions(size);
    // Only a picture of exactly the requested size is returned; a null picture or any other size
    // is a failure.
    if (size[0] == width && size[1] == height)
        return picture;
    if (error)
        *error = QStringLiteral("Cannot save the image at %1 x %2 pixels: %3")
                     .arg(width)
                     .arg(height)
                     .arg(failure.isEmpty() ? QStringLiteral("nothing could be cast") : failure);
    return nullptr;
}

RenderProgress VTKBox::progress()
{
    RenderProgress progress;
    progress.status = [this](const QString& text) { emit setRenderStatus(text); };
    progress.steps = [this](int done, int total) { emit setRenderProgress(done, total); };
    return progress;
}

FilmStage VTKBox::filmStage()
{
    // Returns an empty string when the frame was written, the error text otherwise.
    auto writeFrame = [this](const QString& path) {
        QString error;
        if (WindowImageWriter(WindowImageWriter::Format::Jpeg)
                .write(GetRenderWindow(), path, &error))
            return QString();
        return error;
    };
    return FilmStage(pipeline_, writeFrame, progress());
}

template <class Film>
FilmOutcome VTKBox::runFilm(const FilmSchedule& schedule, Film film)
{
    if (working) {
        FilmOutcome busy;
        // Refused without touching the working state of the film or render already running.
        busy.message = busy.reason = QStringLiteral("Another film or render is running.");
        return busy;
    }
    setWorking(true);
    FilmSchedule live = schedule;
    // The caller's cancel test is copied first, so the new one can call it as well as checking for
    // a window cancel.
    const auto cancelledBefore = schedule.cancelled;
    // Between frames: the window repaints and Cancel can be pressed.
    live.cancelled = [this, cancelledBefore] {
        return letEventsRun() || (cancelledBefore && cancelledBefore());
    };
    // A terminating signal stops the film with its log saying so; the
    // program ends after it (FilmLaunches).
    const velmora::TerminationSignals::StopInstead stopInstead;
    // A caller's own interrupted test is kept; only a missing one is filled in.
    if (!live.interrupted)
        live.interrupted = velmora::TerminationSignals::stopRequested;
    const FilmStage stage = filmStage();
    const FilmOutcome outcome = film(FilmRenderer(stage), live);
    setWorking(false);
    return outcome;
}

FilmOutcome VTKBox::renderDOFAnimation(const DOFKeys& keys, const QString& folder,
                                       const FilmSchedule& schedule)
{
    // Captures by reference, which holds because runFilm calls the film before it returns.
    return runFilm(schedule, [&](FilmRenderer renderer, const FilmSchedule& live) {
        return renderer.renderDOFAnimation(keys, folder, live);
    });
}

FilmOutcome VTKBox::renderFCAnimation(const FCAnimPoint* points, int count, const QString& folder,
                                      const FilmSchedule& schedule)
{
    return runFilm(schedule, [&](FilmRenderer renderer, const FilmSchedule& live) {
        return renderer.renderFCAnimation(points, count, folder, live);
    });
}

FilmOutcome VTKBox::renderDithAnimation(const DithAnimPoint* points, int count,
                                        const QString& folder, const FilmSchedule& schedule)
{
    return runFilm(schedule, [&](FilmRenderer renderer, const FilmSchedule& live) {
        return renderer.renderDithAnimation(points, count, folder, live);
    });
}

FilmOutcome VTKBox::renderMLAnimation(const MLAnimPoint* points, int count, const QString& folder,
                                      const FilmSchedule& schedule)
{
    return runFilm(schedule, [&](FilmRenderer renderer, const FilmSchedule& live) {
        return renderer.renderMLAnimation(points, count, folder, live);
    });
}

// The loose-value forms below change one part of a method's record and hand
// the record whole to the pipeline.

void VTKBox::setFocusRegion(const float center[3], float radius)
{
    FocusContextParameters focusContext = pipeline_.methods().focusContext;
    // Centre and radius are replaced; the record's switch and coefficients stay as they were.
    focusContext.region = FocusRegion {{center[0], center[1], center[2]}, radius};
    pipeline_.setFocusContext(focusContext);
}

void VTKBox::setFocusContextSettings(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity,
                                     float transferCoefficient, float ksc, float kss, float kse,
                                     float reductionOffset, float reductionFactor)
{
    pipeline_.setContextFunctions(color, opacity);
    FocusContextParameters focusContext = pipeline_.methods().focusContext;
    focusContext.coefficients = {transferCoefficient, ksc, kss, kse, reductionOffset,
                                 reductionFactor};
    pipeline_.setFocusContext(focusContext);
}

void VTKBox::setFocusContext(bool on)
{
    FocusContextParameters focusContext = pipeline_.methods().focusContext;
    focusContext.on = on;
    pipeline_.setFocusContext(focusContext);
}

void VTKBox::setDitheringSettings(float distance, float size, bool context, bool structure,
                                  bool secondRow, bool secondRowStructure)
{
    // The record is built whole, keeping only the current on switch.
    pipeline_.setDithering({pipeline_.methods().dithering.on, distance, size, context, structure,
                            secondRow, secondRowStructure});
}

void VTKBox::setDithering(bool on)
{
    DitheringParameters dithering = pipeline_.methods().dithering;
    dithering.on = on;
    pipeline_.setDithering(dithering);
}

void VTKBox::setMagicLampSettings(const float direction[3], float angleDifference,
                                  float transferFactor, bool backside)
{
    MagicLampParameters magicLamp = pipeline_.methods().magicLamp;
    std::copy(direction, direction + 3, magicLamp.direction);
    magicLamp.angleDifference = angleDifference;
    magicLamp.transferFactor = transferFactor;
    magicLamp.backside = backside;
    pipeline_.setMagicLamp(magicLamp);
}

void VTKBox::setMagicLamp(bool on)
{
    MagicLampParameters magicLamp = pipeline_.methods().magicLamp;
    magicLamp.on = on;
    pipeline_.setMagicLamp(magicLamp);
}

void VTKBox::lampDirectionInVolumeFrame(const double orientation[3], const float direction[3],
                                        float result[3])
{
    RenderPipeline::lampDirectionInVolumeFrame(orientation, direction, result);
}

// ---------------------------------------------------------------- long work

void VTKBox::setWorking(bool on)
{
    // cancelRequested is cleared both when work starts and when it ends, so a cancel never carries
    // over into the next work. Stopping the timer drops a full picture still pending.
    working = on;
    cancelRequested = false;
    // A drag under way when the work starts ends here; its later moves and release go to the base
    // class.
    if (on)
        dragging = false;
    settleTimer.stop();
    emit workingChanged(on);
}

void VTKBox::cancelWork()
{
    if (working)
        cancelRequested = true;
}

bool VTKBox::letEventsRun()
{
    // The events can include a Cancel press, which reaches cancelWork and sets the flag returned
    // here.
    QCoreApplication::processEvents();
    return cancelRequested;
}

// ---------------------------------------------------------------- gestures

bool VTKBox::acceptsGestures() const
{
    // No gestures while work runs, while a VTK interactor is attached, or before a volume is
    // loaded.
    return !working && !GetInteractor() && pipeline_.getDimensions()[0] > 0;
}

void VTKBox::moveTo(const std::array<int, 3>& angles, double zoom, bool final)
{
    if (!acceptsGestures())
        return;
    Pose moved = pipeline_.pose();
    std::copy(angles.begin(), angles.end(), moved.rotation);
    moved.zoom = zoom;
    pipeline_.setPose(moved);
    if (final)
        renderPicture();
    else
        renderPreview();
    // Sent after the picture is drawn, with the pose that was drawn.
    emit poseChanged(pose());
}

void VTKBox::renderPreview()
{
    VolumeRayCastMapper* mapper = pipeline_.getMapper();
    const double sampleStep = mapper->GetSampleDistance();
    mapper->SetImageSampleDistance(previewPixels);
    // Both the preview block size and a coarser sample step are set for this one frame and
    // restored after it.
    mapper->SetSampleDistance(sampleStep * previewSampleFactor);
    QElapsedTimer timer;
    timer.start();
    pipeline_.turnLampWithVolume();
    // Shown with the panel's controls that follow the pose, in one paint of
    // the window once the mouse event has been handled.
    drawingPreview = true;
    pipeline_.renderFrame();
    drawingPreview = false;
    const qint64 took = timer.elapsed();
    mapper->SetImageSampleDistance(1);
    mapper->SetSampleDistance(sampleStep);
    // Adapts the next preview to this one's time. At 2 pixels, 40 ms raises it to 3; a later 8 ms
    // lowers it back to 2. It stays within 1..6.
    if (took > slowPreviewMilliseconds && previewPixels < coarsestPreviewPixels)
        ++previewPixels;
    else if (took < fastPreviewMilliseconds && previewPixels > 1)
        --previewPixels;
}

void VTKBox::mousePressEvent(QMouseEvent* event)
{
    if (!acceptsGestures() || event->button() != Qt::LeftButton) {
        vtkQtRenderWindow::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    dragging = true;
    dragStart = event->pos();
    // Angles at the press, from which every move of this drag is measured.
    std::copy(pose().rotation, pose().rotation + 3, dragStartAngles.begin());
}

void VTKBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging || !acceptsGestures()) {
        vtkQtRenderWindow::mouseMoveEvent(event);
        return;
    }
    // Measured from the press, so rounding to whole degrees never adds up.
    const QPoint moved = event->pos() - dragStart;
    const auto turn = velmora::gestures::dragTurn(moved.x(), moved.y(), width(), height());
    moveTo(velmora::gestures::turnedAngles(dragStartAngles, turn[0], turn[1]), pose().zoom, false);
}

void VTKBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A release always ends the drag, even when gestures are no longer accepted; then no picture
    // is drawn.
    if (!dragging || event->button() != Qt::LeftButton) {
        vtkQtRenderWindow::mouseReleaseEvent(event);
        return;
    }
    dragging = false;
    if (!acceptsGestures())
        return;
    const QPoint moved = event->pos() - dragStart;
    const auto turn = velmora::gestures::dragTurn(moved.x(), moved.y(), width(), height());
    moveTo(velmora::gestures::turnedAngles(dragStartAngles, turn[0], turn[1]), pose().zoom, true);
}

void VTKBox::wheelEvent(QWheelEvent* event)
{
    if (!acceptsGestures()) {
        event->ignore();
        return;
    }
    // 120 per notch; a fine wheel reporting 60 gives half a notch.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0)
        return;
    // Shift turns the wheel into a clip plane move, leaving the pose alone.
    if (event->modifiers() & Qt::ShiftModifier) {
        emit clipPlaneWheeled(notches);
        return;
    }
    std::array<int, 3> angles;
    // Rounded because moveTo takes whole degrees, so a pose with fractions moves to the nearest
    // ones.
    for (int axis = 0; axis < 3; ++axis)
        angles[axis] = static_cast<int>(std::lround(pose().rotation[axis]));
    moveTo(angles, velmora::gestures::zoomedBy(pose().zoom, notches), false);
    settleTimer.start();
}

void VTKBox::keyPressEvent(QKeyEvent* event)
{
    double aboutX = 0.0;
    double aboutY = 0.0;
    double notches = 0.0;
    constexpr double step = velmora::gestures::kDegreesPerKey;
    switch (event->key()) {
    case Qt::Key_Left:
        aboutY = -step;
        break;
    case Qt::Key_Right:
        aboutY = step;
        break;
    case Qt::Key_Up:
        aboutX = -step;
        break;
    case Qt::Key_Down:
        aboutX = step;
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        notches = 1.0;
        break;
    case Qt::Key_Minus:
        notches = -1.0;
        break;
    default:
        // Other keys go to the base class; only the keys handled here are checked against
        // acceptsGestures.
        vtkQtRenderWindow::keyPressEvent(event);
        return;
    }
    if (!acceptsGestures())
        return;
    const std::array<double, 3> angles = {pose().rotation[0], pose().rotation[1],
                                          pose().rotation[2]};
    moveTo(velmora::gestures::turnedAngles(angles, aboutX, aboutY),
           velmora::gestures::zoomedBy(pose().zoom, notches), false);
    settleTimer.start();
}

// ---------------------------------------------------------------- framing

void VTKBox::resizeEvent(QResizeEvent* event)
{
    // Framed before the base class takes the size: it draws the picture at
    // once, and nothing draws again until the next render, so a camera
    // refitted after it would show only then.
    if (cameraFramed && !working && pipeline_.getDimensions()[0] > 0)
        refitCamera();
    // The base class's handling, which draws the picture at once, comes after the camera refit.
    vtkQtRenderWindow::resizeEvent(event);
}

void VTKBox::refitCamera()
{
    // Gives the window its size even before it is shown, so the camera is fitted to the real size.
    resizeGL(width(), height()); // not yet done when the widget is not shown
    // The bounds of the volume as it was framed (unturned, unzoomed), so the
    // picture at any size is the one a new volume would get at that size:
    // the pose the user gave stays as it is.
    double bounds[6];
    pipeline_.getMapper()->GetBounds(bounds);
    vtkRenderer* renderer = pipeline_.getRenderer();
    // Fits the camera to the volume's bounds, then the clipping range to the new camera.
    renderer->ResetCamera(bounds);
    renderer->ResetCameraClippingRange();
}
