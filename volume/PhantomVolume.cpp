/*
 * Builds the phantom voxel by voxel from a fixed layout in normalised coordinates and hands it out
 * as a VTK image or a raw file. tissueAt classifies one normalised point, and fractionAt, valueAt
 * and fill map voxel indices onto it. image() validates, allocates and fills; fileImage() swaps
 * 16-bit samples to little-endian on big-endian hosts; writeTo() validates, then writes
 * fileBytes() bytes of that image under fileName().
 */
#include "volume/PhantomVolume.h"

#include "volume/VolumeFileName.h"

#include <QDir>
#include <QSaveFile>
#include <QtEndian>

#include <vtkImageData.h>
#include <vtkType.h>

#include <cmath>
#include <vector>

namespace {

// Body ellipsoid semi-axes (normalised units); all three differ.
constexpr double BodyAxes[3] = {0.80, 0.70, 0.90};
// Layers as fractions of the body's ellipsoidal radius.
constexpr double SkinInner = 0.93;
// Bone is the shell between 0.60 and 0.70 of the ellipsoidal radius, brain inside it, soft tissue
// from 0.70 out to the skin at 0.93.
constexpr double BoneOuter = 0.70;
constexpr double BoneInner = 0.60;
// Dense sphere: centre with three different off-centre coordinates.
constexpr double SphereCentre[3] = {0.38, -0.22, 0.25};
constexpr double SphereRadius = 0.2;
// Bar along z on the -x, +y side.
constexpr double BarMin[3] = {-0.55, 0.25, -0.60};
constexpr double BarMax[3] = {-0.15, 0.45, 0.0};
// Skin bumps sticking out of the body off its symmetry planes: the nose on
// the +y side, the ear on the +x side. Seen along any axis one of them shows
// in the outline, so even the outline tells a mirrored view from the right one.
constexpr double NoseCentre[3] = {0.25, 0.68, 0.30};
constexpr double NoseRadius = 0.16;
constexpr double EarCentre[3] = {0.78, 0.20, -0.35};
constexpr double EarRadius = 0.14;

// Cell-centred coordinate of index i on an axis of n samples, in [-1, 1].
double normalised(int i, int n)
{
    // For example n = 4 gives -0.75, -0.25, 0.25 and 0.75 for i = 0..3, so samples sit at cell
    // centres and never reach -1 or 1.
    return 2.0 * (i + 0.5) / n - 1.0;
}

bool insideSphere(const double p[3], const double centre[3], double radius)
{
    double distance2 = 0.0;
    for (int axis = 0; axis < 3; ++axis)
        distance2 += (p[axis] - centre[axis]) * (p[axis] - centre[axis]);
    // Squared distances avoid a square root; a point exactly on the surface counts as inside.
    return distance2 <= radius * radius;
}

bool insideBar(const double p[3])
{
    for (int axis = 0; axis < 3; ++axis)
        if (p[axis] < BarMin[axis] || p[axis] > BarMax[axis])
            return false;
    return true;
}

double tissueAt(const double p[3])
{
    double radius2 = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        // radius2 is the squared ellipsoidal radius: 1.0 on the body's surface and 0 at its
        // centre, so the layer thresholds are compared squared.
        const double scaled = p[axis] / BodyAxes[axis];
        radius2 += scaled * scaled;
    }
    // The order of tests settles overlaps: outside the body only the bumps are skin, the skin
    // shell wins over everything inside it, the sphere wins over the bar, and both override the
    // soft tissue, bone and brain layers they cross.
    if (radius2 > 1.0)
        return insideSphere(p, NoseCentre, NoseRadius) || insideSphere(p, EarCentre, EarRadius)
            ? PhantomVolume::Skin
            : PhantomVolume::Air;
    if (radius2 > SkinInner * SkinInner)
        return PhantomVolume::Skin;
    if (insideSphere(p, SphereCentre, SphereRadius))
        return PhantomVolume::DenseSphere;
    if (insideBar(p))
        return PhantomVolume::Bar;
    if (radius2 > BoneOuter * BoneOuter)
        return PhantomVolume::SoftTissue;
    if (radius2 > BoneInner * BoneInner)
        return PhantomVolume::Bone;
    // For example the centre (0, 0, 0) gives radius2 = 0 and misses sphere and bar, so Brain 0.42:
    // sample 107 in 8 bits (lround(107.1)) or 1720 in 16 bits.
    return PhantomVolume::Brain;
}

} // namespace

PhantomVolume::PhantomVolume(int nx, int ny, int nz, int bits)
    : dimensions_ {nx, ny, nz}, bits_(bits)
{ }

void PhantomVolume::setSpacing(double sx, double sy, double sz)
{
    spacing_[0] = sx;
    spacing_[1] = sy;
    spacing_[2] = sz;
}

bool PhantomVolume::isValid(QString* error) const
{
    QString message;
    long long samples = 1;
    // The loop stops at the first message, and the product is checked after each factor, before
    // the next one is multiplied in.
    for (int axis = 0; axis < 3 && message.isEmpty(); ++axis) {
        if (dimensions_[axis] < 1)
            message = "every dimension must be at least 1";
        else
            samples *= dimensions_[axis]; // at most MaxSamples * INT_MAX: no overflow
        if (samples > MaxSamples)
            message = QString("volume too large: at most %1 samples").arg(MaxSamples);
    }
    if (message.isEmpty() && bits_ != 8 && bits_ != 16)
        message = "bits must be 8 or 16";
    if (message.isEmpty() && fileName().isEmpty())
        message = "spacing must be a number from 0.000001 to 1000000";
    if (error)
        *error = message;
    return message.isEmpty();
}

double PhantomVolume::fractionAt(int i, int j, int k) const
{
    // Indices are not range-checked: one outside the volume maps beyond [-1, 1] and is classified
    // like any other point.
    const double p[3] = {normalised(i, dimensions_[0]), normalised(j, dimensions_[1]),
                         normalised(k, dimensions_[2])};
    return tissueAt(p);
}

int PhantomVolume::valueAt(int i, int j, int k) const
{
    return static_cast<int>(std::lround(fractionAt(i, j, k) * fullScale()));
}

template <typename Sample>
void PhantomVolume::fill(Sample* samples) const
{
    const int nx = dimensions_[0];
    const int ny = dimensions_[1];
    const int nz = dimensions_[2];
    const double full = fullScale();
    // k outermost and i innermost give the x-fastest order of VTK point scalars; the y and z
    // coordinates are computed once per row.
    for (int k = 0; k < nz; ++k) {
        for (int j = 0; j < ny; ++j) {
            double p[3] = {0.0, normalised(j, ny), normalised(k, nz)};
            for (int i = 0; i < nx; ++i) {
                p[0] = normalised(i, nx);
                *samples++ = static_cast<Sample>(std::lround(tissueAt(p) * full));
            }
        }
    }
}

vtkSmartPointer<vtkImageData> PhantomVolume::image() const
{
    // After a passing isValid the image is never null, which writeTo relies on.
    if (!isValid())
        return nullptr;
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(dimensions_[0], dimensions_[1], dimensions_[2]);
    image->SetSpacing(spacing_[0], spacing_[1], spacing_[2]);
    image->SetOrigin(0.0, 0.0, 0.0);
    if (bits_ == 8) {
        image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
        fill(static_cast<unsigned char*>(image->GetScalarPointer()));
    } else {
        image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
        fill(static_cast<unsigned short*>(image->GetScalarPointer()));
    }
    return image;
}

QString PhantomVolume::fileName() const
{
    return VolumeFileName::compose("phantom", dimensions_, spacing_, bits_);
}

vtkSmartPointer<vtkImageData> PhantomVolume::fileImage() const
{
    vtkSmartPointer<vtkImageData> volume = image();
    // VTK keeps samples in host order, so only a big-endian host needs the in-place swap; 8-bit
    // samples have no byte order.
    if (volume && bits_ == 16 && QSysInfo::ByteOrder == QSysInfo::BigEndian) {
        auto* samples = static_cast<unsigned short*>(volume->GetScalarPointer());
        qToLittleEndian<unsigned short>(samples, volume->GetNumberOfPoints(), samples);
    }
    return volume;
}

qint64 PhantomVolume::fileBytes() const
{
    // Casting the first factor keeps the product 64-bit; for example 256 x 256 x 128 at 16 bits
    // gives 16,777,216 bytes.
    return qint64(dimensions_[0]) * dimensions_[1] * dimensions_[2] * (bits_ / 8);
}

QString PhantomVolume::writeTo(const QString& directory, QString* error) const
{
    QString message;
    if (!isValid(&message)) {
        if (error)
            *error = message;
        return QString();
    }
    if (!QDir(directory).exists()) {
        if (error)
            *error = QString("output directory does not exist: %1").arg(directory);
        return QString();
    }
    const QString path = QDir(directory).filePath(fileName());
    vtkSmartPointer<vtkImageData> volume = fileImage();
    const auto* bytes = static_cast<const char*>(volume->GetScalarPointer());
    const qint64 size = fileBytes();
    // QSaveFile writes to a temporary file that only commit() moves onto path, so a failed write
    // leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes, size) != size || !file.commit()) {
        if (error)
            *error = QString("cannot write %1: %2").arg(path, file.errorString());
        return QString();
    }
    if (error)
        error->clear();
    return path;
}
