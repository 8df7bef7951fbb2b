// velmora-render: renders a volume file without user interaction and
// writes the image, or the film of key points saved by an animation editor
// (frames shared out over the processes under mpirun). The volume is opened
// and its companion files are loaded exactly as the program opens a volume;
// the options then set the view and the rendering methods. The image is cast
// in memory through the same pipeline the program's view draws, and
// composited over the background the same way, so it equals what the view
// shows; no display and no OpenGL are needed.
#include "animation/keys/DOFPath.h"
#include "animation/keys/KeyFrameValues.h"
#include "animation/keys/KeyPointFileReader.h"
#include "core/Version.h"
#include "core/files/OutputFile.h"
#include "core/files/ProtectedInputs.h"
#include "core/files/TerminationSignals.h"
#include "render/capture/VtkFailureWatch.h"
#include "render/capture/WindowImageWriter.h"
#include "render/pipeline/FilmFolder.h"
#include "render/pipeline/FilmRenderer.h"
#include "render/pipeline/FilmStage.h"
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/video/FilmVideo.h"
#include "scene/files/SessionReader.h"
#include "scene/loader/VolumeLoader.h"
#include "slices/model/Crosshair.h"
#include "slices/model/SliceImage.h"
#include "tools/DepthOfFieldOptions.h"
#include "tools/FilmOptions.h"
#include "tools/FilmProcesses.h"
#include "tools/FilmVideoLoader.h"
#include "tools/RenderOptions.h"
#include "tools/SessionOptions.h"
#include "tools/SessionRendering.h"
#include "tools/SliceOptions.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "transfer/presets/TransferPresets.h"
#include "volume/RawVolumeReader.h"
#include "volume/VolumeFileName.h"
#include "volume/VolumeOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

using velmora::cli::DepthOfFieldOptions;
using velmora::cli::FilmOptions;
using velmora::cli::RenderOptions;
using velmora::cli::SliceOptions;

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void printLine(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "velmora-render: %s\n", text.toLocal8Bit().constData());
}

// Opens the volume with its companions as the program does; on failure
// returns false with a one-line message.
bool loadVolume(const RenderOptions& options, LoadedVolume* loaded, QString* error)
{
    const QString& path = options.volumePath;
    if (!options.hasDimensions && VolumeOpener::needsDimensions(path)) {
        *error = QStringLiteral("the file name ") + QFileInfo(path).fileName()
            + QStringLiteral(" carries no dimensions; give them with --dims X Y Z");
        return false;
    }
    // The histogram only when a preset is derived from it (VolumeLoader::applyPreset).
    const VolumeOpener::Error result = velmora::VolumeLoader::load(
        path, loaded, error, options.hasDimensions ? options.dimensions : nullptr,
        VolumeOpener::Histogram::OnRequest);
    if (result == VolumeOpener::CannotOpen) {
        *error += QStringLiteral(" (") + path + QLatin1Char(')');
    } else if (result == VolumeOpener::WrongDimensions) {
        int dimensions[3];
        if (!options.hasDimensions)
            VolumeFileName(path).getDimensions(dimensions);
        const int* used = options.hasDimensions ? options.dimensions : dimensions;
        // Joined, not filled in with arg(): a "%5" in the name stays as it is.
        *error += QStringLiteral(" (") + path
            + QStringLiteral(" does not hold %1x%2x%3 %4-bit samples)")
                  .arg(used[0])
                  .arg(used[1])
                  .arg(used[2])
                  .arg(RawVolumeReader::isEightBit(path) ? 8 : 16);
    }
    // A preset stands in for the transfer function file.
    if (result == VolumeOpener::NoError && !loaded->presetName.isEmpty()
        && options.preset.isEmpty())
        printLine(stderr,
                  QStringLiteral("no transfer function file beside this CT volume; using the "
                                 "preset \"%1\"")
                      .arg(loaded->presetName));
    else if (result == VolumeOpener::NoError && !loaded->transferFunctionsRead
             && options.preset.isEmpty())
        printLine(stderr,
                  QStringLiteral("Could not load Transfer Function File. (")
                      + loaded->transferFunctionFile + QLatin1Char(')')
                      + (loaded->transferFunctionProblem.isEmpty()
                             ? QString()
                             : QLatin1Char(' ') + loaded->transferFunctionProblem));
    return result == VolumeOpener::NoError;
}

// The scene's methods with the options' switches and values; the focus
// region, the context colour and the coefficients stay the volume's and its
// companion's unless given.
MethodSettings methodsOf(const RenderOptions& options, const Scene& scene)
{
    MethodSettings methods = options.methods;
    FocusContextParameters& focusContext = methods.focusContext;
    const FocusContextParameters& loaded = scene.methods.focusContext;
    focusContext.region = loaded.region;
    if (options.focusCenter)
        std::copy(options.focusCenter->begin(), options.focusCenter->end(),
                  focusContext.region.center);
    focusContext.region.radius = options.focusRadius.value_or(loaded.region.radius);
    std::copy(loaded.contextColor, loaded.contextColor + 3, focusContext.contextColor);
    if (options.contextColor)
        std::copy(options.contextColor->begin(), options.contextColor->end(),
                  focusContext.contextColor);
    focusContext.coefficients = options.focusContextCoefficients.value_or(loaded.coefficients);
    return methods;
}

// Loads the volume into the view the way the program does after opening a
// file, then applies the scene: the session's, else the volume's with the
// options' pose and methods. False with a message when the view refuses the
// volume.
bool setUpView(RenderPipeline& view, const RenderOptions& options, const LoadedVolume& loaded,
               const Scene* session, QString* error)
{
    Scene scene = loaded.scene;
    if (session) {
        scene = *session;
    } else {
        scene.pose = options.pose;
        scene.methods = methodsOf(options, loaded.scene);
        scene.cutAway = options.cutAway;
    }
    const OpenedVolume& volume = loaded.volume;
    const double spacing[3] = {scene.spacing[0], scene.spacing[1], scene.spacing[2]};
    if (const std::string problem = scene.cutAway.problem(scene.dimensions, spacing);
        !problem.empty()) {
        *error = QString::fromStdString(problem);
        return false;
    }
    if (!view.setVolume(volume.image,
                        buildColorTransferFunction(scene.transferFunctions, volume.scalarScale),
                        buildOpacityFunction(scene.transferFunctions, volume.scalarScale), error))
        return false;
    view.apply(scene, volume.scalarScale, float(volume.maxValue));
    return true;
}

// Reads the volume and its companions into a pipeline that casts in memory
// at the image size, as the program opens a volume, and applies the options.
// On failure returns false with a one-line message.
bool openIntoView(const RenderOptions& options, RenderPipeline& view, LoadedVolume* loaded,
                  QString* error, const SessionReader* session = nullptr)
{
    const Scene* scene = session ? &session->scene() : nullptr;
    // A session holds its own functions: the companions' absence is no news.
    if (session) {
        const char* line = nullptr;
        if (velmora::VolumeLoader::loadForSession(*scene, loaded, error, &line,
                                                  VolumeOpener::Histogram::OnRequest)
            != VolumeOpener::NoError) {
            *error = session->lineMessage(line, *error);
            return false;
        }
    } else if (!loadVolume(options, loaded, error)) {
        return false;
    }
    if (!options.preset.isEmpty()
        && !velmora::VolumeLoader::applyPreset(options.preset, loaded, false, error))
        return false;
    view.setImageSize(options.size[0], options.size[1]);
    view.setFrameDrawer([&view] { view.castInMemory(); });
    return setUpView(view, options, *loaded, scene, error);
}

// The inputs of this run no output may replace: the session and the key
// points given on the command line now, the volume's files and companions
// once it is read (`loaded`).
void protectInputs(const RenderOptions& options, const QString& sessionFile,
                   const QString& keyPointFile, const LoadedVolume* loaded = nullptr)
{
    using velmora::ProtectedInputs;
    if (loaded)
        velmora::VolumeLoader::protectInputs(*loaded);
    else
        ProtectedInputs::set(velmora::VolumeInput, {options.volumePath});
    ProtectedInputs::set(velmora::SessionInput, {sessionFile});
    QStringList companions = loaded ? loaded->companionFiles : QStringList();
    ProtectedInputs::set(velmora::CompanionInput, companions << keyPointFile);
}

// Whether `fileName` may be written: checked before anything is rendered,
// once before the volume is read and again with all of its files.
bool outputUsable(const QString& fileName, QString* error)
{
    const QString reason = OutputFile::problem(fileName);
    if (reason.isEmpty())
        return true;
    *error = QStringLiteral("cannot write ") + fileName + QStringLiteral(": ") + reason;
    return false;
}

// The film's video, when one was asked for, checked as outputUsable does.
bool videoUsable(const FilmOptions& film, QString* error)
{
    const QString reason = film.video.isEmpty() ? QString() : OutputFile::problem(film.video);
    if (reason.isEmpty())
        return true;
    *error = velmora::video::videoFailure(film.video, reason);
    return false;
}

// The finished picture (the cast composited over the background) as an RGB
// image; null with a message when nothing could be cast.
vtkSmartPointer<vtkImageData> picture(const RenderPipeline& view, const RenderOptions& options,
                                      QString* error)
{
    vtkSmartPointer<vtkImageData> image = view.picture();
    int size[3] = {0, 0, 0};
    if (image)
        image->GetDimensions(size);
    if (size[0] != options.size[0] || size[1] != options.size[1]) {
        *error = QStringLiteral("could not render the volume at %1x%2 pixels")
                     .arg(options.size[0])
                     .arg(options.size[1]);
        return nullptr;
    }
    return image;
}

QString outputName(const RenderOptions& options)
{
    if (!options.output.isEmpty())
        return options.output;
    const QString& path = options.volumePath;
    const VolumeFormat format = velmora::volumeformat::formatOf(path);
    // Raw names keep their dimensions and spacing in the image's name.
    const QString base = format == VolumeFormat::Raw
        ? QFileInfo(path).completeBaseName()
        : QFileInfo(velmora::volumeformat::companionBase(path, format)).fileName();
    return base + QStringLiteral(".tif");
}

// A plain render, or the average of the depth-of-field views when a lens
// was given; the focal point first, when one was given.
void renderView(RenderPipeline& view, const DepthOfFieldOptions& dof)
{
    if (dof.focalPoint) {
        const auto& p = *dof.focalPoint;
        view.moveFocalPoint(p[0], p[1], p[2]);
    }
    if (!dof.enabled()) {
        view.turnLampWithVolume();
        view.renderFrame();
        return;
    }
    DepthOfFieldParameters lens = view.methods().depthOfField;
    lens.lensThickness = *dof.lensThickness;
    lens.samplePoints = dof.samplePoints;
    view.setDepthOfField(lens);
    view.renderDepthOfField(dof.random);
}

// Everything after the command line: read, render, write. On failure
// returns false with a one-line message.
bool renderVolume(const RenderOptions& options, const DepthOfFieldOptions& dof, QString* error,
                  const QString& sessionFile, const SessionReader* session = nullptr)
{
    const QString output = outputName(options);
    protectInputs(options, sessionFile, QString());
    if (!outputUsable(output, error))
        return false;
    RenderPipeline view;
    LoadedVolume loaded;
    if (!openIntoView(options, view, &loaded, error, session))
        return false;
    protectInputs(options, sessionFile, QString(), &loaded);
    if (!outputUsable(output, error))
        return false;
    {
        // The mapper says why it cast nothing (a volume one sample thick, a
        // sample distance far below the voxels, too little memory): a black
        // image in its place would pass for a picture.
        const VtkFailureWatch mapperWatch(view.getMapper());
        if (session)
            velmora::cli::renderScene(view, session->scene());
        else
            renderView(view, dof);
        if (mapperWatch.failed()) {
            *error = QString::fromStdString(mapperWatch.message());
            return false;
        }
    }

    const vtkSmartPointer<vtkImageData> image = picture(view, options, error);
    if (!image)
        return false;
    WindowImageWriter writer(WindowImageWriter::formatForName(output));
    if (!writer.writeImage(image, output, error))
        return false;
    printLine(OutputFile::isStandardOutput(output) ? stderr : stdout,
              QStringLiteral("wrote ") + output
                  + QStringLiteral(" (%1x%2)").arg(options.size[0]).arg(options.size[1]));
    return true;
}

// --slice: reads the volume, cuts the slice and writes it. On failure
// returns false with a one-line message.
bool writeSlice(const RenderOptions& options, const SliceOptions& slice, QString* error)
{
    protectInputs(options, QString(), QString());
    if (!outputUsable(options.output, error))
        return false;
    LoadedVolume loaded;
    if (!loadVolume(options, &loaded, error))
        return false;
    protectInputs(options, QString(), QString(), &loaded);
    if (!outputUsable(options.output, error))
        return false;
    const SliceOrientation orientation = *slice.orientation;
    const int count = loaded.scene.dimensions[velmora::slices::axesOf(orientation).normal];
    if (slice.index >= count) {
        *error = QStringLiteral("--slice %1 expects an index from 0 to %2 for this volume (%3 "
                                "slices), not %4")
                     .arg(velmora::slices::nameOf(orientation))
                     .arg(count - 1)
                     .arg(count)
                     .arg(slice.index);
        return false;
    }
    SliceSettings start;
    velmora::slices::startAt(&start, loaded.scene.dimensions, loaded.volume.maxValue);
    const velmora::slices::GreyMapping mapping(slice.window.value_or(start.window),
                                               slice.level.value_or(start.level));
    const vtkSmartPointer<vtkImageData> image =
        velmora::slices::sliceImage(loaded.volume.image, orientation, slice.index, mapping);
    if (!image) {
        *error = QStringLiteral("the volume's samples cannot be cut into slices");
        return false;
    }
    WindowImageWriter writer(WindowImageWriter::formatForName(options.output));
    if (!writer.writeImage(image, options.output, error))
        return false;
    int size[3];
    image->GetDimensions(size);
    printLine(OutputFile::isStandardOutput(options.output) ? stderr : stdout,
              QStringLiteral("wrote ") + options.output
                  + QStringLiteral(" (%1x%2)").arg(size[0]).arg(size[1]));
    return true;
}

// The film's frames are written as the program's view writes what it shows:
// the picture cast in memory, as JPEG.
FilmStage::FrameWriter pictureWriter(const RenderPipeline& view, const RenderOptions& options)
{
    return [&view, &options](const QString& path) {
        QString error;
        const vtkSmartPointer<vtkImageData> image = picture(view, options, &error);
        if (image
            && WindowImageWriter(WindowImageWriter::Format::Jpeg).writeImage(image, path, &error))
            return QString();
        return error;
    };
}

// Frames of the film the key points make.
int filmFrames(const velmora::keys::KeyPoints& keys)
{
    using namespace velmora::keys;
    switch (kindOf(keys)) {
    case FilmKind::FocusContext: {
        const auto& points = std::get<std::vector<FCAnimPoint>>(keys);
        return filmFrameCount(points.data(), int(points.size()));
    }
    case FilmKind::Dithering: {
        const auto& points = std::get<std::vector<DithAnimPoint>>(keys);
        return filmFrameCount(points.data(), int(points.size()));
    }
    case FilmKind::MagicLamp: {
        const auto& points = std::get<std::vector<MLAnimPoint>>(keys);
        return filmFrameCount(points.data(), int(points.size()));
    }
    case FilmKind::DepthOfField:
        break;
    }
    return dofFilmFrames(std::get<DOFKeys>(keys));
}

// The film's loop. The methods start off (the key points carry everything
// they need) and the view is not rendered again afterwards.
FilmOutcome renderKeyPoints(FilmRenderer& films, const velmora::keys::KeyPoints& keys,
                            const QString& folder, const FilmSchedule& schedule)
{
    using namespace velmora::keys;
    switch (kindOf(keys)) {
    case FilmKind::FocusContext: {
        const auto& points = std::get<std::vector<FCAnimPoint>>(keys);
        return films.renderFCAnimation(points.data(), int(points.size()), folder, schedule);
    }
    case FilmKind::Dithering: {
        const auto& points = std::get<std::vector<DithAnimPoint>>(keys);
        return films.renderDithAnimation(points.data(), int(points.size()), folder, schedule);
    }
    case FilmKind::MagicLamp: {
        const auto& points = std::get<std::vector<MLAnimPoint>>(keys);
        return films.renderMLAnimation(points.data(), int(points.size()), folder, schedule);
    }
    case FilmKind::DepthOfField:
        break;
    }
    return films.renderDOFAnimation(std::get<DOFKeys>(keys), folder, schedule);
}

// The frames of the range this process renders, every size-th from its rank.
bool filmSchedule(const FilmOptions& film, int frames, const FilmProcesses& processes,
                  FilmSchedule* schedule, QString* error)
{
    if (frames <= 0) {
        *error = QStringLiteral("the film of %1 has no frames").arg(film.keyPointFile);
        return false;
    }
    if (film.frames && (*film.frames)[1] >= frames) {
        *error = QStringLiteral("--frames %1 %2: the film has frames 0 to %3")
                     .arg((*film.frames)[0])
                     .arg((*film.frames)[1])
                     .arg(frames - 1);
        return false;
    }
    if (film.frames) {
        schedule->first = (*film.frames)[0];
        schedule->last = (*film.frames)[1];
    }
    schedule->offset = processes.rank();
    schedule->stride = processes.size();
    schedule->writeLog = processes.rank() == 0;
    schedule->finalRender = false;
    schedule->agree = [&processes](bool ok) { return processes.allOk(ok); };
    return true;
}

// Reads the key points and the volume and sets the view up for the film.
bool prepareFilm(const RenderOptions& options, const DepthOfFieldOptions& dof,
                 const FilmOptions& film, const FilmProcesses& processes, RenderPipeline& view,
                 velmora::keys::KeyPoints* keys, FilmSchedule* schedule, QString* error)
{
    protectInputs(options, QString(), film.keyPointFile);
    if (!videoUsable(film, error))
        return false;
    KeyPointFileReader reader(film.keyPointFile);
    if (!reader.read()) {
        *error = film.keyPointFile + QStringLiteral(": ") + reader.errorMessage();
        return false;
    }
    *keys = reader.keyPoints();
    using velmora::keys::FilmKind;
    const FilmKind kind = velmora::keys::kindOf(*keys);
    if (options.poseGiven && kind != FilmKind::DepthOfField) {
        // The key points set the pose of every frame of these films.
        *error = QStringLiteral("--rotate and --zoom apply only to depth-of-field films; "
                                "the key points of this %1 film turn and scale the volume")
                     .arg(velmora::keys::displayName(kind));
        return false;
    }
    if (!filmSchedule(film, filmFrames(*keys), processes, schedule, error))
        return false;
    LoadedVolume loaded;
    if (!openIntoView(options, view, &loaded, error))
        return false;
    protectInputs(options, QString(), film.keyPointFile, &loaded);
    if (!videoUsable(film, error))
        return false;
    if (dof.focalPoint) {
        const auto& p = *dof.focalPoint;
        view.moveFocalPoint(p[0], p[1], p[2]);
    }
    if (processes.threadsPerProcess() > 0)
        view.getMapper()->SetNumberOfThreads(processes.threadsPerProcess());
    return true;
}

// The video of the film's frames, once every process has written its own
// (the count above was summed over all of them). A video that cannot be
// written fails the run like a frame that cannot; the frames stay.
// The frames as the video at the film options' rate, and the line saying so.
bool writeVideo(const QStringList& frames, const QString& video, const FilmOptions& film,
                QString* error)
{
    const velmora::video::FrameRate rate =
        film.framesPerSecond.value_or(velmora::video::FrameRate {});
    if (!velmora::cli::writeFilmVideoThroughModule(frames, video, rate, error))
        return false;
    printLine(stdout,
              QStringLiteral("wrote the video %1 (%2 frames, %3 per second)")
                  .arg(video)
                  .arg(frames.size())
                  .arg(rate.text()));
    return true;
}

// --video-from DIR --output FILE.mp4: the frames on disk as a video, with
// nothing rendered; the arguments left must be the --output and nothing else.
int videoFromFrames(const FilmOptions& film, const QStringList& rest)
{
    if (rest.size() != 2 || rest.first() != QLatin1String("--output")) {
        printLine(stderr,
                  QStringLiteral("--video-from DIR takes --output FILE.mp4 and --fps N, and "
                                 "nothing else"));
        return ExitUsage;
    }
    QStringList frames;
    QString error;
    if (!velmora::film::existingFramePaths(film.videoFrom, &frames, &error)
        || !writeVideo(frames, rest.last(), film, &error)) {
        printLine(stderr, error);
        return ExitFailure;
    }
    return EXIT_SUCCESS;
}

bool writeFilmVideo(const FilmOptions& film, const velmora::keys::KeyPoints& keys,
                    const FilmSchedule& schedule, int framesTotal, QString* error)
{
    const bool depthOfField = velmora::keys::kindOf(keys) == velmora::keys::FilmKind::DepthOfField;
    const int digits =
        depthOfField ? velmora::film::kDepthOfFieldDigits : velmora::film::kKeyPointDigits;
    const int last = schedule.last < 0 ? framesTotal - 1 : std::min(schedule.last, framesTotal - 1);
    const QStringList frames =
        velmora::film::framePaths(film.outputDir, std::max(0, schedule.first), last, digits);
    return writeVideo(frames, film.video, film, error);
}

// A film of key points into the output folder. Each process reports its own
// failures; rank 0 also the outcome of the whole film.
bool renderFilm(const RenderOptions& options, const DepthOfFieldOptions& dof,
                const FilmOptions& film, const FilmProcesses& processes, QString* error)
{
    RenderPipeline view;
    velmora::keys::KeyPoints keys;
    FilmSchedule schedule;
    const bool prepared = prepareFilm(options, dof, film, processes, view, &keys, &schedule, error);
    // Every process must get this far before any waits for the others' frames.
    if (!processes.allOk(prepared))
        return false;
    const FilmStage stage(view, pictureWriter(view, options));
    FilmRenderer films(stage);
    // A signal now stops the film after its frame, with the log saying so.
    const velmora::TerminationSignals::StopInstead stopInstead;
    schedule.interrupted = velmora::TerminationSignals::stopRequested;
    const FilmOutcome outcome = renderKeyPoints(films, keys, film.outputDir, schedule);
    const int written = processes.sumAtRoot(outcome.framesWritten);
    if (!outcome.ok && processes.size() == 1) {
        *error = outcome.message;
        return false;
    }
    if (!outcome.ok) {
        // Each process says what failed for it (one stopped by another has
        // nothing to add), rank 0 how far the whole film got.
        if (!outcome.stoppedByPeer)
            printLine(stderr,
                      QStringLiteral("process %1: %2").arg(processes.rank()).arg(outcome.reason));
        if (processes.rank() == 0)
            *error = QStringLiteral("the film stopped: %1 of %2 frames were written into %3")
                         .arg(written)
                         .arg(outcome.framesTotal)
                         .arg(film.outputDir);
        return false;
    }
    if (processes.rank() != 0)
        return true;
    printLine(stdout,
              QStringLiteral("wrote %1 %2 and %3 into %4 (%5x%6)")
                  .arg(written)
                  .arg(written == 1 ? QStringLiteral("frame") : QStringLiteral("frames"))
                  .arg(velmora::film::logFileName(), film.outputDir)
                  .arg(options.size[0])
                  .arg(options.size[1]));
    return film.video.isEmpty() || writeFilmVideo(film, keys, schedule, outcome.framesTotal, error);
}

// File names are bytes on this system, not necessarily text in the locale's
// encoding. Latin-1 maps every byte to one character and back, so every name
// given on the command line opens, and derived names (outputs, companions)
// and messages carry the same bytes.
void takeFileNamesAsBytes()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
}

} // namespace

int main(int argc, char** argv)
{
    velmora::TerminationSignals::install();
    takeFileNamesAsBytes();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    RenderOptions options;
    DepthOfFieldOptions dof;
    FilmOptions film;
    SliceOptions slice;
    QString error;
    QString sessionFile;
    if (!velmora::cli::takeSessionOption(&arguments, &sessionFile, &error)) {
        printLine(stderr, error);
        return ExitUsage;
    }
    SessionReader session(sessionFile);
    if (!sessionFile.isEmpty()) {
        if (!session.read()) {
            printLine(stderr, session.errorMessage());
            return ExitFailure;
        }
        arguments = velmora::cli::sessionArguments(session.scene(), arguments);
    }
    const bool filmOptionsRead = velmora::cli::takeSliceOptions(&arguments, &slice, &error)
        && velmora::cli::takeDepthOfFieldOptions(&arguments, &dof, &error)
        && velmora::cli::takeFilmOptions(&arguments, &film, &error);
    if (filmOptionsRead && !film.videoFrom.isEmpty())
        return videoFromFrames(film, arguments);
    if (!filmOptionsRead || !velmora::cli::parseRenderOptions(arguments, &options, &error)) {
        printLine(stderr, error);
        return ExitUsage;
    }
    if (options.version) {
        velmora::version::print("velmora-render");
        return EXIT_SUCCESS;
    }
    if (options.listPresets) {
        const QStringList shortNames = velmora::presets::shortNames();
        const QStringList names = velmora::presets::names();
        for (int i = 0; i < names.size(); ++i)
            std::printf("%-28s %s\n", shortNames[i].toLocal8Bit().constData(),
                        names[i].toLocal8Bit().constData());
        return EXIT_SUCCESS;
    }
    if (options.help) {
        const QString usage = velmora::cli::renderUsage() + velmora::cli::depthOfFieldUsage()
            + velmora::cli::filmUsage() + velmora::cli::sessionUsage() + velmora::cli::sliceUsage();
        std::fputs(usage.toLocal8Bit().constData(), stdout);
        return EXIT_SUCCESS;
    }
    if (!dof.enabled() && (dof.samplePointsGiven || dof.random))
        printLine(stderr,
                  QStringLiteral("--dof-samples and --dof-random take effect only with "
                                 "--dof-lens; rendering without depth of field"));
    if (film.enabled() && (!options.output.isEmpty() || dof.enabled())) {
        printLine(stderr,
                  QStringLiteral("--film writes into --output-dir and takes the lens "
                                 "from the key points; leave out --output and "
                                 "--dof-lens"));
        return ExitUsage;
    }
    const FilmProcesses processes(&argc, &argv);
    try {
        const SessionReader* kept = sessionFile.isEmpty() ? nullptr : &session;
        const bool done = slice.enabled() ? writeSlice(options, slice, &error)
            : film.enabled()              ? renderFilm(options, dof, film, processes, &error)
                                          : renderVolume(options, dof, &error, sessionFile, kept);
        if (!done) {
            if (!error.isEmpty())
                printLine(stderr, error);
            return ExitFailure;
        }
    } catch (const std::bad_alloc&) {
        printLine(stderr, QStringLiteral("not enough memory to render this volume at this size"));
        return ExitFailure;
    }
    return EXIT_SUCCESS;
}
