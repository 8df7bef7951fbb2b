#include "render/pipeline/FilmLog.h"

#include <QFile>

#include <vtkVolume.h>

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// "name (value), " pieces and their kin.
QString piece(const char* name, double value)
{
    return QStringLiteral("%1 (%2), ").arg(QLatin1String(name), number(value));
}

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
    return piece("xRot", pose.rotation[0]) + piece("yRot", pose.rotation[1])
        + piece("zRot", pose.rotation[2]) + QStringLiteral("zoom (%1)\n").arg(number(pose.zoom));
}

} // namespace

FilmLog::~FilmLog()
{
    close();
}

bool FilmLog::open(const QString& path)
{
    close();
    failed_ = false;
    file_ = std::fopen(QFile::encodeName(path).constData(), "wt+");
    return file_ != nullptr;
}

bool FilmLog::write(const QString& text)
{
    if (!file_)
        return false;
    const QByteArray bytes = text.toLocal8Bit();
    if (std::fputs(bytes.constData(), file_) < 0)
        failed_ = true;
    return !failed_;
}

bool FilmLog::close()
{
    if (!file_)
        return !failed_;
    if (std::fflush(file_) != 0 || std::ferror(file_))
        failed_ = true;
    if (std::fclose(file_) != 0)
        failed_ = true;
    file_ = nullptr;
    return !failed_;
}

QString FilmLog::segmentLine(int point, int frames)
{
    return QStringLiteral("Point Nr. %1 [%2 frames]\n").arg(point).arg(frames);
}

QString FilmLog::dofSegmentLine(int segment, int steps)
{
    return QStringLiteral("Point Nr. %1 [%2 steps]\n").arg(segment).arg(steps);
}

QString FilmLog::frameLine(const velmora::keys::FCFrame& f)
{
    return frameStart(f.place.filmFrame) + vectorPiece("middle", f.middle)
        + piece("radius", f.radius) + piece("transfC", f.transfC) + piece("ksc", f.ksc)
        + piece("kss", f.kss) + piece("kse", f.kse) + piece("redOffset", f.redOffset)
        + piece("redFactor", f.redFactor) + poseEnd(f.pose);
}

QString FilmLog::frameLine(const velmora::keys::DithFrame& f)
{
    return frameStart(f.place.filmFrame) + piece("distance", f.distance) + piece("size", f.size)
        + poseEnd(f.pose);
}

QString FilmLog::frameLine(const velmora::keys::MLFrame& f)
{
    return frameStart(f.place.filmFrame) + vectorPiece("direction", f.direction)
        + piece("angle", f.angle) + piece("transfer Factor", f.transferFactor) + poseEnd(f.pose);
}

QString FilmLog::frameLine(const velmora::keys::DOFFrame& f)
{
    const double* p = f.focalPoint;
    return QStringLiteral("Nr. %1: Focal Point (%2, %3, %4), LenseThickness (%5)\n")
        .arg(f.filmFrame)
        .arg(number(p[0]), number(p[1]), number(p[2]), number(f.thickness));
}

QString FilmLog::dofHeaderLine(vtkVolume* volume, int samplePoints, int frames)
{
    const double* axis = volume->GetOrientationWXYZ();
    const double* scale = volume->GetScale();
    return QStringLiteral("xRot = %1, yRot = %2, zRot = %3, zoom = %4, samplePoints = %5, "
                          "frames = %6\n")
        .arg(number(axis[1]), number(axis[2]), number(axis[3]), number(scale[0]))
        .arg(samplePoints)
        .arg(frames);
}
