// A synthetic CT-like test volume: air around an ellipsoidal body with a
// skin layer and two skin bumps (a "nose" and an "ear"), soft tissue, a
// bone-like shell around a brain-like core, an off-centre dense sphere and a
// bar. The body's three semi-axes differ and the bumps, sphere and bar sit
// off its symmetry planes, so the volume is not symmetric under any
// 90-degree turn or any mirroring: a rendering test can tell a turned or
// flipped image from the right one, by the outline alone (axes, bumps) or by
// the dense parts.
//
// Values are fractions of the full range: 8-bit volumes use 0..255, 16-bit
// volumes 0..4095 (12-bit CT). The layout is defined in coordinates
// normalised per axis to [-1, 1], so it stretches with the dimensions.
#pragma once

#include <QString>

#include <vtkSmartPointer.h>

class vtkImageData;

class PhantomVolume {
public:
    // Tissue values as fractions of the full range.
    static constexpr double Air = 0.0;
    static constexpr double Skin = 0.35;
    static constexpr double SoftTissue = 0.25;
    static constexpr double Bone = 0.85;
    static constexpr double Brain = 0.42;
    static constexpr double Bar = 0.7;
    static constexpr double DenseSphere = 1.0;

    // Largest volume the generator builds (in samples), so a typo cannot ask
    // for many gigabytes.
    static constexpr long long MaxSamples = 1024LL * 1024 * 1024;

    PhantomVolume(int nx, int ny, int nz, int bits = 8);

    // Checks the dimensions, sample size and spacing; on failure returns
    // false and a one-line message in *error.
    bool isValid(QString* error = nullptr) const;

    void setSpacing(double sx, double sy, double sz);
    const double* spacing() const { return spacing_; }
    const int* dimensions() const { return dimensions_; }
    int bits() const { return bits_; }

    // The tissue fraction (0..1) at voxel (i, j, k).
    double fractionAt(int i, int j, int k) const;
    // The sample value at voxel (i, j, k) for this volume's sample size.
    int valueAt(int i, int j, int k) const;
    // Largest sample value: 255 for 8-bit, 4095 for 16-bit volumes.
    int fullScale() const { return bits_ == 8 ? 255 : 4095; }

    // The volume in memory: unsigned char (8-bit) or unsigned short (16-bit)
    // point scalars, origin 0, this spacing. Null if !isValid().
    vtkSmartPointer<vtkImageData> image() const;

    // image() with its samples in the raw file's byte order (16-bit samples
    // little-endian), and the file's size in bytes.
    vtkSmartPointer<vtkImageData> fileImage() const;
    qint64 fileBytes() const;

    // "phantom_XxYxZ[_sx-sy-sz].raw|.dat", readable by the naming rules.
    QString fileName() const;
    // Writes the raw file into `directory` (which must exist) under
    // fileName(); the file appears whole or not at all. Returns the written
    // path, or an empty string with a one-line message in *error.
    QString writeTo(const QString& directory, QString* error = nullptr) const;

private:
    template <typename Sample>
    void fill(Sample* samples) const;

    int dimensions_[3];
    int bits_;
    double spacing_[3] = {1.0, 1.0, 1.0};
};
