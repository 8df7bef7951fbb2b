/*
 * Reads and writes the cut-away lines of a session: take passes a key's value to the parser for
 * the crop box, a clip plane or the projection, each filling a CutAway or leaving a message, and
 * format writes back only the settings that differ from their defaults. take reads any key other
 * than crop and clip-plane as a projection, so callers ask holds first, and repeats tells them
 * that only clip-plane may come more than once. Plane coordinates are written in the shortest text
 * that reads back to the same double.
 */
#include "scene/files/CutAwayLines.h"

#include "core/text/NumberText.h"
#include "scene/files/SessionFormat.h"

#include <QList>

#include <cfloat>
#include <cmath>

namespace velmora::session {

namespace {

constexpr const char* kCropKey = "crop";
constexpr const char* kClipPlaneKey = "clip-plane";
constexpr const char* kProjectionKey = "projection";

// Exactly `count` numbers separated by blanks, each finite; false otherwise.
bool numbers(const QByteArray& value, int count, double* out)
{
    // simplified folds runs of spaces and tabs, so "1  2\t3" splits into three words; an empty
    // value gives one empty word, which the count or the number parse refuses.
    const QList<QByteArray> words = value.simplified().split(' ');
    if (words.size() != count)
        return false;
    for (int i = 0; i < count; ++i) {
        const std::optional<double> number = numbertext::wholeNumber(numbertext::view(words[i]));
        // Magnitudes above FLT_MAX are refused, so every accepted value also fits a 32-bit float.
        if (!number || !std::isfinite(*number) || std::abs(*number) > FLT_MAX)
            return false;
        out[i] = *number;
    }
    return true;
}

QString refusal(const char* key, const char* expected, const QByteArray& value)
{
    // At most 80 bytes of the value are repeated in the message, with its whitespace folded.
    return QStringLiteral("\"%1\" expects %2, not \"%3\"")
        .arg(QLatin1String(key), QLatin1String(expected),
             QString::fromUtf8(value.left(80)).simplified());
}

bool takeCrop(const QByteArray& value, CutAway* cutAway, QString* error)
{
    double bounds[6];
    bool whole = numbers(value, 6, bounds);
    // Each bound must be a whole number from 0 to 2^30, so the int cast below is exact; "0 10 0 10
    // 0 5.5" fails on its last bound.
    for (int i = 0; whole && i < 6; ++i)
        whole = bounds[i] == std::floor(bounds[i]) && bounds[i] >= 0 && bounds[i] <= (1 << 30);
    if (!whole) {
        *error = refusal(kCropKey, "six whole voxel indices", value);
        return false;
    }
    for (int i = 0; i < 6; ++i)
        cutAway->crop[i] = static_cast<int>(bounds[i]);
    cutAway->cropping = true;
    return true;
}

bool takeClipPlane(const QByteArray& value, CutAway* cutAway, QString* error)
{
    double numbers6[6];
    if (!numbers(value, 6, numbers6)) {
        *error = refusal(kClipPlaneKey, "a point and a normal (six numbers)", value);
        return false;
    }
    // The numbers are read first, so a malformed line reports its value even when the list is
    // already full.
    if (cutAway->planes.size() == static_cast<size_t>(CutAway::MostPlanes)) {
        *error = QStringLiteral("more than %1 clip planes").arg(CutAway::MostPlanes);
        return false;
    }
    ClipPlane plane;
    for (int i = 0; i < 3; ++i) {
        plane.point[i] = numbers6[i];
        plane.normal[i] = numbers6[3 + i];
    }
    cutAway->planes.push_back(plane);
    return true;
}

bool takeProjection(const QByteArray& value, CutAway* cutAway, QString* error)
{
    const QByteArray name = value.trimmed();
    const std::optional<Projection> projection = projectionNamed(numbertext::view(name));
    if (!projection) {
        *error = refusal(kProjectionKey, "composite, mip, minip or average", value);
        return false;
    }
    cutAway->projection = *projection;
    return true;
}

QByteArray line(const char* key, const QByteArray& value)
{
    return QByteArray(key) + ' ' + value + '\n';
}

QByteArray doubles(const std::array<double, 3>& values)
{
    QByteArray text;
    for (double v : values)
        text += (text.isEmpty() ? "" : " ") + formatValue(ValueKind::Double, v);
    return text;
}

} // namespace

bool CutAwayLines::holds(const QByteArray& key)
{
    return key == kCropKey || key == kClipPlaneKey || key == kProjectionKey;
}

bool CutAwayLines::repeats(const QByteArray& key)
{
    return key == kClipPlaneKey;
}

bool CutAwayLines::take(const QByteArray& key, const QByteArray& value, CutAway* cutAway,
                        QString* error)
{
    if (key == kCropKey)
        return takeCrop(value, cutAway, error);
    if (key == kClipPlaneKey)
        return takeClipPlane(value, cutAway, error);
    // Any key other than the two above is read as a projection, which is why holds must be checked
    // before this call.
    return takeProjection(value, cutAway, error);
}

QByteArray CutAwayLines::format(const CutAway& cutAway)
{
    QByteArray text;
    // A crop of 0 99 0 99 0 49 writes "crop 0 99 0 99 0 49"; an unset crop writes nothing.
    if (cutAway.cropping) {
        QByteArray bounds;
        for (int bound : cutAway.crop)
            bounds += (bounds.isEmpty() ? "" : " ") + QByteArray::number(bound);
        text += line(kCropKey, bounds);
    }
    for (const ClipPlane& plane : cutAway.planes)
        text += line(kClipPlaneKey, doubles(plane.point) + ' ' + doubles(plane.normal));
    // Composite is the default projection and is left out, so only mip, minip or average produce a
    // line.
    if (cutAway.projection != Projection::Composite)
        text += line(kProjectionKey, projectionName(cutAway.projection));
    return text;
}

} // namespace velmora::session
