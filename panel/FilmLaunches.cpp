/*
 * Runs the four animation launches. Each one builds a start point from the view's pose and the
 * matching tab's record, runs a modal key-point editor, and keeps the accepted points in kept_.
 * That keeps one list per points type, matched by variant index. It then asks for an output folder
 * with a video option and renders the film through the view. finish() turns the outcome into a
 * warning, a program exit or a video. askFolder() checks the video's place before any frame is
 * rendered.
 */
#include "panel/FilmLaunches.h"

#include "animation/editors/DOFAnimationEditorImpl.h"
#include "animation/editors/DithAnimationEditorImpl.h"
#include "animation/editors/FCAnimationEditorImpl.h"
#include "animation/editors/MLAnimationEditorImpl.h"
#include "core/files/OutputFile.h"
#include "core/files/TerminationSignals.h"
#include "panel/DitheringTab.h"
#include "panel/FocusContextTab.h"
#include "panel/MagicLampTab.h"
#include "panel/PanelContext.h"
#include "platform/DialogService.h"
#include "render/pipeline/FilmFolder.h"
#include "render/video/FilmVideo.h"
#include "render/view/VTKBox.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <variant>

// The tabs are held by reference and read at each launch, so they must outlive this object.
FilmLaunches::FilmLaunches(PanelContext& context, const FocusContextTab& focusContext,
                           const DitheringTab& dithering, const MagicLampTab& magicLamp)
    : context_(context), focusContext_(focusContext), dithering_(dithering), magicLamp_(magicLamp)
{
    // video_ describes the check box and number field shown beside the folder dialog. As a member,
    // its checked and number values carry from one dialog to the next.
    video_.checkText = QStringLiteral("Write video");
    video_.numberText = QStringLiteral("Frames per second:");
    video_.number = velmora::video::kDefaultFramesPerSecond;
    video_.minimum = velmora::video::kMinFramesPerSecond;
    video_.maximum = velmora::video::kMaxFramesPerSecond;
}

void FilmLaunches::setKeyPointLists(const std::vector<velmora::keys::KeyPoints>& lists)
{
    kept_.clear();
    for (const velmora::keys::KeyPoints& points : lists)
        keep(points);
}

// Linear search by variant index: a list of a kept kind is overwritten in place, any other kind is
// appended. So kept_ never holds two lists of one kind.
void FilmLaunches::keep(const velmora::keys::KeyPoints& points)
{
    for (velmora::keys::KeyPoints& kept : kept_)
        if (kept.index() == points.index()) {
            kept = points;
            return;
        }
    kept_.push_back(points);
}

// std::get_if yields null for every other alternative, so the first list holding Points is
// returned.
template <class Points>
const Points* FilmLaunches::keptPoints() const
{
    for (const velmora::keys::KeyPoints& kept : kept_)
        if (const auto* points = std::get_if<Points>(&kept))
            return points;
    return nullptr;
}

void FilmLaunches::startPose(KeyPose& start) const
{
    const Pose& pose = context_.view.pipeline().pose();
    // Rotations are rounded to the nearest integer, e.g. 29.6 gives 30 and -0.4 gives 0.
    start.xRot = static_cast<int>(std::lround(pose.rotation[0]));
    start.yRot = static_cast<int>(std::lround(pose.rotation[1]));
    start.zRot = static_cast<int>(std::lround(pose.rotation[2]));
    start.zoom = static_cast<float>(pose.zoom);
}

QString FilmLaunches::askFolder()
{
    const QString start = context_.startFolder(lastFolder_);
    const QString folder = DialogService::instance().getExistingDirectoryWithChoice(
        context_.dialogParent, QStringLiteral("Choose a directory"), start,
        QStringLiteral("get existing directory"), &video_);
    // An empty answer is passed back as is and leaves lastFolder_ unchanged.
    if (folder.isEmpty())
        return folder;
    // Stored before the video check, so the next dialog starts here even when that check fails.
    lastFolder_ = folder;
    // The video's place is checked before the film, not found wrong after it.
    const QString video = velmora::film::pathInFolder(folder, velmora::video::filmVideoName());
    // With the video unchecked no check runs and the folder is accepted.
    const QString problem = video_.checked ? OutputFile::problem(video) : QString();
    if (problem.isEmpty())
        return folder;
    // No frames exist yet, so the warning gets no frames-folder line.
    warnVideo(velmora::video::videoFailure(video, problem), QString());
    return QString();
}

void FilmLaunches::warnVideo(QString error, const QString& framesFolder)
{
    // Capitalises the first letter and adds a full stop, e.g. "cannot open x" becomes "Cannot open
    // x.".
    if (!error.isEmpty())
        error[0] = error[0].toUpper();
    error += QLatin1Char('.');
    if (!framesFolder.isEmpty())
        error += QStringLiteral("\nThe frames are in ") + framesFolder + QLatin1Char('.');
    context_.warn(error);
}

void FilmLaunches::finish(const FilmOutcome& outcome, const QString& folder, int frameDigits)
{
    // A terminating signal stopped the film: the program ends as asked,
    // without a box nobody may be there to close.
    if (velmora::TerminationSignals::stopRequested()) {
        // Ends the event loop with a failure code and skips every warning and the video.
        QCoreApplication::exit(EXIT_FAILURE);
        return;
    }
    if (!outcome.ok) {
        // A cancelled film ends silently, and neither it nor a failed one gets a video.
        if (!outcome.cancelled)
            context_.warn(outcome.message);
        return;
    }
    if (video_.checked)
        writeVideo(folder, outcome.framesWritten, frameDigits);
}

void FilmLaunches::writeVideo(const QString& folder, int frames, int frameDigits)
{
    VTKBox& view = context_.view;
    // The status is shown before the blocking write and cleared after it, whatever the outcome.
    emit view.setRenderStatus(QStringLiteral("Writing the video"));
    QString error;
    const bool written = velmora::video::writeFilmVideo(
        velmora::film::framePaths(folder, 0, frames - 1, frameDigits),
        velmora::film::pathInFolder(folder, velmora::video::filmVideoName()), video_.number,
        &error);
    emit view.setRenderStatus(QString());
    // The folder is named because the frames stay there.
    if (!written)
        warnVideo(error, folder);
}

// Point is deduced from the pointer editor.points() returns, so keptPoints looks up the
// std::vector<Point> alternative.
template <class Editor, class Film>
void FilmLaunches::runEditor(Editor& editor, Film film)
{
    using Point = std::decay_t<decltype(*editor.points())>;
    if (const auto* kept = keptPoints<std::vector<Point>>())
        editor.showPoints(*kept);
    editor.setSecondsPerFrame(context_.view.frameSecondsEstimate());
    editor.exec();
    if (!editor.wasAccepted())
        return;
    // Kept right after accept, before the folder question, so points survive a film abandoned at
    // the folder dialog.
    keep(std::vector<Point>(editor.points(), editor.points() + editor.pointCount()));
    const QString folder = askFolder();
    if (!folder.isEmpty())
        finish(film(editor.points(), editor.pointCount(), folder), folder,
               velmora::film::kKeyPointDigits);
}

// Handled outside runEditor because this editor works with DOFKeys through showKeys, keys and
// setSecondsPerRender.
void FilmLaunches::depthOfField()
{
    int extent[3];
    context_.extent(extent);
    VTKBox& view = context_.view;
    const std::array<float, 3> orientation = view.getOrientation();
    const std::array<double, 3> focalPoint = view.getFocalPoint();
    auto editor = std::make_unique<DOFAnimationEditorImpl>(context_.dialogParent,
                                                           "Renderer - Animation Editor", extent,
                                                           orientation.data(), focalPoint.data());
    if (const auto* kept = keptPoints<DOFKeys>())
        editor->showKeys(*kept);
    editor->setSecondsPerRender(view.frameSecondsEstimate());
    editor->exec();
    if (!editor->wasAccepted())
        return;
    keep(editor->keys());
    const QString folder = askFolder();
    if (!folder.isEmpty())
        finish(view.renderDOFAnimation(editor->keys(), folder), folder,
               velmora::film::kDepthOfFieldDigits);
}

void FilmLaunches::focusContext()
{
    // start gathers the view's focal point, the volume extent and the tab's region and
    // coefficients before the pose is added.
    const FocusContextParameters& fc = focusContext_.parameters();
    FCAnimPoint start;
    const std::array<double, 3> focalPoint = context_.view.getFocalPoint();
    std::copy(focalPoint.begin(), focalPoint.end(), start.viewFocalPoint);
    context_.extent(start.volumeSize);
    start.region = fc.region;
    start.coefficients = fc.coefficients;
    startPose(start);
    auto editor = std::make_unique<FCAnimationEditorImpl>(
        context_.dialogParent, "Renderer - FC Animation Editor", start, context_.spacing);
    // The lambda runs only after the editor is accepted and a folder is chosen; it returns the
    // FilmOutcome that finish() reads.
    runEditor(*editor, [this](const FCAnimPoint* points, int count, const QString& folder) {
        return context_.view.renderFCAnimation(points, count, folder);
    });
}

void FilmLaunches::dithering()
{
    DithAnimPoint start;
    start.dithering = dithering_.parameters();
    startPose(start);
    auto editor = std::make_unique<DithAnimationEditorImpl>(
        context_.dialogParent, "Renderer - Dithering Animation Editor", start);
    runEditor(*editor, [this](const DithAnimPoint* points, int count, const QString& folder) {
        return context_.view.renderDithAnimation(points, count, folder);
    });
}

void FilmLaunches::magicLamp()
{
    MLAnimPoint start;
    start.lamp = magicLamp_.parameters();
    startPose(start);
    auto editor = std::make_unique<MLAnimationEditorImpl>(
        context_.dialogParent, "Renderer - Magic Lamp Animation Editor", start);
    runEditor(*editor, [this](const MLAnimPoint* points, int count, const QString& folder) {
        return context_.view.renderMLAnimation(points, count, folder);
    });
}
