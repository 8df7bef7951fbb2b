#include "render/raycast/FusedGradientEstimator.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkRecursiveSphereDirectionEncoder.h>
#include <vtkSMPTools.h>

#include <cmath>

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

    for (int z = firstSlice; z < endSlice; ++z) {
        for (int y = 0; y < size[1]; ++y) {
            const vtkIdType offset = z * zStep + y * yStep;
            const Sample* p = samples + offset;
            unsigned short* normal = EncodedNormals + offset;
            unsigned char* magnitude = GradientMagnitudes + offset;
            for (int x = 0; x < size[0]; ++x, ++p) {
                float n[3] = {Difference(p, x, size[0], xStep, zeroPad),
                              Difference(p, y, size[1], yStep, zeroPad),
                              Difference(p, z, size[2], zStep, zeroPad)};
                n[0] /= aspect[0];
                n[1] /= aspect[1];
                n[2] /= aspect[2];
                const float t = static_cast<float>(
                    std::sqrt(static_cast<double>(n[0] * n[0] + n[1] * n[1] + n[2] * n[2])));
                if (magnitudes) {
                    const float value = (t + bias) * scale;
                    magnitude[x] = value < 0.0f ? 0
                        : value > 255.0f        ? 255
                                                : static_cast<unsigned char>(value);
                }
                if (t > zeroNormal) {
                    n[0] /= t;
                    n[1] /= t;
                    n[2] /= t;
                } else {
                    n[0] = n[1] = n[2] = 0.0f;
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
