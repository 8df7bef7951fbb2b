#include "panel/FilmLaunches.h"

#include "animation/editors/DOFAnimationEditorImpl.h"
#include "animation/editors/DithAnimationEditorImpl.h"
#include "animation/editors/FCAnimationEditorImpl.h"
#include "animation/editors/MLAnimationEditorImpl.h"
#include "panel/DitheringTab.h"
#include "panel/FocusContextTab.h"
#include "panel/MagicLampTab.h"
#include "panel/PanelContext.h"
#include "platform/DialogService.h"
#include "render/view/VTKBox.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>

void FilmLaunches::startPose(KeyPose& start) const
{
    const Pose& pose = context_.view.pipeline().pose();
    start.xRot = static_cast<int>(std::lround(pose.rotation[0]));
    start.yRot = static_cast<int>(std::lround(pose.rotation[1]));
    start.zRot = static_cast<int>(std::lround(pose.rotation[2]));
    start.zoom = static_cast<float>(pose.zoom);
}

QString FilmLaunches::askFolder()
{
    // The companions lie beside the volume: their folder is the volume's.
    const QString start = !lastFolder_.isEmpty() ? lastFolder_
        : !context_.transferFunctionFile.isEmpty()
        ? QFileInfo(context_.transferFunctionFile).absolutePath()
        : QDir::homePath();
    const QString folder = DialogService::instance().getExistingDirectory(
        context_.dialogParent, QStringLiteral("Choose a directory"), start,
        QStringLiteral("get existing directory"));
    if (!folder.isEmpty())
        lastFolder_ = folder;
    return folder;
}

void FilmLaunches::report(const FilmOutcome& outcome)
{
    if (!outcome.ok && !outcome.cancelled)
        context_.warn(outcome.message);
}

template <class Editor, class Film>
void FilmLaunches::runEditor(Editor& editor, Film film)
{
    editor.setSecondsPerFrame(context_.view.lastFrameSeconds());
    editor.exec();
    if (!editor.wasAccepted())
        return;
    const QString folder = askFolder();
    if (!folder.isEmpty())
        report(film(editor.points(), editor.pointCount(), folder));
}

void FilmLaunches::depthOfField()
{
    int extent[3];
    context_.extent(extent);
    VTKBox& view = context_.view;
    const std::unique_ptr<float[]> orientation(view.getOrientation());
    const std::unique_ptr<double[]> focalPoint(view.getFocalPoint());
    auto editor = std::make_unique<DOFAnimationEditorImpl>(context_.dialogParent,
                                                           "Renderer - Animation Editor", extent,
                                                           orientation.get(), focalPoint.get());
    editor->setSecondsPerRender(view.lastFrameSeconds());
    editor->exec();
    if (!editor->wasAccepted())
        return;
    const QString folder = askFolder();
    if (!folder.isEmpty())
        report(view.renderDOFAnimation(editor->keys(), folder));
}

void FilmLaunches::focusContext()
{
    const FocusContextParameters& fc = focusContext_.parameters();
    FCAnimPoint start;
    const std::unique_ptr<double[]> focalPoint(context_.view.getFocalPoint());
    std::copy(focalPoint.get(), focalPoint.get() + 3, start.viewFocalPoint);
    context_.extent(start.volumeSize);
    start.region = fc.region;
    start.coefficients = fc.coefficients;
    startPose(start);
    auto editor = std::make_unique<FCAnimationEditorImpl>(
        context_.dialogParent, "Renderer - FC Animation Editor", start, context_.spacing);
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
