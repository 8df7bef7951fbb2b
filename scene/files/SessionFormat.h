// The session file: a scene as versioned text, one "key value" line per
// setting, readable and diffable. The reader and the writer share the table
// of settings below, so a setting is named, ranged and located in the scene
// once. The README documents the format for users.
//
//   velmora-session 1              first line: the format and its version
//   volume head_256x256x109.raw    relative to the session's folder, or absolute
//   dimensions 256 256 109
//   ...                            one line per setting of the table
//   transfer-function R G B OPACITY BEGIN WIDTH LEFT RIGHT NAME   (repeated)
//   gradient-point X Y             (repeated; none: the default curve)
//   context-point X Y              (repeated; none: the default curve)
//   key-points MagicLamp 2         a film's key points, as in a .vkp file: its
//   key-point ...                  first line, then each further line
//   end                            last line: a file cut short lacks it
//
// Blank lines and lines starting with "#" are ignored.
#pragma once

#include <QByteArray>

#include <variant>
#include <vector>

struct Scene;

namespace velmora::session {

constexpr int kVersion = 1;
// The extension the program's dialogs give a session.
inline constexpr const char* kExtension = ".vsession";
inline const QByteArray& formatKey()
{
    static const QByteArray key = QByteArrayLiteral("velmora-session");
    return key;
}

// Keys of the lines that are not plain settings.
inline constexpr const char* kVolumeKey = "volume";
inline constexpr const char* kTransferFunctionKey = "transfer-function";
inline constexpr const char* kGradientPointKey = "gradient-point";
inline constexpr const char* kContextPointKey = "context-point";
inline constexpr const char* kKeyPointsKey = "key-points";
inline constexpr const char* kKeyPointKey = "key-point";
inline constexpr const char* kEndKey = "end";

// How the numbers of a setting are written and read.
enum class ValueKind {
    Integer,
    Flag, // 0 or 1
    Float, // written with the fewest digits that read back to the same float
    Double // likewise for a double
};

// Where a setting's values live in a scene: `count` consecutive values.
using ValueTarget = std::variant<int*, bool*, float*, double*>;

struct SettingField {
    const char* key;
    ValueKind kind;
    int count;
    double low;
    double high;
    bool lowExclusive;
    // Part of the optional camera group: all of the group or none of it.
    bool camera;
    // Angles in degrees, written as the same turn within -180 to 180.
    bool wrapsDegrees;
    ValueTarget (*locate)(Scene& scene);
};

// Every plain setting, in the order the writer writes them.
const std::vector<SettingField>& settingFields();

// The settings' values as text and back.
QByteArray formatValue(ValueKind kind, double value);
double valueAt(const ValueTarget& target, int index);
void setValueAt(const ValueTarget& target, int index, double value);

} // namespace velmora::session
