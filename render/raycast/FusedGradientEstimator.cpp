#include "render/raycast/FusedGradientEstimator.h"

#include "core/HugePages.h"
#include "render/raycast/SphereDirectionEncoder.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkRecursiveSphereDirectionEncoder.h>
#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

vtkStandardNewMacro(FusedGradientEstimator);

namespace {

// The encoder's own encoding: inline for our sphere encoder (the default),
// a direct call for VTK's, a virtual call for any other.
class DirectionEncoding {
public:
    explicit DirectionEncoding(vtkDirectionEncoder* encoder)
        : Encoder(encoder), Sphere(vtkRecursiveSphereDirectionEncoder::SafeDownCast(encoder))
    {
        // The sphere encoder builds its index table at the first call: make
        // that call here, before several threads call at once.
        if (auto* inlined = SphereDirectionEncoder::SafeDownCast(encoder)) {
            Table = inlined->GetTable();
            Inline = true;
        }
        float up[3] = {0.0f, 0.0f, 1.0f};
        Encode(up);
    }

    unsigned short Encode(float n[3]) const
    {
        if (Inline)
            return static_cast<unsigned short>(SphereDirectionEncoder::Encode(Table, n));
        return static_cast<unsigned short>(
            Sphere ? Sphere->vtkRecursiveSphereDirectionEncoder::GetEncodedDirection(n)
                   : Encoder->GetEncodedDirection(n));
    }

private:
    vtkDirectionEncoder* Encoder;
    vtkRecursiveSphereDirectionEncoder* Sphere;
    SphereDirectionEncoder::Table Table;
    bool Inline = false;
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

// Everything a pass over part of the volume needs, fixed for one update.
struct GradientPass {
    const void* samples = nullptr;
    int type = 0;
    int size[3] = {0, 0, 0};
    float aspect[3] = {0.0f, 0.0f, 0.0f}; // twice the voxel spacing
    float scale = 1.0f;
    float bias = 0.0f;
    float zeroNormal = 0.0f;
    bool zeroPad = true;
    bool magnitudes = true;
    unsigned short* normals = nullptr;
    unsigned char* magnitudeOut = nullptr;
    // Null: normals and magnitudes lie as the samples do. Otherwise they
    // lie in these bricks, and every box is one block of voxels, so that a
    // row of it is a row of one brick.
    const BrickedGradients* bricks = nullptr;
    const DirectionEncoding* encoding = nullptr;
};

// The 8-bit magnitude of a gradient of length t.
inline unsigned char MagnitudeOf(float t, const GradientPass& pass)
{
    const float value = (t + pass.bias) * pass.scale;
    return value < 0.0f ? 0 : value > 255.0f ? 255 : static_cast<unsigned char>(value);
}

// Voxels lo .. hi - 1 (per axis), one row segment at a time in two sweeps:
// the differences, their scaling and the lengths first (no branch per voxel,
// so the compiler can vectorise them; the arithmetic and its order stay the
// estimator's), then the magnitudes and the encoded directions. rows holds
// four floats per voxel of a segment.
template <typename Sample>
void ComputeBox(const GradientPass& pass, const int lo[3], const int hi[3], float* rows)
{
    const Sample* samples = static_cast<const Sample*>(pass.samples);
    const int* size = pass.size;
    const int nx = size[0];
    const vtkIdType yStep = nx;
    const vtkIdType zStep = static_cast<vtkIdType>(nx) * size[1];
    const int width = hi[0] - lo[0];
    float* gx = rows;
    float* gy = gx + width;
    float* gz = gy + width;
    float* length = gz + width;
    for (int z = lo[2]; z < hi[2]; ++z) {
        for (int y = lo[1]; y < hi[1]; ++y) {
            const vtkIdType offset = z * zStep + y * yStep + lo[0];
            const Sample* p = samples + offset;
            // Central differences inside, the border rule at x = 0 and nx - 1.
            int from = 0, to = width;
            if (lo[0] == 0) {
                gx[0] = Difference(p, 0, nx, 1, pass.zeroPad);
                from = 1;
            }
            if (hi[0] == nx) {
                gx[width - 1] = Difference(p + width - 1, nx - 1, nx, 1, pass.zeroPad);
                to = std::max(from, width - 1);
            }
            for (int x = from; x < to; ++x) {
                gx[x] = static_cast<float>(p[x - 1]) - static_cast<float>(p[x + 1]);
            }
            Differences(p, width, y, size[1], yStep, pass.zeroPad, gy);
            Differences(p, width, z, size[2], zStep, pass.zeroPad, gz);
            for (int x = 0; x < width; ++x) {
                gx[x] /= pass.aspect[0];
                gy[x] /= pass.aspect[1];
                gz[x] /= pass.aspect[2];
                length[x] = static_cast<float>(
                    std::sqrt(static_cast<double>(gx[x] * gx[x] + gy[x] * gy[x] + gz[x] * gz[x])));
            }

            const vtkIdType out = pass.bricks ? pass.bricks->index(lo[0], y, z) : offset;
            unsigned short* normal = pass.normals + out;
            unsigned char* magnitude = pass.magnitudeOut + out;
            for (int x = 0; x < width; ++x) {
                const float t = length[x];
                if (pass.magnitudes) {
                    magnitude[x] = MagnitudeOf(t, pass);
                }
                float n[3] = {0.0f, 0.0f, 0.0f};
                if (t > pass.zeroNormal) {
                    n[0] = gx[x] / t;
                    n[1] = gy[x] / t;
                    n[2] = gz[x] / t;
                }
                normal[x] = pass.encoding->Encode(n);
            }
        }
    }
}

void ComputeBoxOfType(const GradientPass& pass, const int lo[3], const int hi[3], float* rows)
{
    if (pass.type == VTK_UNSIGNED_CHAR) {
        ComputeBox<unsigned char>(pass, lo, hi, rows);
    } else if (pass.type == VTK_UNSIGNED_SHORT) {
        ComputeBox<unsigned short>(pass, lo, hi, rows);
    }
}

} // namespace

struct FusedGradientEstimator::Pass {
    GradientPass values;
    std::unique_ptr<DirectionEncoding> encoding;
};

FusedGradientEstimator::FusedGradientEstimator()
{
    // The same encoder VTK sets up, with its encoding inline.
    vtkNew<SphereDirectionEncoder> encoder;
    SetDirectionEncoder(encoder);
}

FusedGradientEstimator::~FusedGradientEstimator() = default;

void FusedGradientEstimator::SetComputeOnDemand(bool onDemand)
{
    if (OnDemand != onDemand) {
        OnDemand = onDemand;
        Modified();
    }
}

void FusedGradientEstimator::UpdateNormals()
{
    if (BoundsClip || UseCylinderClip) {
        vtkWarningMacro("Bounds and cylinder clipping are not offered; the whole volume is "
                        "computed.");
    }
    Blocks.clear();
    Bricks.release();
    vtkDataArray* scalars = InputData ? InputData->GetPointData()->GetScalars() : nullptr;
    if (!scalars || !EncodedNormals || !GradientMagnitudes) {
        return;
    }
    const int type = scalars->GetDataType();
    if (type != VTK_UNSIGNED_CHAR && type != VTK_UNSIGNED_SHORT) {
        vtkErrorMacro("Unsigned char and unsigned short are the only supported datatypes for "
                      "gradients.");
        return;
    }
    // Built here, on one thread: the sphere encoder fills its index table at
    // its first call.
    CurrentPass = std::make_unique<Pass>();
    CurrentPass->encoding = std::make_unique<DirectionEncoding>(DirectionEncoder);
    GradientPass& pass = CurrentPass->values;
    pass.samples = scalars->GetVoidPointer(0);
    pass.type = type;
    for (int a = 0; a < 3; ++a) {
        pass.size[a] = InputSize[a];
        pass.aspect[a] = static_cast<float>(InputAspect[a] * 2.0);
    }
    pass.scale = GradientMagnitudeScale;
    pass.bias = GradientMagnitudeBias;
    pass.zeroNormal = ZeroNormalThreshold;
    pass.zeroPad = ZeroPad != 0;
    pass.magnitudes = ComputeGradientMagnitudes != 0;
    pass.normals = EncodedNormals;
    pass.magnitudeOut = GradientMagnitudes;
    pass.encoding = CurrentPass->encoding.get();

    if (OnDemand && pass.magnitudes) {
        // On demand the gradients go to bricks, whose memory follows the
        // blocks computed; the estimator's own arrays stay untouched.
        Bricks.allocate(InputSize);
        pass.normals = Bricks.normals();
        pass.magnitudeOut = Bricks.magnitudes();
        pass.bricks = &Bricks;
        const Pass* current = CurrentPass.get();
        Blocks.reset(
            InputSize, Bricks.magnitudes(), MagnitudeOf(0.0f, pass),
            [current](const int lo[3], const int hi[3]) {
                float rows[4 * (1 << GradientBlocks::kShift)];
                ComputeBoxOfType(current->values, lo, hi, rows);
            },
            &Bricks);
        return;
    }
    // Huge pages spare most page faults: a whole pass writes every byte.
    const std::size_t voxels = static_cast<std::size_t>(InputSize[0]) * InputSize[1] * InputSize[2];
    velmora::adviseHugePages(EncodedNormals, voxels * sizeof(unsigned short));
    velmora::adviseHugePages(GradientMagnitudes, voxels);
    // Slabs of a few slices: large enough to keep the rows of a slab in the
    // cache together, small enough to balance two or more threads.
    const vtkIdType grain = 4;
    vtkSMPTools::For(0, InputSize[2], grain, [&pass](vtkIdType first, vtkIdType end) {
        std::vector<float> rows(static_cast<size_t>(pass.size[0]) * 4);
        const int lo[3] = {0, 0, static_cast<int>(first)};
        const int hi[3] = {pass.size[0], pass.size[1], static_cast<int>(end)};
        ComputeBoxOfType(pass, lo, hi, rows.data());
    });
}

GradientBlocks* FusedGradientEstimator::GetBlocksOnDemand()
{
    return Blocks.active() ? &Blocks : nullptr;
}
