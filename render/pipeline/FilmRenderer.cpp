#include "render/pipeline/FilmRenderer.h"

#include "animation/keys/DOFPath.h"
#include "animation/keys/KeyFrameValues.h"
#include "render/pipeline/FilmFolder.h"
#include "render/pipeline/FilmLog.h"
#include "render/pipeline/FilmStage.h"
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"

#include <vtkCamera.h>
#include <vtkVolume.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

using namespace velmora;

namespace {

// What differs between the four films; runFilm() does the rest.
struct Kind {
    int frames = 0; // of the whole film
    int digits = film::kKeyPointDigits;
    QString status; // "Rendering F+C Animation"
    int statusTotal = 0; // the n of the "i/n" status texts
    QString header; // first log line, if any
    int segments = 0; // segment lines the whole film's log holds
    std::function<int(int m)> segmentOf;
    std::function<QString(int k)> segmentLine;
    std::function<QString(int m)> frameLine;
    std::function<void()> begin; // method switches, remembered state
    std::function<void(int m)> render; // the frame's values, then its render
    std::function<void()> end; // restores what begin changed
    bool finalRender = true; // render the restored view (when the schedule allows)
};

// The volume's pose the film leaves it in, put back at the end.
struct VolumePose {
    double orientation[3];
    double scale[3];

    explicit VolumePose(vtkVolume* volume)
    {
        volume->GetOrientation(orientation);
        volume->GetScale(scale);
    }

    void restore(vtkVolume* volume) const
    {
        volume->SetOrientation(orientation[0], orientation[1], orientation[2]);
        volume->SetScale(scale[0], scale[1], scale[2]);
    }
};

// A frame's orientation: the start point's angles turned by the frame's
// amounts. Set absolutely, not added to what VTK reads back: VTK hands back
// an equivalent triple of angles whose x may be mirrored (x beyond 90
// degrees), and adding a turn to that one turns the volume the wrong way.
// Returns the orientation set.
std::array<double, 3> applyPose(vtkVolume* volume, const KeyPose& start,
                                const keys::FramePose& pose)
{
    const std::array<double, 3> orientation = {start.xRot + pose.turn[0], start.yRot + pose.turn[1],
                                               start.zRot + pose.turn[2]};
    volume->SetOrientation(orientation[0], orientation[1], orientation[2]);
    volume->SetScale(pose.zoom);
    return orientation;
}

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
    RenderPipeline::lampDirectionInVolumeFrame(orientation, direction, turned);
    const double length = std::sqrt(double(turned[0]) * turned[0] + double(turned[1]) * turned[1]
                                    + double(turned[2]) * turned[2]);
    if (length > 0.0)
        for (int i = 0; i < 3; ++i)
            turned[i] = static_cast<float>(turned[i] / length);
}

// A method's switch on the kernel.
struct MethodSwitch {
    void (VolumeRayCastCompositeFunction::*on)();
    void (VolumeRayCastCompositeFunction::*off)();
};

// The parts every key-point film shares: frame count, segments and their
// log lines, the method switched on for the film (at once, or by the frames
// themselves when `onAtStart` is false) and, at the end, switched as the
// panel had it, with the volume's orientation and scale put back.
template <class Point, class FrameOf>
Kind keyPointKind(FilmStage& stage, const Point* points, int count, const QString& status,
                  FrameOf frameOf, MethodSwitch method, bool wasOn, bool onAtStart = true)
{
    Kind kind;
    kind.frames = keys::filmFrameCount(points, count);
    kind.statusTotal = kind.frames;
    kind.status = status;
    kind.segments = count - 1;
    kind.segmentOf = [points, count](int m) { return segmentOfFrame(points, count, m); };
    kind.segmentLine = [points](int k) { return FilmLog::segmentLine(k, points[k].frames); };
    kind.frameLine = [frameOf](int m) { return FilmLog::frameLine(*frameOf(m)); };

    VolumeRayCastCompositeFunction* kernel = stage.kernel();
    vtkVolume* volume = stage.volume();
    auto pose = std::make_shared<std::optional<VolumePose>>();
    kind.begin = [=] {
        pose->emplace(volume);
        if (!wasOn && onAtStart)
            (kernel->*method.on)();
    };
    kind.end = [=] {
        (kernel->*(wasOn ? method.on : method.off))();
        (*pose)->restore(volume);
    };
    return kind;
}

FilmOutcome runFilm(FilmStage& stage, const Kind& kind, const QString& folder,
                    const FilmSchedule& schedule);

QString frameStatus(const QString& status, int m, int total)
{
    return QStringLiteral("%1 %2/%3").arg(status).arg(m + 1).arg(total);
}

} // namespace

FilmOutcome FilmRenderer::renderFCAnimation(const FCAnimPoint* points, int count,
                                            const QString& folder, bool wasOn,
                                            const FilmSchedule& schedule)
{
    using F = VolumeRayCastCompositeFunction;
    auto frameOf = [points, count](int m) { return keys::fcFrame(points, count, m); };
    Kind kind = keyPointKind(stage_, points, count, QStringLiteral("Rendering F+C Animation"),
                             frameOf, {&F::FocusContextOn, &F::FocusContextOff}, wasOn);
    VolumeRayCastCompositeFunction* kernel = stage_.kernel();
    vtkVolume* volume = stage_.volume();
    kind.render = [=](int m) {
        const keys::FCFrame frame = *frameOf(m);
        kernel->SetFocusRegion(frame.middle, frame.radius);
        kernel->SetFocusContextParameters(frame.transfC, frame.ksc, frame.kss, frame.kse,
                                          frame.redOffset, frame.redFactor);
        applyPose(volume, points[0], frame.pose);
        stage_.renderFrame();
    };
    return runFilm(stage_, kind, folder, schedule);
}

FilmOutcome FilmRenderer::renderDithAnimation(const DithAnimPoint* points, int count,
                                              const QString& folder, bool wasOn,
                                              const FilmSchedule& schedule)
{
    using F = VolumeRayCastCompositeFunction;
    auto frameOf = [points, count](int m) { return keys::dithFrame(points, count, m); };
    // Switched on by the first frame, which builds the film's own mask: the
    // film may start before any mask was built.
    Kind kind =
        keyPointKind(stage_, points, count, QStringLiteral("Rendering 3D Dithering Animation"),
                     frameOf, {&F::DitheringOn, &F::DitheringOff}, wasOn, false);
    VolumeRayCastCompositeFunction* kernel = stage_.kernel();
    vtkVolume* volume = stage_.volume();
    // The distance and size the kernel's mask was last built with: the mask
    // is rebuilt only when a frame needs other values. The mask the film
    // starts with may be the panel's, so the first frame always builds one,
    // with the start point's four switches.
    auto maskBuiltFor = std::make_shared<std::optional<std::pair<float, float>>>();
    kind.render = [=](int m) {
        const keys::DithFrame frame = *frameOf(m);
        const std::pair<float, float> values(frame.distance, frame.size);
        if (*maskBuiltFor != values) {
            stage_.buildDitheringMask(frame.distance, frame.size, frame.context, frame.structure,
                                      frame.sec_row, frame.sec_row_structure);
            *maskBuiltFor = values;
            kernel->DitheringOn();
        }
        applyPose(volume, points[0], frame.pose);
        stage_.renderFrame();
    };
    // The main panel puts its own dithering back and renders.
    kind.finalRender = false;
    return runFilm(stage_, kind, folder, schedule);
}

FilmOutcome FilmRenderer::renderMLAnimation(const MLAnimPoint* points, int count,
                                            const QString& folder, bool wasOn,
                                            const FilmSchedule& schedule)
{
    using F = VolumeRayCastCompositeFunction;
    auto frameOf = [points, count](int m) { return keys::mlFrame(points, count, m); };
    Kind kind =
        keyPointKind(stage_, points, count, QStringLiteral("Rendering Magic Lamp Animation"),
                     frameOf, {&F::MagicLampOn, &F::MagicLampOff}, wasOn);
    VolumeRayCastCompositeFunction* kernel = stage_.kernel();
    vtkVolume* volume = stage_.volume();
    kind.render = [=](int m) {
        const keys::MLFrame frame = *frameOf(m);
        const std::array<double, 3> orientation = applyPose(volume, points[0], frame.pose);
        float turned[3];
        lampInVolumeFrame(orientation.data(), frame.direction, turned);
        kernel->SetMagicLamp(turned, frame.angle, frame.transferFactor, frame.backside);
        stage_.renderFrame();
    };
    return runFilm(stage_, kind, folder, schedule);
}

FilmOutcome FilmRenderer::renderDOFAnimation(const DOFKeys& keys, const QString& folder,
                                             const FilmSchedule& schedule)
{
    auto segmentFrames = std::make_shared<std::vector<int>>(keys::dofSegmentFrames(keys));
    auto frameOf = [keys](int m) { return *keys::dofFrame(keys, m); };
    Kind kind;
    kind.frames = keys::dofFilmFrames(keys);
    kind.digits = film::kDepthOfFieldDigits;
    kind.status = QStringLiteral("Rendering Animation");
    kind.statusTotal = keys.frames;
    kind.header = FilmLog::dofHeaderLine(stage_.volume(), keys.samplePoints, keys.frames);
    kind.segments = int(segmentFrames->size());
    kind.segmentOf = [frameOf](int m) { return frameOf(m).segment; };
    kind.segmentLine = [segmentFrames](int k) {
        return FilmLog::dofSegmentLine(k, (*segmentFrames)[k]);
    };
    kind.frameLine = [frameOf](int m) { return FilmLog::frameLine(frameOf(m)); };

    vtkCamera* camera = stage_.camera();
    auto focalPoint = std::make_shared<std::array<double, 3>>();
    kind.begin = [=] { camera->GetFocalPoint(focalPoint->data()); };
    const int samplePoints = keys.samplePoints;
    kind.render = [=](int m) {
        const keys::DOFFrame frame = frameOf(m);
        // The camera looks along z at the frame's focal point.
        const double* p = frame.focalPoint;
        double position[3];
        camera->GetPosition(position);
        camera->SetFocalPoint(p[0], p[1], p[2]);
        camera->SetPosition(p[0], p[1], position[2]);
        stage_.renderDepthOfFieldFrame(frame.thickness, samplePoints);
    };
    kind.end = [=] {
        const std::array<double, 3>& p = *focalPoint;
        double position[3];
        camera->GetPosition(position);
        camera->SetFocalPoint(p[0], p[1], p[2]);
        camera->SetPosition(p[0], p[1], position[2]);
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
    range.first = std::max(0, schedule.first);
    range.last = schedule.last < 0 ? frames - 1 : std::min(schedule.last, frames - 1);
    return range;
}

QString stopped(const QString& reason, int written, int total, const QString& folder)
{
    return QStringLiteral("%1 The film stopped there: %2 of %3 frames were written into "
                          "\"%4\".")
        .arg(reason)
        .arg(written)
        .arg(total)
        .arg(folder);
}

// The loop all four films share: folder check, rounds of frames, log, stop.
FilmOutcome runFilm(FilmStage& stage, const Kind& kind, const QString& folder,
                    const FilmSchedule& schedule)
{
    FilmOutcome outcome;
    outcome.framesTotal = kind.frames;
    auto agree = [&schedule](bool ok) { return schedule.agree ? schedule.agree(ok) : ok; };
    const Range range = scheduledRange(schedule, kind.frames);
    const int stride = std::max(1, schedule.stride);
    auto framePath = [&](int m) {
        return film::pathInFolder(folder, film::frameFileName(m, kind.digits));
    };

    // Before anything changes: can the log and a frame be written there?
    if (range.first > range.last)
        outcome.message = QStringLiteral("The film has no frames to render.");
    else
        outcome.message =
            film::checkWritable(folder, framePath(range.first + schedule.offset) + ".partial");
    FilmLog log;
    if (outcome.message.isEmpty() && schedule.writeLog
        && !log.open(film::pathInFolder(folder, film::logFileName())))
        outcome.message = QStringLiteral("The film cannot be written into the folder \"%1\": "
                                         "its log %2 cannot be created there.")
                              .arg(folder, film::logFileName());
    if (!agree(outcome.message.isEmpty())) {
        outcome.stoppedByPeer = outcome.message.isEmpty();
        outcome.reason = outcome.message;
        if (outcome.stoppedByPeer)
            outcome.message = QStringLiteral("The film was not rendered: another process "
                                             "cannot write into the folder \"%1\".")
                                  .arg(folder);
        return outcome;
    }

    const int ownFrames = range.last - range.first - schedule.offset < 0
        ? 0
        : (range.last - range.first - schedule.offset) / stride + 1;
    stage.showStatus(kind.status);
    stage.showProgress(0, ownFrames);
    kind.begin();
    if (schedule.writeLog && !kind.header.isEmpty())
        log.write(kind.header);

    int nextSegment = kind.segmentOf(range.first);
    auto writeSegmentsUpTo = [&](int k) {
        for (; nextSegment <= k; ++nextSegment)
            log.write(kind.segmentLine(nextSegment));
    };
    // Stops the film for a reason of this process's own.
    auto stop = [&](const QString& reason) {
        outcome.reason = reason;
        outcome.message = stopped(reason, outcome.framesWritten, kind.frames, folder);
    };
    const QString logFailure =
        QStringLiteral("The film's log %1 could not be written.").arg(film::logFileName());
    bool finished = true;
    for (int base = range.first; base <= range.last; base += stride) {
        bool ok = true;
        if (schedule.writeLog) {
            for (int m = base; m < base + stride && m <= range.last; ++m) {
                writeSegmentsUpTo(kind.segmentOf(m));
                log.write(kind.frameLine(m));
            }
            if (log.failed()) {
                ok = false;
                stop(logFailure);
            }
        }
        const int m = base + schedule.offset;
        if (ok && m <= range.last) {
            stage.showStatus(frameStatus(kind.status, m, kind.statusTotal));
            kind.render(m);
            const QString error = stage.writeFrame(framePath(m));
            if (error.isEmpty()) {
                ++outcome.framesWritten;
                stage.showProgress(outcome.framesWritten, ownFrames);
            } else {
                ok = false;
                stop(error);
            }
        }
        if (!agree(ok)) {
            outcome.stoppedByPeer = ok;
            if (ok)
                outcome.message = stopped(QStringLiteral("Another process could not write "
                                                         "its frame."),
                                          outcome.framesWritten, kind.frames, folder);
            finished = false;
            break;
        }
    }
    // Segments after the last frame (a depth-of-field segment may have none).
    if (finished && schedule.writeLog && range.last == kind.frames - 1)
        writeSegmentsUpTo(kind.segments - 1);
    if (!log.close() && finished) {
        finished = false;
        stop(logFailure);
    }

    kind.end();
    if (kind.finalRender && schedule.finalRender)
        stage.renderFrame();
    stage.showProgress(0, 0);
    stage.showStatus(QString());
    outcome.ok = finished;
    return outcome;
}

} // namespace
