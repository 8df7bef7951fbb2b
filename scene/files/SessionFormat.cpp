/*
 * Defines the session file's table of plain settings and the conversions between a setting's
 * numbers and their text. Each row gives a key, how its numbers are written, how many there are,
 * their allowed range and a function that points into a Scene where they live, so the parser can
 * range-check and store values and the writer can fetch them with valueAt and print them with
 * formatValue. Small builders start a row with every flag off and switch one on, which keeps the
 * long table readable. Camera rows locate through cameraOf, which creates the scene's optional
 * camera the first time one of them is located.
 */
#include "scene/files/SessionFormat.h"

#include "animation/keys/KeyPointLimits.h"
#include "core/VoxelSpacing.h"
#include "scene/model/Scene.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace velmora::session {

namespace {

namespace keys = velmora::keys;

// Unbounded settings use plus or minus FLT_MAX as their range, so any accepted value still fits a
// 32-bit float.
constexpr double kAny = FLT_MAX; // the file's numbers are those of a 32-bit float
constexpr double kMaxViewSide = 8192;
constexpr double kMaxSampleStep = 1000;
constexpr double kMaxRegion = 1e6; // focus centre and radius, voxels
// Beyond these the volume fills no pixel or shrinks to a speck (VTK takes
// no more than 179 degrees).
constexpr double kMinViewAngle = 0.01;
constexpr double kMaxViewAngle = 170;

// The table's lambdas capture nothing, so each converts to the plain function pointer that locate
// holds.
SettingField field(const char* key, ValueKind kind, int count, double low, double high,
                   ValueTarget (*locate)(Scene&))
{
    return SettingField {key, kind, count, low, high, false, false, false, locate};
}

SettingField above(SettingField f)
{
    // With a low of 0 this admits only positive values, as sample-step, focus-radius and
    // camera-parallel-scale need.
    f.lowExclusive = true;
    return f;
}

SettingField degrees(SettingField f)
{
    f.wrapsDegrees = true;
    return f;
}

SettingField cameraField(const char* key, int count, double low, double high,
                         ValueTarget (*locate)(Scene&))
{
    SettingField f = field(key, ValueKind::Double, count, low, high, locate);
    f.camera = true;
    return f;
}

CameraParameters& cameraOf(Scene& s)
{
    // The first camera row located creates the camera and later ones reuse it, so parsing camera
    // lines leaves the scene with a camera, filled one value at a time.
    if (!s.camera)
        s.camera.emplace();
    return *s.camera;
}

} // namespace

const std::vector<SettingField>& settingFields()
{
    using K = ValueKind;
    // Built once, on first call, by the immediately invoked lambda; C++ initialises a
    // function-local static only once even with concurrent callers.
    static const std::vector<SettingField> fields = [] {
        // Row order is the order the writer writes lines and the order in which the parser reports
        // a missing setting. A scalar target is its address and an array decays to its first
        // element; either way count values start at the pointer.
        std::vector<SettingField> f = {
            field("dimensions", K::Integer, 3, 1, 1 << 30,
                  [](Scene& s) -> ValueTarget { return s.dimensions; }),
            field("spacing", K::Float, 3, velmora::voxelspacing::Min, velmora::voxelspacing::Max,
                  [](Scene& s) -> ValueTarget { return s.spacing; }),
            field("view-size", K::Integer, 2, 1, kMaxViewSide,
                  [](Scene& s) -> ValueTarget { return s.viewSize; }),
            degrees(field("rotation", K::Double, 3, keys::kMinRotation, keys::kMaxRotation,
                          [](Scene& s) -> ValueTarget { return s.pose.rotation; })),
            field("zoom", K::Double, 1, keys::kMinZoom, keys::kMaxZoom,
                  [](Scene& s) -> ValueTarget { return &s.pose.zoom; }),
            field("parallel-projection", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.pose.parallel; }),
            above(field("sample-step", K::Float, 1, 0, kMaxSampleStep,
                        [](Scene& s) -> ValueTarget { return &s.pose.sampleStep; })),
            field("ray-start-jitter", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.pose.rayStartJitter; }),
            field("background", K::Float, 3, 0, 1,
                  [](Scene& s) -> ValueTarget { return s.pose.background; }),
            cameraField("camera-position", 3, -kAny, kAny,
                        [](Scene& s) -> ValueTarget { return cameraOf(s).position; }),
            cameraField("camera-focal-point", 3, -kAny, kAny,
                        [](Scene& s) -> ValueTarget { return cameraOf(s).focalPoint; }),
            cameraField("camera-view-up", 3, -kAny, kAny,
                        [](Scene& s) -> ValueTarget { return cameraOf(s).viewUp; }),
            cameraField("camera-view-angle", 1, kMinViewAngle, kMaxViewAngle,
                        [](Scene& s) -> ValueTarget { return &cameraOf(s).viewAngle; }),
            above(cameraField("camera-parallel-scale", 1, 0, kAny,
                              [](Scene& s) -> ValueTarget { return &cameraOf(s).parallelScale; })),

            field("depth-of-field", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.depthOfField.on; }),
            field("depth-of-field-lens-thickness", K::Double, 1, 0, keys::kMaxThickness,
                  [](Scene& s) -> ValueTarget { return &s.methods.depthOfField.lensThickness; }),
            field("depth-of-field-sample-points", K::Integer, 1, keys::kMinSamplePoints,
                  keys::kMaxSamplePoints,
                  [](Scene& s) -> ValueTarget { return &s.methods.depthOfField.samplePoints; }),
            field(
                "depth-of-field-random", K::Flag, 1, 0, 1,
                [](Scene& s) -> ValueTarget { return &s.methods.depthOfField.randomSamplePoints; }),

            field("focus-context", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.focusContext.on; }),
            field("focus-center", K::Float, 3, -kMaxRegion, kMaxRegion,
                  [](Scene& s) -> ValueTarget { return s.methods.focusContext.region.center; }),
            above(field(
                "focus-radius", K::Float, 1, 0, kMaxRegion,
                [](Scene& s) -> ValueTarget { return &s.methods.focusContext.region.radius; })),
            field("context-color", K::Integer, 3, 0, 255,
                  [](Scene& s) -> ValueTarget { return s.methods.focusContext.contextColor; }),
            field("focus-context-transfer-coefficient", K::Float, 1, -kAny, kAny,
                  [](Scene& s) -> ValueTarget {
                      // The focus-context coefficients accept any float, bounded only by plus or
                      // minus kAny.
                      return &s.methods.focusContext.coefficients.transferCoefficient;
                  }),
            field("focus-context-ksc", K::Float, 1, -kAny, kAny,
                  [](Scene& s) -> ValueTarget { return &s.methods.focusContext.coefficients.ksc; }),
            field("focus-context-kss", K::Float, 1, -kAny, kAny,
                  [](Scene& s) -> ValueTarget { return &s.methods.focusContext.coefficients.kss; }),
            field("focus-context-kse", K::Float, 1, -kAny, kAny,
                  [](Scene& s) -> ValueTarget { return &s.methods.focusContext.coefficients.kse; }),
            field("focus-context-reduction-offset", K::Float, 1, -kAny, kAny,
                  [](Scene& s) -> ValueTarget {
                      return &s.methods.focusContext.coefficients.reductionOffset;
                  }),
            field("focus-context-reduction-factor", K::Float, 1, -kAny, kAny,
                  [](Scene& s) -> ValueTarget {
                      return &s.methods.focusContext.coefficients.reductionFactor;
                  }),

            field("dithering", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.dithering.on; }),
            field("dithering-distance", K::Float, 1, 0, keys::kMaxDitheringValue,
                  [](Scene& s) -> ValueTarget { return &s.methods.dithering.distance; }),
            field("dithering-size", K::Float, 1, 0, keys::kMaxDitheringValue,
                  [](Scene& s) -> ValueTarget { return &s.methods.dithering.size; }),
            field("dithering-context", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.dithering.context; }),
            field("dithering-structure", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.dithering.structure; }),
            field("dithering-second-row", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.dithering.secondRow; }),
            field("dithering-second-row-structure", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.dithering.secondRowStructure; }),

            field("magic-lamp", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.magicLamp.on; }),
            field("magic-lamp-direction", K::Float, 3, -1, 1,
                  [](Scene& s) -> ValueTarget { return s.methods.magicLamp.direction; }),
            field("magic-lamp-angle", K::Float, 1, 0, keys::kMaxLampAngle,
                  [](Scene& s) -> ValueTarget { return &s.methods.magicLamp.angleDifference; }),
            field("magic-lamp-transfer-factor", K::Float, 1, 0, keys::kMaxTransferFactor,
                  [](Scene& s) -> ValueTarget { return &s.methods.magicLamp.transferFactor; }),
            field("magic-lamp-backside", K::Flag, 1, 0, 1,
                  [](Scene& s) -> ValueTarget { return &s.methods.magicLamp.backside; }),
            field("magic-lamp-upright-angle", K::Integer, 1, 0, keys::kMaxEditorAngle,
                  [](Scene& s) -> ValueTarget { return &s.methods.magicLamp.uprightAngle; }),
            field("magic-lamp-side-angle", K::Integer, 1, 0, keys::kMaxEditorAngle,
                  [](Scene& s) -> ValueTarget { return &s.methods.magicLamp.sideAngle; }),
        };
        return f;
    }();
    // A reference to the static table, valid for the rest of the program.
    return fields;
}

QByteArray formatValue(ValueKind kind, double value)
{
    char buffer[64];
    std::to_chars_result result {};
    switch (kind) {
    case ValueKind::Integer:
    case ValueKind::Flag:
        // Integer and flag values are cast toward zero: 3.0 writes "3", and a stored true, read as
        // 1.0, writes "1".
        return QByteArray::number(static_cast<long long>(value));
    case ValueKind::Float:
        // Narrowing to float first makes to_chars choose the shortest text that reads back to that
        // float: the float nearest 0.1 writes "0.1", not the many digits the same value needs as a
        // double.
        result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value));
        break;
    case ValueKind::Double:
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
        break;
    }
    // A shortest float or double takes far fewer than 64 characters, so result.ptr marks the end
    // of the written text.
    return QByteArray(buffer, static_cast<int>(result.ptr - buffer));
}

double valueAt(const ValueTarget& target, int index)
{
    // Every pointer type in the variant converts to double; a bool reads as 0.0 or 1.0.
    return std::visit([index](auto* values) { return static_cast<double>(values[index]); }, target);
}

void setValueAt(const ValueTarget& target, int index, double value)
{
    std::visit(
        [index, value](auto* values) {
            using T = std::remove_pointer_t<decltype(values)>;
            // Any non-zero value sets a flag: 0.5 gives true, 0.0 gives false.
            if constexpr (std::is_same_v<T, bool>)
                values[index] = value != 0.0;
            else
                values[index] = static_cast<T>(value);
        },
        target);
}

} // namespace velmora::session
