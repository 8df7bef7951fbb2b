/*
 * Drives the four kinds of film through one shared loop. Each public render method fills a Kind
 * with the film's frame count, status text, segment and frame lookups, log-line builders and a
 * per-frame render callback, then calls runFilm. runFilm first checks the folder and writes the
 * whole film's log. It then renders this process's scheduled frames and writes each through
 * FilmStage, and asks the schedule's agree, interrupted and cancelled callbacks in every round. At
 * the end it puts back the pose, method records and focal point that ViewState captured. The
 * render callbacks capture the view's pose once and compute every frame from it, never from the
 * previous frame.
 */
#include "render/pipeline/FilmRenderer.h"

#include "animation/keys/DOFPath.h"
#include "animation/keys/KeyFrameValues.h"
#include "render/pipeline/FilmFolder.h"
#include "render/pipeline/FilmLog.h"
#include "render/pipeline/FilmStage.h"
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

using namespace velmora;

namespace {

// What differs between the four films; runFilm() does the rest.
struct Kind {
    int frames = 0; // of the whole film
    // Width of the frame number in frame file names, passed to film::frameFileName.
    int digits = film::kKeyPointDigits;
    QString status; // "Rendering F+C Animation", followed by "i/frames"
    QString header; // first log line, if any
    // wholeFilmLog writes segment lines that no frame reached, up to this index.
    int segments = 0; // segment lines the whole film's log holds
    // Maps a film frame number to its segment index. wholeFilmLog writes segment lines up to the
    // largest index seen so far.
    std::function<int(int m)> segmentOf;
    std::function<QString(int k)> segmentLine;
    std::function<QString(int m)> frameLine;
    std::function<void(int m)> render; // the frame's values, then its render
};

// The camera looks along z at the point, keeping its distance plane.
void lookAt(vtkCamera* camera, const double point[3])
{
    // Only the camera's z is kept; x and y follow the point, so the view stays along z at the same
    // distance plane.
    double position[3];
    camera->GetPosition(position);
    camera->SetFocalPoint(point[0], point[1], point[2]);
    camera->SetPosition(point[0], point[1], position[2]);
}

// What a film changes and puts back: the pose, every method's record and
// the camera's focal point.
struct ViewState {
    Pose pose;
    MethodSettings methods;
    std::array<double, 3> focalPoint;

    // Captured before the first frame renders; restore() puts all three back afterwards.
    explicit ViewState(RenderPipeline& pipeline)
        : pose(pipeline.pose()), methods(pipeline.methods())
    {
        pipeline.getRenderer()->GetActiveCamera()->GetFocalPoint(focalPoint.data());
    }

    void restore(RenderPipeline& pipeline) const
    {
        pipeline.setPose(pose);
        pipeline.setMethods(methods);
        vtkCamera* camera = pipeline.getRenderer()->GetActiveCamera();
        double now[3];
        camera->GetFocalPoint(now);
        // Compares exactly and moves the camera only when the focal point changed, so key-point
        // films, which never move it, leave the camera's position untouched.
        if (!std::equal(now, now + 3, focalPoint.begin()))
            lookAt(camera, focalPoint.data());
    }
};

// A frame's pose: the start point's angles turned by the frame's amounts,
// set whole (never added to VTK's read-back angles, which are mirrored
// beyond x = 90 degrees); everything else as the view had it.
Pose framePose(const Pose& viewPose, const KeyPose& start, const keys::FramePose& frame)
{
    // Starts from the view's pose, so the background, sample step and ray-start jitter stay as the
    // view had them.
    Pose pose = viewPose;
    // A start xRot of 30 with a frame turn of 60 sets 90 directly, with no read-back angles
    // involved.
    pose.rotation[0] = start.xRot + frame.turn[0];
    pose.rotation[1] = start.yRot + frame.turn[1];
    pose.rotation[2] = start.zRot + frame.turn[2];
    pose.zoom = frame.zoom;
    return pose;
}

// Segment k covers the frames after the frame counts of points 1 to k-1 add up; point 0's count is
// never added. With count 3 and point frames 10 and 5, frames 0 to 9 give 1, frames 10 to 14 give
// 2, and anything beyond falls back to count - 1 = 2. With count 1 the loop never runs and the
// result is 0.
template <class Point>
int segmentOfFrame(const Point* points, int count, int m)
{
    int first = 0;
    for (int k = 1; k < count; ++k) {
        first += points[k].frames;
        if (m < first)
            return k;
    }
    return count - 1;
}

// The lamp stays fixed in the view: its direction is turned into the
// volume's frame exactly as the view turns it for a plain render (undoing
// VTK's turns in reverse order), then normalised.
void lampInVolumeFrame(const double orientation[3], const float direction[3], float turned[3])
{
    // A zero-length result is left as it is rather than divided by zero.
    RenderPipeline::lampDirectionInVolumeFrame(orientation, direction, turned);
    const double length = std::sqrt(double(turned[0]) * turned[0] + double(turned[1]) * turned[1]
                                    + double(turned[2]) * turned[2]);
    if (length > 0.0)
        for (int i = 0; i < 3; ++i)
            turned[i] = static_cast<float>(turned[i] / length);
}

// The parts every key-point film shares: frame count, segments and their
// log lines.
template <class Point, class FrameOf>
Kind keyPointKind(const Point* points, int count, const QString& status, FrameOf frameOf)
{
    Kind kind;
    kind.frames = keys::filmFrameCount(points, count);
    kind.status = status;
    // Matches the segment indices, since segmentOfFrame never returns 0 once point 1 has frames.
    kind.segments = count - 1;
    // The lambdas keep the points pointer, so the array must stay alive until runFilm returns.
    kind.segmentOf = [points, count](int m) { return segmentOfFrame(points, count, m); };
    kind.segmentLine = [points](int k) { return FilmLog::segmentLine(k, points[k].frames); };
    kind.frameLine = [frameOf](int m) { return FilmLog::frameLine(*frameOf(m)); };
    return kind;
}

FilmOutcome runFilm(const FilmStage& stage, const Kind& kind, const QString& folder,
                    const FilmSchedule& schedule);

QString frameStatus(const QString& status, int m, int total)
{
    // Shows a count that starts at 1: frame m = 0 of a 120-frame film reads "status 1/120".
    return QStringLiteral("%1 %2/%3").arg(status).arg(m + 1).arg(total);
}

} // namespace

FilmOutcome FilmRenderer::renderFCAnimation(const FCAnimPoint* points, int count,
                                            const QString& folder, const FilmSchedule& schedule)
{
    auto frameOf = [points, count](int m) { return keys::fcFrame(points, count, m); };
    Kind kind = keyPointKind(points, count, QStringLiteral("Rendering F+C Animation"), frameOf);
    RenderPipeline& pipeline = stage_.pipeline();
    const Pose viewPose = pipeline.pose();
    // Each frame starts from the view's focus-and-context settings and replaces only the region,
    // the coefficients and the switch.
    const FocusContextParameters viewFocusContext = pipeline.methods().focusContext;
    kind.render = [=, &pipeline](int m) {
        const keys::FCFrame frame = *frameOf(m);
        FocusContextParameters focusContext = viewFocusContext;
        focusContext.on = true;
        focusContext.region = frame.region;
        focusContext.coefficients = frame.coefficients;
        // setFocusContext can still leave the method off when the kernel has no context functions
        // yet.
        pipeline.setFocusContext(focusContext);
        // Turns are added to the first key point's angles, not to the previous frame's.
        pipeline.setPose(framePose(viewPose, points[0], frame.pose));
        pipeline.renderFrame();
    };
    return runFilm(stage_, kind, folder, schedule);
}

FilmOutcome FilmRenderer::renderDithAnimation(const DithAnimPoint* points, int count,
                                              const QString& folder, const FilmSchedule& schedule)
{
    auto frameOf = [points, count](int m) { return keys::dithFrame(points, count, m); };
    Kind kind =
        keyPointKind(points, count, QStringLiteral("Rendering 3D Dithering Animation"), frameOf);
    RenderPipeline& pipeline = stage_.pipeline();
    const Pose viewPose = pipeline.pose();
    // The pipeline builds a mask only when a frame's lattice differs from
    // the one its mask was built for.
    kind.render = [=, &pipeline](int m) {
        const keys::DithFrame frame = *frameOf(m);
        // The frame's lattice replaces the view's whole dithering record, switched on.
        DitheringParameters dithering = frame.dithering;
        dithering.on = true;
        pipeline.setDithering(dithering);
        pipeline.setPose(framePose(viewPose, points[0], frame.pose));
        pipeline.renderFrame();
    };
    return runFilm(stage_, kind, folder, schedule);
}

FilmOutcome FilmRenderer::renderMLAnimation(const MLAnimPoint* points, int count,
                                            const QString& folder, const FilmSchedule& schedule)
{
    auto frameOf = [points, count](int m) { return keys::mlFrame(points, count, m); };
    Kind kind =
        keyPointKind(points, count, QStringLiteral("Rendering Magic Lamp Animation"), frameOf);
    RenderPipeline& pipeline = stage_.pipeline();
    const Pose viewPose = pipeline.pose();
    kind.render = [=, &pipeline](int m) {
        const keys::MLFrame frame = *frameOf(m);
        MagicLampParameters lamp = frame.lamp;
        lamp.on = true;
        pipeline.setMagicLamp(lamp);
        // The pose is kept in a variable so the lamp below is turned by exactly these angles, not
        // by angles VTK reads back.
        const Pose pose = framePose(viewPose, points[0], frame.pose);
        pipeline.setPose(pose);
        float turned[3];
        // setMagicLamp gave the kernel the frame's direction as stored. It is replaced here by
        // that direction turned into this frame's volume frame, so the lamp stays put in the view
        // while the volume turns.
        lampInVolumeFrame(pose.rotation, lamp.direction, turned);
        pipeline.getFunction()->SetMagicLampDirection(turned);
        pipeline.renderFrame();
    };
    return runFilm(stage_, kind, folder, schedule);
}

FilmOutcome FilmRenderer::renderDOFAnimation(const DOFKeys& keys, const QString& folder,
                                             const FilmSchedule& schedule)
{
    // Held through a shared_ptr so the copies of the segmentLine lambda inside std::function share
    // one vector.
    auto segmentFrames = std::make_shared<std::vector<int>>(keys::dofSegmentFrames(keys));
    auto frameOf = [keys](int m) { return *keys::dofFrame(keys, m); };
    RenderPipeline& pipeline = stage_.pipeline();
    Kind kind;
    kind.frames = keys::dofFilmFrames(keys);
    kind.digits = film::kDepthOfFieldDigits;
    kind.status = QStringLiteral("Rendering Animation");
    // The header uses the pose the view has now, which every frame keeps, since depth-of-field
    // frames move only the camera.
    kind.header = FilmLog::dofHeaderLine(pipeline.pose(), keys.samplePoints, keys.frames);
    kind.segments = int(segmentFrames->size());
    // The segment comes from the frame itself, not from frame counts as in key-point films.
    kind.segmentOf = [frameOf](int m) { return frameOf(m).segment; };
    kind.segmentLine = [segmentFrames](int k) {
        return FilmLog::dofSegmentLine(k, (*segmentFrames)[k]);
    };
    kind.frameLine = [frameOf](int m) { return FilmLog::frameLine(frameOf(m)); };
    const int samplePoints = keys.samplePoints;
    kind.render = [=, &pipeline](int m) {
        const keys::DOFFrame frame = frameOf(m);
        // Moves the camera for every frame; ViewState puts the focal point back after the film.
        lookAt(pipeline.getRenderer()->GetActiveCamera(), frame.focalPoint);
        pipeline.renderDepthOfFieldFrame(frame.thickness, samplePoints);
    };
    return runFilm(stage_, kind, folder, schedule);
}

namespace {

// The rounds of a schedule over the film's frames first ... last.
struct Range {
    int first = 0;
    int last = -1;
};

Range scheduledRange(const FilmSchedule& schedule, int frames)
{
    Range range;
    // With 100 frames, first -5 clamps to 0 and last -1 becomes 99; last 250 clamps to 99. first
    // is not clamped from above, so first >= frames leaves first > last.
    range.first = std::max(0, schedule.first);
    range.last = schedule.last < 0 ? frames - 1 : std::min(schedule.last, frames - 1);
    return range;
}

// The reason comes first, followed by the film-wide count and the folder.
QString stopped(const QString& reason, int written, int total, const QString& folder)
{
    return QStringLiteral("%1 The film stopped there: %2 of %3 frames were written into "
                          "\"%4\".")
        .arg(reason)
        .arg(written)
        .arg(total)
        .arg(folder);
}

// The whole film's log: header, then every segment's line before its first
// frame's, and segments without frames (a depth-of-field segment may have
// none) at the end.
FilmLog wholeFilmLog(const Kind& kind)
{
    FilmLog log;
    if (!kind.header.isEmpty())
        log.add(kind.header);
    // Starts at the first frame's segment. Key-point films therefore never write a line for
    // segment 0.
    int nextSegment = kind.frames > 0 ? kind.segmentOf(0) : 0;
    for (int m = 0; m < kind.frames; ++m) {
        // With point frames 10 and 5, "Point Nr. 1 [10 frames]" comes before frame 0 and "Point
        // Nr. 2 [5 frames]" before frame 10. A jump of several segments writes all the lines in
        // between.
        for (const int k = kind.segmentOf(m); nextSegment <= k; ++nextSegment)
            log.add(kind.segmentLine(nextSegment));
        log.add(kind.frameLine(m));
    }
    // Adds segments that no frame reached.
    for (; nextSegment < kind.segments; ++nextSegment)
        log.add(kind.segmentLine(nextSegment));
    return log;
}

QString logFailure()
{
    return QStringLiteral("The film's log %1 could not be written.").arg(film::logFileName());
}

// The loop all four films share: folder check, log, rounds of frames, stop.
FilmOutcome runFilm(const FilmStage& stage, const Kind& kind, const QString& folder,
                    const FilmSchedule& schedule)
{
    FilmOutcome outcome;
    outcome.framesTotal = kind.frames;
    // Without an agree callback, a process passes on its own answer.
    auto agree = [&schedule](bool ok) { return schedule.agree ? schedule.agree(ok) : ok; };
    const Range range = scheduledRange(schedule, kind.frames);
    const int stride = std::max(1, schedule.stride);
    const QString logPath = film::pathInFolder(folder, film::logFileName());

    // Before anything changes: can the log and a frame be written there?
    if (range.first > range.last)
        outcome.message = QStringLiteral("The film has no frames to render.");
    else
        outcome.message = film::checkWritable(folder);
    FilmLog log;
    // Only the process that writes the log builds it; the others keep an empty log.
    if (outcome.message.isEmpty() && schedule.writeLog) {
        log = wholeFilmLog(kind);
        QString reason;
        if (!log.save(logPath, &reason))
            outcome.message = QStringLiteral("The film cannot be written into the folder \"%1\": "
                                             "its log %2 cannot be created there (%3).")
                                  .arg(folder, film::logFileName(), reason);
    }
    // This first agreement happens before anything is rendered or changed, so no process renders
    // when any of them cannot.
    if (!agree(outcome.message.isEmpty())) {
        // True when this process was fine but a peer was not; reason keeps this process's own
        // message, which is empty in that case.
        outcome.stoppedByPeer = outcome.message.isEmpty();
        outcome.reason = outcome.message;
        if (outcome.stoppedByPeer)
            outcome.message = QStringLiteral("The film was not rendered: another process "
                                             "cannot write into the folder \"%1\".")
                                  .arg(folder);
        return outcome;
    }

    // With first 0, last 9, offset 1 and stride 3, this gives (9 - 0 - 1) / 3 + 1 = 3 frames: 1, 4
    // and 7. An offset beyond the range gives 0.
    const int ownFrames = range.last - range.first - schedule.offset < 0
        ? 0
        : (range.last - range.first - schedule.offset) / stride + 1;
    RenderPipeline& pipeline = stage.pipeline();
    // Captured after the checks and before the first render, so an early return changes nothing.
    const ViewState before(pipeline);
    stage.progress().showStatus(kind.status);
    stage.progress().showSteps(0, ownFrames);

    // Stops the film for a reason of this process's own.
    auto stop = [&](const QString& reason) {
        outcome.reason = reason;
        outcome.message = stopped(reason, outcome.framesWritten, kind.frames, folder);
    };
    bool finished = true;
    // Each round covers stride frames, and every process runs the same rounds, so all call agree
    // the same number of times.
    for (int base = range.first; base <= range.last; base += stride) {
        bool ok = true;
        const int m = base + schedule.offset;
        // A round whose own frame lies past last renders nothing but still takes part in the
        // agreement.
        if (m <= range.last) {
            stage.progress().showStatus(frameStatus(kind.status, m, kind.frames));
            kind.render(m);
            // Writes what render(m) just drew.
            const QString error =
                stage.writeFrame(film::pathInFolder(folder, film::frameFileName(m, kind.digits)));
            if (error.isEmpty()) {
                ++outcome.framesWritten;
                stage.progress().showSteps(outcome.framesWritten, ownFrames);
            } else {
                ok = false;
                stop(error);
            }
        }
        // Folded into the agreement, so every process of a split film stops
        // in the same round.
        if (ok && base + stride <= range.last && schedule.interrupted && schedule.interrupted()) {
            ok = false;
            stop(QStringLiteral("The film was interrupted by a signal."));
        }
        // When this process was ok, a false answer here means a peer failed.
        if (!agree(ok)) {
            outcome.stoppedByPeer = ok;
            if (ok)
                outcome.message = stopped(QStringLiteral("Another process could not write "
                                                         "its frame."),
                                          outcome.framesWritten, kind.frames, folder);
            finished = false;
            break;
        }
        // Cancellation is asked after the agreement and is not folded into it, and only when
        // another round follows.
        if (base + stride <= range.last && schedule.cancelled && schedule.cancelled()) {
            outcome.cancelled = true;
            // This count is measured against this process's own frames, not the whole film's.
            outcome.message = QStringLiteral("The film was cancelled after %1 of %2 frames; "
                                             "the frames written stay in \"%3\".")
                                  .arg(outcome.framesWritten)
                                  .arg(ownFrames)
                                  .arg(folder);
            finished = false;
            break;
        }
    }
    if (!finished && schedule.writeLog) {
        // Adds the closing line to the log saved at the start and rewrites the whole text.
        // Processes that do not write the log skip this step.
        log.add(outcome.cancelled ? FilmLog::cancelledLine(outcome.framesWritten, ownFrames)
                                  : FilmLog::stoppedLine(outcome.framesWritten, kind.frames));
        // A failed rewrite becomes the reason only when nothing else stopped the film.
        if (!log.save(logPath) && outcome.reason.isEmpty())
            stop(logFailure());
    }

    // Runs on every path that got past the first agreement, whether the film finished, failed or
    // was cancelled.
    before.restore(pipeline);
    if (schedule.finalRender) {
        // The restored pose may differ from the last frame's, so the lamp is turned again before
        // the view renders.
        pipeline.turnLampWithVolume();
        pipeline.renderFrame();
    }
    stage.progress().showSteps(0, 0);
    stage.progress().showStatus(QString());
    outcome.ok = finished;
    return outcome;
}

} // namespace
