// velmora-render: renders a volume file without user interaction and
// writes the image. The volume is opened and its companion files are loaded
// exactly as the program opens a volume; the options then set the view and
// the rendering methods. The image is cast in memory through the same
// pipeline the program's view draws, and composited over the background the
// same way, so it equals what the view shows; no display and no OpenGL are
// needed.
#include "render/capture/VtkFailureWatch.h"
#include "render/capture/WindowImageWriter.h"
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "tools/DepthOfFieldOptions.h"
#include "tools/RenderOptions.h"
#include "transfer/files/FocusContextReader.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "volume/RawVolumeReader.h"
#include "volume/VolumeFileName.h"
#include "volume/VolumeOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCodec>

#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

using velmora::cli::DepthOfFieldOptions;
using velmora::cli::RenderOptions;

namespace {

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

void printLine(std::FILE* stream, const QString& text)
{
    std::fprintf(stream, "velmora-render: %s\n", text.toLocal8Bit().constData());
}

// Opens the volume as the program does; on failure returns false with a
// one-line message.
bool readVolume(const RenderOptions& options, OpenedVolume* volume, QString* error)
{
    const QString& path = options.volumePath;
    if (!options.hasDimensions && VolumeOpener::needsDimensions(path)) {
        *error = QStringLiteral("the file name ") + QFileInfo(path).fileName()
            + QStringLiteral(" carries no dimensions; give them with --dims X Y Z");
        return false;
    }
    const VolumeOpener::Error result = VolumeOpener::open(
        path, volume, error, options.hasDimensions ? options.dimensions : nullptr);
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
    return result == VolumeOpener::NoError;
}

// Everything the companion files (or their defaults) give the view.
struct Companions {
    TransferFunctionList transferFunctions;
    vtkSmartPointer<vtkPiecewiseFunction> gradientOpacity =
        vtkSmartPointer<vtkPiecewiseFunction>::New();
    vtkSmartPointer<vtkPiecewiseFunction> contextOpacity =
        vtkSmartPointer<vtkPiecewiseFunction>::New();
    FocusContextSettings focusContext;
};

// The companions in the program's order and with its fallbacks: a missing
// transfer function file is reported (the volume is still rendered, fully
// opaque); missing gradient and Focus+Context files silently give defaults.
// The curves follow the panel's own curve rules, so the functions are
// exactly those the program hands to the view.
Companions loadCompanions(const OpenedVolume& volume)
{
    const float maxValue = float(volume.maxValue);
    Companions companions;
    const QString tffFile = VolumeFileName::locateCompanion(volume.transferFunctionFile());
    TransferFunctionReader tffReader(tffFile);
    if (tffReader.read())
        companions.transferFunctions = tffReader.list();
    else
        printLine(stderr,
                  QStringLiteral("Could not load Transfer Function File. (") + tffFile
                      + QLatin1Char(')'));

    std::optional<QVector<CurvePoint>> gradientCurve;
    GradientFunctionReader gofReader(VolumeFileName::locateCompanion(volume.gradientFile()));
    if (gofReader.read())
        gradientCurve =
            velmora::curverules::gradientCurveFromFunction(gofReader.function(), maxValue);
    velmora::curverules::fillGradientFunction(
        gradientCurve.value_or(velmora::curverules::defaultGradientCurve()),
        companions.gradientOpacity, maxValue);

    std::optional<QVector<CurvePoint>> contextCurve;
    FocusContextReader fcfReader(VolumeFileName::locateCompanion(volume.focusContextFile()));
    auto fileFunction = vtkSmartPointer<vtkPiecewiseFunction>::New();
    if (fcfReader.read()) {
        fcfReader.get(fileFunction, companions.focusContext);
        contextCurve = velmora::curverules::contextCurveFromFunction(fileFunction, maxValue);
    }
    velmora::curverules::fillContextFunction(
        contextCurve.value_or(velmora::curverules::defaultContextCurve()),
        companions.contextOpacity, maxValue);
    return companions;
}

void applyFocusContext(RenderPipeline& view, const RenderOptions& options,
                       const Companions& companions, double maxValue)
{
    FocusContextSettings settings = companions.focusContext;
    if (options.contextColor) {
        const auto& c = *options.contextColor;
        settings.contextColor = QColor(c[0], c[1], c[2]);
    }
    if (options.focusContextParameters) {
        const auto& p = *options.focusContextParameters;
        settings.transferCoefficient = p[0];
        settings.ksc = p[1];
        settings.kss = p[2];
        settings.kse = p[3];
        settings.reductionOffset = p[4];
        settings.reductionFactor = p[5];
    }
    view.setFocusContextSettings(buildContextColorFunction(settings.contextColor, maxValue),
                                 companions.contextOpacity, settings.transferCoefficient,
                                 settings.ksc, settings.kss, settings.kse, settings.reductionOffset,
                                 settings.reductionFactor);

    // The program's default region: the volume's centre, a quarter of nx
    // (at least one voxel, so that a tiny volume gets a usable sphere).
    const int* dims = view.getDimensions();
    std::array<float, 3> center = {float(dims[0] / 2), float(dims[1] / 2), float(dims[2] / 2)};
    if (options.focusCenter)
        center = *options.focusCenter;
    const float radius = options.focusRadius.value_or(float(std::max(1, dims[0] / 4)));
    view.setFocusRegion(center.data(), radius);
    view.setFocusContext(options.focusContext);
}

// Loads the volume into the view the way the program does after opening a
// file, then applies the options; false with a message when the view
// refuses the volume.
bool setUpView(RenderPipeline& view, const RenderOptions& options, const OpenedVolume& volume,
               const Companions& companions, QString* error)
{
    view.setBackground(options.background[0], options.background[1], options.background[2]);
    if (!view.setVolume(
            volume.image,
            buildColorTransferFunction(companions.transferFunctions, volume.scalarScale),
            buildOpacityFunction(companions.transferFunctions, volume.scalarScale), error))
        return false;
    view.setGradientOpacity(companions.gradientOpacity);
    view.setView(options.rotation[0], options.rotation[1], options.rotation[2], options.zoom,
                 options.sampleDistance, options.parallel);

    applyFocusContext(view, options, companions, volume.maxValue);

    view.setDitheringSettings(options.ditherDistance, options.ditherSize, options.ditherContext,
                              options.ditherStructure, options.ditherSecondRow,
                              options.ditherSecondRowStructure);
    view.setDithering(options.dithering);

    view.setMagicLampSettings(options.lampDirection, options.lampAngle, options.lampTransferFactor,
                              options.lampBackside);
    view.setMagicLamp(options.magicLamp);
    return true;
}

// Checked before anything is read or rendered.
bool outputPlaceUsable(const QString& fileName, QString* error)
{
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        *error = QStringLiteral("cannot write ") + fileName
            + QStringLiteral(": the folder does not exist");
    else if (target.isDir())
        *error = QStringLiteral("cannot write ") + fileName + QStringLiteral(": it is a folder");
    else
        return true;
    return false;
}

// The finished picture (the cast composited over the background) as an RGB
// image; null with a message when nothing could be cast.
vtkSmartPointer<vtkImageData> picture(const RenderPipeline& view, const RenderOptions& options,
                                      QString* error)
{
    const VolumeRayCastMapper* mapper = view.getMapper();
    int size[2] = {0, 0};
    mapper->GetLastImageSize(size);
    const unsigned char* rgb = mapper->GetLastCompositedImage();
    if (!rgb || size[0] != options.size[0] || size[1] != options.size[1]) {
        *error = QStringLiteral("could not render the volume at %1x%2 pixels")
                     .arg(options.size[0])
                     .arg(options.size[1]);
        return nullptr;
    }
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(size[0], size[1], 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    std::copy(rgb, rgb + static_cast<size_t>(size[0]) * size[1] * 3,
              static_cast<unsigned char*>(image->GetScalarPointer()));
    return image;
}

// The volume and every companion the renderer may read: the image must
// never replace one of them.
QStringList inputFiles(const QString& volumePath, const OpenedVolume& volume)
{
    QStringList files = {volumePath};
    for (const QString& companion :
         {volume.transferFunctionFile(), volume.gradientFile(), volume.focusContextFile()})
        files << companion << VolumeFileName::locateCompanion(companion);
    return files;
}

// True when the image goes to this process's standard output (/dev/stdout
// or a name for the same file or pipe): the report must not join it there.
bool writesToStandardOutput(const QString& output)
{
    struct stat target;
    struct stat standardOutput;
    return ::stat(QFile::encodeName(output).constData(), &target) == 0
        && ::fstat(STDOUT_FILENO, &standardOutput) == 0 && target.st_dev == standardOutput.st_dev
        && target.st_ino == standardOutput.st_ino;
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
    view.setLenseThickness(*dof.lensThickness);
    view.setSamplePoints(dof.samplePoints);
    view.renderDepthOfField(dof.random);
}

// Everything after the command line: read, render, write. On failure
// returns false with a one-line message.
bool renderVolume(const RenderOptions& options, const DepthOfFieldOptions& dof, QString* error)
{
    const QString output = outputName(options);
    if (!outputPlaceUsable(output, error))
        return false;
    OpenedVolume volume;
    if (!readVolume(options, &volume, error))
        return false;
    const Companions companions = loadCompanions(volume);

    RenderPipeline view;
    view.setImageSize(options.size[0], options.size[1]);
    view.setFrameDrawer([&view] { view.castInMemory(); });
    if (!setUpView(view, options, volume, companions, error))
        return false;
    {
        // The mapper says why it cast nothing (a volume one sample thick, a
        // sample distance far below the voxels, too little memory): a black
        // image in its place would pass for a picture.
        const VtkFailureWatch mapperWatch(view.getMapper());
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
    writer.setInputFiles(inputFiles(options.volumePath, volume));
    if (!writer.writeImage(image, output, error))
        return false;
    printLine(writesToStandardOutput(output) ? stderr : stdout,
              QStringLiteral("wrote ") + output
                  + QStringLiteral(" (%1x%2)").arg(options.size[0]).arg(options.size[1]));
    return true;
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
    takeFileNamesAsBytes();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    RenderOptions options;
    DepthOfFieldOptions dof;
    QString error;
    if (!velmora::cli::takeDepthOfFieldOptions(&arguments, &dof, &error)
        || !velmora::cli::parseRenderOptions(arguments, &options, &error)) {
        printLine(stderr, error);
        return ExitUsage;
    }
    if (options.help) {
        const QString usage = velmora::cli::renderUsage() + velmora::cli::depthOfFieldUsage();
        std::fputs(usage.toLocal8Bit().constData(), stdout);
        return EXIT_SUCCESS;
    }
    if (!dof.enabled() && (dof.samplePointsGiven || dof.random))
        printLine(stderr,
                  QStringLiteral("--dof-samples and --dof-random take effect only with "
                                 "--dof-lens; rendering without depth of field"));
    try {
        if (!renderVolume(options, dof, &error)) {
            printLine(stderr, error);
            return ExitFailure;
        }
    } catch (const std::bad_alloc&) {
        printLine(stderr, QStringLiteral("not enough memory to render this volume at this size"));
        return ExitFailure;
    }
    return EXIT_SUCCESS;
}
