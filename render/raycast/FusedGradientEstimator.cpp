#include "render/raycast/FusedGradientEstimator.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkRecursiveSphereDirectionEncoder.h>
#include <vtkSMPTools.h>

#include <cmath>
#include <vector>

vtkStandardNewMacro(FusedGradientEstimator);

namespace {

// The encoder's own function, called without virtual dispatch when it is the
// recursive sphere encoder (the default, and the one the shader tables use).
class DirectionEncoding {
public:
    explicit DirectionEncoding(vtkDirectionEncoder* encoder)
        : Encoder(encoder), Sphere(vtkRecursiveSphereDirectionEncoder::SafeDownCast(encoder))
    {
        // The sphere encoder builds its index table at the first call: make
        // that call here, before several threads call at once.
        float up[3] = {0.0f, 0.0f, 1.0f};
        Encode(up);
    }

    unsigned short Encode(float n[3]) const
    {
        return static_cast<unsigned short>(
            Sphere ? Sphere->vtkRecursiveSphereDirectionEncoder::GetEncodedDirection(n)
                   : Encoder->GetEncodedDirection(n));
    }

private:
    vtkDirectionEncoder* Encoder;
    vtkRecursiveSphereDirectionEncoder* Sphere;
};

// One component of the difference, in the estimator's own arithmetic: central
// inside, one-sided (zero padded, or doubled) at the two borders.
template <typename Sample>
inline float Difference(const Sample* p, int index, int size, vtkIdType step, bool zeroPad)
{
    if (index < 1) {
        return zeroPad ? -static_cast<float>(p[step])
                       : 2.0f * (static_cast<float>(p[0]) - static_cast<float>(p[step]));
    }
    if (index >= size - 1) {
        return zeroPad ? static_cast<float>(p[-step])
                       : 2.0f * (static_cast<float>(p[-step]) - static_cast<float>(p[0]));
    }
    return static_cast<float>(p[-step]) - static_cast<float>(p[step]);
}

// The difference along y or z for a whole row (index is the row's y or z):
// the border case is the same for every voxel of the row.
template <typename Sample>
void Differences(const Sample* p, int nx, int index, int size, vtkIdType step, bool zeroPad,
                 float* out)
{
    if (index >= 1 && index < size - 1) {
        for (int x = 0; x < nx; ++x) {
            out[x] = static_cast<float>(p[x - step]) - static_cast<float>(p[x + step]);
        }
    } else {
        for (int x = 0; x < nx; ++x) {
            out[x] = Difference(p + x, index, size, step, zeroPad);
        }
    }
}

} // namespace

template <typename Sample>
void FusedGradientEstimator::ComputeSlices(const Sample* samples, int firstSlice,
                                           int endSlice) const
{
    const int* size = InputSize;
    const vtkIdType xStep = 1;
    const vtkIdType yStep = size[0];
    const vtkIdType zStep = static_cast<vtkIdType>(size[0]) * size[1];
    // The spacing of the central difference: twice the voxel spacing.
    const float aspect[3] = {static_cast<float>(InputAspect[0] * 2.0),
                             static_cast<float>(InputAspect[1] * 2.0),
                             static_cast<float>(InputAspect[2] * 2.0)};
    const float scale = GradientMagnitudeScale;
    const float bias = GradientMagnitudeBias;
    const float zeroNormal = ZeroNormalThreshold;
    const bool zeroPad = ZeroPad != 0;
    const bool magnitudes = ComputeGradientMagnitudes != 0;
    const DirectionEncoding encoding(DirectionEncoder);

    // One row at a time in two sweeps: the differences, their scaling and
    // the lengths first (no branch per voxel, so the compiler can vectorise
    // them; the arithmetic and its order stay the estimator's), then the
    // magnitudes and the encoded directions.
    const int nx = size[0];
    std::vector<float> rows(static_cast<size_t>(nx) * 4);
    float* gx = rows.data();
    float* gy = gx + nx;
    float* gz = gy + nx;
    float* length = gz + nx;
    for (int z = firstSlice; z < endSlice; ++z) {
        for (int y = 0; y < size[1]; ++y) {
            const vtkIdType offset = z * zStep + y * yStep;
            const Sample* p = samples + offset;
            gx[0] = Difference(p, 0, nx, xStep, zeroPad);
            for (int x = 1; x < nx - 1; ++x) {
                gx[x] = static_cast<float>(p[x - 1]) - static_cast<float>(p[x + 1]);
            }
            gx[nx - 1] = Difference(p + nx - 1, nx - 1, nx, xStep, zeroPad);
            Differences(p, nx, y, size[1], yStep, zeroPad, gy);
            Differences(p, nx, z, size[2], zStep, zeroPad, gz);
            for (int x = 0; x < nx; ++x) {
                gx[x] /= aspect[0];
                gy[x] /= aspect[1];
                gz[x] /= aspect[2];
                length[x] = static_cast<float>(
                    std::sqrt(static_cast<double>(gx[x] * gx[x] + gy[x] * gy[x] + gz[x] * gz[x])));
            }

            unsigned short* normal = EncodedNormals + offset;
            unsigned char* magnitude = GradientMagnitudes + offset;
            for (int x = 0; x < nx; ++x) {
                const float t = length[x];
                if (magnitudes) {
                    const float value = (t + bias) * scale;
                    magnitude[x] = value < 0.0f ? 0
                        : value > 255.0f        ? 255
                                                : static_cast<unsigned char>(value);
                }
                float n[3] = {0.0f, 0.0f, 0.0f};
                if (t > zeroNormal) {
                    n[0] = gx[x] / t;
                    n[1] = gy[x] / t;
                    n[2] = gz[x] / t;
                }
                normal[x] = encoding.Encode(n);
            }
        }
    }
}

void FusedGradientEstimator::UpdateNormals()
{
    if (BoundsClip || UseCylinderClip) {
        vtkWarningMacro("Bounds and cylinder clipping are not offered; the whole volume is "
                        "computed.");
    }
    vtkDataArray* scalars = InputData ? InputData->GetPointData()->GetScalars() : nullptr;
    if (!scalars || !EncodedNormals || !GradientMagnitudes) {
        return;
    }
    const int slices = InputSize[2];
    const void* data = scalars->GetVoidPointer(0);
    const int type = scalars->GetDataType();
    // Slabs of a few slices: large enough to keep the rows of a slab in the
    // cache together, small enough to balance two or more threads.
    const vtkIdType grain = 4;
    const DirectionEncoding firstUse(DirectionEncoder);
    vtkSMPTools::For(0, slices, grain, [&](vtkIdType first, vtkIdType end) {
        switch (type) {
        case VTK_UNSIGNED_CHAR:
            ComputeSlices(static_cast<const unsigned char*>(data), int(first), int(end));
            break;
        case VTK_UNSIGNED_SHORT:
            ComputeSlices(static_cast<const unsigned short*>(data), int(first), int(end));
            break;
        default:
            break;
        }
    });
    if (type != VTK_UNSIGNED_CHAR && type != VTK_UNSIGNED_SHORT) {
        vtkErrorMacro("Unsigned char and unsigned short are the only supported datatypes for "
                      "gradients.");
    }
}
