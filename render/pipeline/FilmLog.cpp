/*
 * Builds the text lines of a film's log and writes the collected text to disk. Each static builder
 * returns one line ending in "\n". The lines are made from small helpers that print floats with at
 * most six significant digits and join "name (value), " pieces. Key-point frame lines start with
 * the film frame number and end with the pose's rotation and zoom. The depth-of-field header gets
 * its axis by setting the pose on a scratch VTK volume and reading back the angle-axis form.
 */
#include "render/pipeline/FilmLog.h"

#include "core/files/OutputFile.h"
#include "scene/records/Pose.h"

#include <vtkNew.h>
#include <vtkVolume.h>

namespace {

// 'g' with precision 6 keeps at most six significant digits and drops trailing zeros: 0.5 prints
// as "0.5" and 1234567.0 as "1.23457e+06".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// "name (value), " pieces and their kin.
QString piece(const char* name, double value)
{
    // Every piece ends in ", ", so only poseEnd's zoom, which ends every key-point frame line,
    // closes a line with "\n".
    return QStringLiteral("%1 (%2), ").arg(QLatin1String(name), number(value));
}

// Reads exactly three floats from v.
QString vectorPiece(const char* name, const float v[3])
{
    return QStringLiteral("%1 (%2, %3, %4), ")
        .arg(QLatin1String(name), number(v[0]), number(v[1]), number(v[2]));
}

QString frameStart(int filmFrame)
{
    return QStringLiteral("   Frame Nr. %1: ").arg(filmFrame);
}

// The rotation and zoom pieces that end every key-point frame line.
QString poseEnd(const velmora::keys::FramePose& pose)
{
    // A rotation of (10, 0, 0) with zoom 1.5 gives "xRot (10), yRot (0), zRot (0), zoom (1.5)\n".
    return piece("xRot", pose.rotation[0]) + piece("yRot", pose.rotation[1])
        + piece("zRot", pose.rotation[2]) + QStringLiteral("zoom (%1)\n").arg(number(pose.zoom));
}

} // namespace

bool FilmLog::save(const QString& path, QString* reason) const
{
    // The caller may pass no reason pointer. A local string then takes whatever writeWhole
    // reports, so writeWhole always gets a valid pointer.
    OutputFile output(path);
    QString ignored;
    // The whole text goes out in the local 8-bit encoding in one call.
    return output.writeWhole(text_.toLocal8Bit(), reason ? reason : &ignored);
}

QString FilmLog::cancelledLine(int written, int total)
{
    return QStringLiteral("The film was cancelled after %1 of %2 frames.\n")
        .arg(written)
        .arg(total);
}

QString FilmLog::stoppedLine(int written, int total)
{
    return QStringLiteral("The film stopped after %1 of %2 frames.\n").arg(written).arg(total);
}

QString FilmLog::segmentLine(int point, int frames)
{
    // Uses the same "Point Nr." wording as dofSegmentLine and differs only in the unit, frames
    // instead of steps.
    return QStringLiteral("Point Nr. %1 [%2 frames]\n").arg(point).arg(frames);
}

QString FilmLog::dofSegmentLine(int segment, int steps)
{
    return QStringLiteral("Point Nr. %1 [%2 steps]\n").arg(segment).arg(steps);
}

QString FilmLog::frameLine(const velmora::keys::FCFrame& f)
{
    const FocusContextCoefficients& k = f.coefficients;
    // The order is fixed: position and size of the focus region, then the coefficients, then the
    // pose.
    return frameStart(f.place.filmFrame) + vectorPiece("middle", f.region.center)
        + piece("radius", f.region.radius) + piece("transfC", k.transferCoefficient)
        + piece("ksc", k.ksc) + piece("kss", k.kss) + piece("kse", k.kse)
        + piece("redOffset", k.reductionOffset) + piece("redFactor", k.reductionFactor)
        + poseEnd(f.pose);
}

QString FilmLog::frameLine(const velmora::keys::DithFrame& f)
{
    return frameStart(f.place.filmFrame) + piece("distance", f.dithering.distance)
        + piece("size", f.dithering.size) + poseEnd(f.pose);
}

QString FilmLog::frameLine(const velmora::keys::MLFrame& f)
{
    return frameStart(f.place.filmFrame) + vectorPiece("direction", f.lamp.direction)
        + piece("angle", f.lamp.angleDifference) + piece("transfer Factor", f.lamp.transferFactor)
        + poseEnd(f.pose);
}

QString FilmLog::frameLine(const velmora::keys::DOFFrame& f)
{
    const double* p = f.focalPoint;
    // Depth-of-field frame lines have their own shape, with no "Frame Nr." prefix and no pose. The
    // first arg fills %1 with the frame number, and the four-string arg fills %2 to %5.
    return QStringLiteral("Nr. %1: Focal Point (%2, %3, %4), LenseThickness (%5)\n")
        .arg(f.filmFrame)
        .arg(number(p[0]), number(p[1]), number(p[2]), number(f.thickness));
}

QString FilmLog::dofHeaderLine(const Pose& pose, int samplePoints, int frames)
{
    // From the pose, not from the shown volume: a render leaves the volume
    // nudged by a tiny invisible turn.
    vtkNew<vtkVolume> volume;
    // A fresh volume carries only this pose's rotation and zoom, so nothing from the shown view
    // leaks in.
    volume->SetOrientation(pose.rotation[0], pose.rotation[1], pose.rotation[2]);
    volume->SetScale(pose.zoom);
    // GetOrientationWXYZ returns the angle first and the axis after it, so the line prints indices
    // 1 to 3 and drops the angle. SetScale with one value scales all three axes alike, so scale[0]
    // stands for the zoom.
    const double* axis = volume->GetOrientationWXYZ();
    const double* scale = volume->GetScale();
    return QStringLiteral("xRot = %1, yRot = %2, zRot = %3, zoom = %4, samplePoints = %5, "
                          "frames = %6\n")
        .arg(number(axis[1]), number(axis[2]), number(axis[3]), number(scale[0]))
        .arg(samplePoints)
        .arg(frames);
}
