/*
 * Turns a volume file into a LoadedVolume. load opens it through VolumeOpener, fills the scene's
 * path, dimensions, spacing and default method settings, then takes the transfer functions,
 * gradient curve and Focus+Context values from companion files or their defaults. When a CT volume
 * has no transfer function file, load falls back to a CT preset. loadForSession runs load, then
 * requires the result to match the session's dimensions and spacing, and names the session key a
 * failure belongs to. protectInputs registers the files that no output may replace.
 */
#include "scene/loader/VolumeLoader.h"

#include "core/files/ProtectedInputs.h"
#include "transfer/files/FocusContextReader.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/model/CurveRules.h"
#include "transfer/model/FocusContextSettings.h"
#include "transfer/presets/TransferPresets.h"
#include "volume/VolumeFileName.h"
#include "volume/VolumeFormat.h"

#include <QFileInfo>

#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <optional>

namespace velmora {

namespace {

QVector<CurvePoint> gradientCurve(const QString& fileName, float maxValue)
{
    GradientFunctionReader reader(fileName);
    std::optional<QVector<CurvePoint>> curve;
    // When the companion does not read, the default gradient curve is used.
    if (reader.read())
        curve = curverules::gradientCurveFromFunction(reader.function(), maxValue);
    return curve.value_or(curverules::defaultGradientCurve());
}

// The context curve and the Focus+Context settings of the .FCF file, or
// their defaults when it does not read.
void readFocusContext(const QString& fileName, float maxValue, Scene* scene)
{
    FocusContextReader reader(fileName);
    std::optional<QVector<CurvePoint>> curve;
    FocusContextSettings settings;
    if (reader.read()) {
        auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
        FocusContextSettings read;
        reader.get(function, read);
        curve = curverules::contextCurveFromFunction(function, maxValue);
        // The file's settings are taken only when its curve converted, so the curve and the
        // settings never come from different sources.
        if (curve)
            settings = read;
    }
    scene->contextCurve = curve.value_or(curverules::defaultContextCurve());
    FocusContextParameters& focusContext = scene->methods.focusContext;
    focusContext.coefficients = settings.coefficients;
    focusContext.contextColor[0] = settings.contextColor.red();
    focusContext.contextColor[1] = settings.contextColor.green();
    focusContext.contextColor[2] = settings.contextColor.blue();
}

// A CT volume without a transfer function file starts from the skin-and-bone
// preset (and its gradient curve, where no .GOF companion stands beside it).
void useCtPreset(LoadedVolume* loaded)
{
    const QString name = QStringLiteral("CT: skin and bone");
    QString error;
    // Passing true keeps a gradient curve read from a .GOF companion; on failure presetName stays
    // empty and the scene keeps the defaults.
    if (VolumeLoader::applyPreset(name, loaded, true, &error))
        loaded->presetName = name;
}

} // namespace

VolumeOpener::Error VolumeLoader::load(const QString& path, LoadedVolume* loaded, QString* message,
                                       const int* dimensions, VolumeOpener::Histogram histogram)
{
    LoadedVolume result;
    const VolumeOpener::Error error =
        VolumeOpener::open(path, &result.volume, message, dimensions, histogram);
    if (error != VolumeOpener::NoError)
        return error;
    const OpenedVolume& volume = result.volume;
    Scene& scene = result.scene;
    scene.volumePath = path;
    const double* spacing = volume.image->GetSpacing();
    volume.image->GetDimensions(scene.dimensions);
    for (int axis = 0; axis < 3; ++axis)
        scene.spacing[axis] = static_cast<float>(spacing[axis]);
    scene.methods = defaultMethods(scene.dimensions);

    const float maxValue = static_cast<float>(volume.maxValue);
    result.transferFunctionFile = VolumeFileName::locateCompanion(volume.transferFunctionFile());
    TransferFunctionReader transferFunctions(result.transferFunctionFile);
    result.transferFunctionsRead = transferFunctions.read();
    scene.transferFunctions =
        result.transferFunctionsRead ? transferFunctions.list() : defaultTransferFunctions();
    result.transferFunctionProblem = transferFunctions.failureReason();
    scene.gradientCurve =
        gradientCurve(VolumeFileName::locateCompanion(volume.gradientFile()), maxValue);
    // The preset applies only when no transfer function file exists at all; a file that exists but
    // was refused leaves the defaults and its problem text in place.
    if (!result.transferFunctionsRead && volume.holdsCtValues
        && !QFileInfo::exists(result.transferFunctionFile))
        useCtPreset(&result);
    // This runs after the preset, which changes neither the context curve nor the Focus+Context
    // settings.
    readFocusContext(VolumeFileName::locateCompanion(volume.focusContextFile()), maxValue, &scene);

    // Every file the volume was read from (series slices, detached data).
    result.inputFiles = QStringList {path} + volume.files;
    for (const QString& companion :
         {volume.transferFunctionFile(), volume.gradientFile(), volume.focusContextFile()})
        result.companionFiles << companion << VolumeFileName::locateCompanion(companion);
    *loaded = std::move(result);
    return VolumeOpener::NoError;
}

void VolumeLoader::protectInputs(const LoadedVolume& loaded)
{
    ProtectedInputs::set(VolumeInput, loaded.inputFiles);
    ProtectedInputs::set(CompanionInput, loaded.companionFiles);
    ProtectedInputs::set(SessionInput, {});
}

VolumeOpener::Error VolumeLoader::loadForSession(const Scene& session, LoadedVolume* loaded,
                                                 QString* message, const char** sessionKey,
                                                 VolumeOpener::Histogram histogram)
{
    const QString& path = session.volumePath;
    const bool raw = volumeformat::formatOf(path) == VolumeFormat::Raw;
    LoadedVolume result;
    *sessionKey = "volume";
    const VolumeOpener::Error error =
        load(path, &result, message,
             VolumeOpener::needsDimensions(path) ? session.dimensions : nullptr, histogram);
    // The raw reader's two texts do not name the file; the session may name
    // any.
    if (error == VolumeOpener::CannotOpen || error == VolumeOpener::WrongDimensions)
        *message += QStringLiteral(" (%1)").arg(QFileInfo(path).fileName());
    if (error != VolumeOpener::NoError)
        return error;
    // Such a raw file takes the session's spacing for both the image and the scene, so the spacing
    // comparison below cannot fail for it.
    if (raw && !VolumeFileName(path).hasSpacing()) {
        result.volume.image->SetSpacing(session.spacing[0], session.spacing[1], session.spacing[2]);
        std::copy(session.spacing, session.spacing + 3, result.scene.spacing);
    }
    const auto triple = [](const auto* values) {
        return QStringLiteral("%1 %2 %3").arg(values[0]).arg(values[1]).arg(values[2]);
    };
    const int* dimensions = result.scene.dimensions;
    const float* spacing = result.scene.spacing;
    // These are exact comparisons: any difference, however small, refuses the session.
    if (!std::equal(dimensions, dimensions + 3, session.dimensions)) {
        *sessionKey = "dimensions";
        *message =
            QStringLiteral("the volume %1 has the dimensions %2, not the session's %3")
                .arg(result.volume.shownName, triple(dimensions), triple(session.dimensions));
        return VolumeOpener::WrongDimensions;
    }
    if (!std::equal(spacing, spacing + 3, session.spacing)) {
        *sessionKey = "spacing";
        *message = QStringLiteral("the volume %1 has the spacing %2, not the session's %3")
                       .arg(result.volume.shownName, triple(spacing), triple(session.spacing));
        return VolumeOpener::Unreadable;
    }
    *loaded = result;
    return VolumeOpener::NoError;
}

MethodSettings VolumeLoader::defaultMethods(const int dimensions[3])
{
    MethodSettings methods;
    FocusRegion& region = methods.focusContext.region;
    for (int axis = 0; axis < 3; ++axis)
        region.center[axis] = static_cast<float>(dimensions[axis] / 2);
    region.radius = static_cast<float>(std::max(1, dimensions[0] / 4));
    return methods;
}

bool VolumeLoader::applyPreset(const QString& name, LoadedVolume* loaded,
                               bool keepGradientCompanion, QString* error)
{
    // The histogram is added on demand, before presets::build reads volume.histogram.
    if (presets::usesHistogram(name))
        VolumeOpener::addHistogram(&loaded->volume);
    const OpenedVolume& volume = loaded->volume;
    const std::optional<presets::TransferPreset> preset =
        presets::build(name, {volume.scalarScale, volume.maxValue, volume.histogram}, error);
    if (!preset)
        return false;
    loaded->scene.transferFunctions = preset->transferFunctions;
    // With keepGradientCompanion set, the preset's gradient curve is used only when no .GOF
    // companion exists; without it, the preset's curve always replaces the scene's.
    if (!keepGradientCompanion
        || !QFileInfo::exists(VolumeFileName::locateCompanion(volume.gradientFile())))
        loaded->scene.gradientCurve = preset->gradientCurve;
    return true;
}

} // namespace velmora
