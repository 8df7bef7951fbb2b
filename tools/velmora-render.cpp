// velmora-render: renders a volume file without user interaction and
// writes the image. The volume is opened and its companion files are loaded
// exactly as the program opens a volume; the options then set the view and
// the rendering methods. The image is cast in memory through the same
// pipeline the program's view draws, and composited over the background the
// same way, so it equals what the view shows; no display and no OpenGL are
// needed.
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
#include <QFileInfo>

#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
        *error = QStringLiteral("the file name %1 carries no dimensions; give them with "
                                "--dims X Y Z")
                     .arg(QFileInfo(path).fileName());
        return false;
    }
    const VolumeOpener::Error result = VolumeOpener::open(
        path, volume, error, options.hasDimensions ? options.dimensions : nullptr);
    if (result == VolumeOpener::CannotOpen) {
        *error += QStringLiteral(" (%1)").arg(path);
    } else if (result == VolumeOpener::WrongDimensions) {
        int dimensions[3];
        if (!options.hasDimensions)
            VolumeFileName(path).getDimensions(dimensions);
        const int* used = options.hasDimensions ? options.dimensions : dimensions;
        *error += QStringLiteral(" (%1 does not hold %2x%3x%4 %5-bit samples)")
                      .arg(path)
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
                  QStringLiteral("Could not load Transfer Function File. (%1)").arg(tffFile));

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
// file, then applies the options.
void setUpView(RenderPipeline& view, const RenderOptions& options, const OpenedVolume& volume,
               const Companions& companions)
{
    view.setBackground(options.background[0], options.background[1], options.background[2]);
    view.setVolume(volume.image,
                   buildColorTransferFunction(companions.transferFunctions, volume.scalarScale),
                   buildOpacityFunction(companions.transferFunctions, volume.scalarScale));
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
}

// Checked before anything is read or rendered.
bool outputPlaceUsable(const QString& fileName, QString* error)
{
    const QFileInfo target(fileName);
    if (!target.absoluteDir().exists())
        *error = QStringLiteral("cannot write %1: the folder does not exist").arg(fileName);
    else if (target.isDir())
        *error = QStringLiteral("cannot write %1: it is a folder").arg(fileName);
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
    setUpView(view, options, volume, companions);
    renderView(view, dof);

    const vtkSmartPointer<vtkImageData> image = picture(view, options, error);
    if (!image)
        return false;
    const WindowImageWriter writer(WindowImageWriter::formatForName(output));
    *error = writer.writeImage(image, output);
    if (!error->isEmpty())
        return false;
    printLine(
        stdout,
        QStringLiteral("wrote %1 (%2x%3)").arg(output).arg(options.size[0]).arg(options.size[1]));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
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
    if (!renderVolume(options, dof, &error)) {
        printLine(stderr, error);
        return ExitFailure;
    }
    return EXIT_SUCCESS;
}
