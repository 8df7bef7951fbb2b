// Throughput of the composite kernel alone: samples per second for plain
// compositing and for each rendering method, on a generated 256^3 phantom
// (nested soft spheres: skin, bone shell, dense core) with tables shaped
// like a CT preset, so rays run through transparent tissue and stop in bone.
// One thread casts 192x192 rays of up to 250 steps; "samples" counts the
// ray steps taken, including those in empty space the kernel jumps over.
//
// The argument is the number of rays handed to the kernel at once: 1 casts
// ray by ray, 16 (a tile's row, as the mapper does) lets it keep two rays
// in flight.
//
//   bench_kernel --benchmark_counters_tabular=true
#include "render/raycast/EmptySpaceMap.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"

#include <benchmark/benchmark.h>
#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkType.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSize = 256;
constexpr int kImage = 192; // rays per side
constexpr int kSteps = 250;
// Encoded normals: 64 polar x 128 azimuth directions.
constexpr int kPolar = 64;
constexpr int kAzimuth = 128;
constexpr int kNormals = kPolar * kAzimuth;

// Phantom value at a distance r from the centre, on the 8-bit scale.
float phantomValue(float r)
{
    // One soft-edged band of the phantom: `value` between `inner` and `outer`, with each edge
    // ramping over `edge` voxels. For example, with inner 70, `in` is 0 at r = 69, 0.5 at r = 70
    // and 1 at r = 71.
    auto shell = [r](float inner, float outer, float value) {
        const float edge = 2.0f;
        const float in = std::clamp((r - inner) / edge + 0.5f, 0.0f, 1.0f);
        const float out = std::clamp((outer - r) / edge + 0.5f, 0.0f, 1.0f);
        return value * std::min(in, out);
    };
    // Overlapping bands take the largest value rather than the sum. For example, r = 75 lies in
    // the 0..110 band (60) and the 70..85 band (170), and gives 170; r = 20 gives 230 from the
    // core.
    return std::max({shell(0, 110, 60.0f), shell(70, 85, 170.0f), shell(0, 30, 230.0f)});
}

template <typename T>
class Phantom {
public:
    // `arraySize_` must stay declared before the vectors, since `opacity_` and `rgb_` are sized
    // from it in this initializer list. The 16-bit phantom gets 65536-entry tables to cover its
    // scaled values. `fillGradients` reads `samples_`, so it must run after `fillSamples`.
    explicit Phantom(float scale)
        : arraySize_(scale > 1.0f ? 65536 : 256), samples_(voxels()), magnitudes_(voxels()),
          normals_(voxels()), opacity_(arraySize_), rgb_(3 * arraySize_), gradientOpacity_(256)
    {
        fillSamples(scale);
        fillGradients(scale);
        fillTables(scale);
    }

    // Every pointer here points into this object's vectors, so the Phantom must outlive the
    // returned info; the callers keep it static for that reason.
    VolumeRayCastStaticInfo info() const
    {
        VolumeRayCastStaticInfo s;
        s.ScalarDataPointer = samples_.data();
        s.ScalarDataType = sizeof(T) == 1 ? VTK_UNSIGNED_CHAR : VTK_UNSIGNED_SHORT;
        s.DataSize[0] = s.DataSize[1] = s.DataSize[2] = kSize;
        // x varies fastest, then y, then z, matching `at()`.
        s.DataIncrement[0] = 1;
        s.DataIncrement[1] = kSize;
        s.DataIncrement[2] = kSize * kSize;
        s.CorrectedScalarOpacityArray = opacity_.data();
        s.RGBArray = rgb_.data();
        s.ArraySize = arraySize_;
        s.GradientOpacityArray = gradientOpacity_.data();
        s.GradientMagnitudes = magnitudes_.data();
        s.EncodedNormals = normals_.data();
        s.RedDiffuseShadingTable = diffuse_[0].data();
        s.GreenDiffuseShadingTable = diffuse_[1].data();
        s.BlueDiffuseShadingTable = diffuse_[2].data();
        s.RedSpecularShadingTable = specular_[0].data();
        s.GreenSpecularShadingTable = specular_[1].data();
        s.BlueSpecularShadingTable = specular_[2].data();
        return s;
    }

    int arraySize() const { return arraySize_; }

private:
    static std::size_t voxels() { return std::size_t(kSize) * kSize * kSize; }
    static std::size_t at(int x, int y, int z)
    {
        return x + std::size_t(kSize) * (y + std::size_t(kSize) * z);
    }

    void fillSamples(float scale)
    {
        // The centre is 127.5 on each axis, halfway between voxels 127 and 128, so the spheres are
        // symmetric in the grid.
        const float c = 0.5f * (kSize - 1);
        for (int z = 0; z < kSize; ++z)
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    const float r =
                        std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c));
                    // 16-bit samples are the 8-bit values times 16, so the core reaches 230 × 16 =
                    // 3680.
                    samples_[at(x, y, z)] = static_cast<T>(phantomValue(r) * scale);
                }
    }

    // Central-difference gradients, magnitude on the 8-bit scale and the
    // direction quantised to a polar/azimuth grid.
    void fillGradients(float scale)
    {
        // Coordinates are clamped, so a border voxel repeats itself as its missing neighbour. For
        // example, at x = 0 the x difference is 0.5 × (v(0) − v(1)).
        auto value = [this](int x, int y, int z) {
            x = std::clamp(x, 0, kSize - 1);
            y = std::clamp(y, 0, kSize - 1);
            z = std::clamp(z, 0, kSize - 1);
            return float(samples_[at(x, y, z)]);
        };
        for (int z = 0; z < kSize; ++z)
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x) {
                    // Each component is minus the central difference, so g points toward lower
                    // values, outward from the dense core.
                    const float g[3] = {0.5f * (value(x - 1, y, z) - value(x + 1, y, z)),
                                        0.5f * (value(x, y - 1, z) - value(x, y + 1, z)),
                                        0.5f * (value(x, y, z - 1) - value(x, y, z + 1))};
                    const float m = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
                    // Dividing by `scale` puts 16-bit gradients on the same 0..255 magnitude scale
                    // as 8-bit ones; larger steps saturate at 255.
                    magnitudes_[at(x, y, z)] =
                        static_cast<unsigned char>(std::min(255.0f, m / scale));
                    const float polar = m > 0 ? std::acos(std::clamp(g[2] / m, -1.0f, 1.0f)) : 0.0f;
                    // `atan2` gives −π..π; adding π shifts it to 0..2π so it maps onto bins
                    // 0..127.
                    const float azimuth = std::atan2(g[1], g[0]) + float(M_PI);
                    // The `min` keeps polar = π (straight down z) in bin 63 instead of 64, which
                    // would run past the grid.
                    const int p = std::min(kPolar - 1, int(polar / float(M_PI) * kPolar));
                    const int a = std::min(kAzimuth - 1, int(azimuth / float(2 * M_PI) * kAzimuth));
                    // The normal index is p × 128 + a, which is always below `kNormals`.
                    normals_[at(x, y, z)] = static_cast<unsigned short>(p * kAzimuth + a);
                }
    }

    void fillTables(float scale)
    {
        for (int i = 0; i < arraySize_; ++i) {
            // `v` maps a table index back to the 8-bit scale, so the thresholds 40 and 120 select
            // the same tissues at both depths.
            const float v = i / scale;
            // Skin (60) is nearly clear at 0.02, while the bone shell (170) and core (230) take
            // 0.3, which is where rays stop.
            opacity_[i] = v < 40 ? 0.0f : (v < 120 ? 0.02f : 0.3f);
            rgb_[3 * i] = v < 120 ? 0.9f : 1.0f;
            rgb_[3 * i + 1] = v < 120 ? 0.6f : 0.95f;
            rgb_[3 * i + 2] = v < 120 ? 0.5f : 0.9f;
        }
        // Gradient opacity starts at 0.2 for flat regions and reaches 1 at a magnitude of 16.
        for (int i = 0; i < 256; ++i)
            gradientOpacity_[i] = std::min(1.0f, 0.2f + i / 20.0f);
        // A headlight along -z: Lambert diffuse and a Phong highlight.
        for (int ch = 0; ch < 3; ++ch) {
            diffuse_[ch].resize(kNormals);
            specular_[ch].resize(kNormals);
        }
        for (int n = 0; n < kNormals; ++n) {
            // This is the polar angle at the centre of bin n / 128. For example, bin 63 gives
            // 63.5π/64; its cosine is about −1, so lambert ≈ 1, diffuse ≈ 0.8 and specular ≈ 0.2.
            const float polar = (n / kAzimuth + 0.5f) * float(M_PI) / kPolar;
            const float lambert = std::max(0.0f, -std::cos(polar));
            for (int ch = 0; ch < 3; ++ch) {
                diffuse_[ch][n] = 0.1f + 0.7f * lambert;
                // The power of 10 narrows the highlight to normals close to −z.
                specular_[ch][n] = 0.2f * std::pow(lambert, 10.0f);
            }
        }
    }

    int arraySize_;
    std::vector<T> samples_;
    std::vector<unsigned char> magnitudes_;
    std::vector<unsigned short> normals_;
    std::vector<float> opacity_, rgb_, gradientOpacity_;
    std::vector<float> diffuse_[3], specular_[3];
};

// Each method is a bit that can be combined with |; Plain is no bit at all.
enum Method { Plain = 0, FocusContext = 1, Dithering = 2, MagicLamp = 4 };

// The context functions, focus region, dithering structure and magic lamp are set up for every
// run; `methods` only decides which of them are switched on.
void configure(VolumeRayCastCompositeFunction* kernel, int methods, int arraySize, float scale,
               vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity)
{
    color->AddRGBPoint(0, 0.2, 0.4, 1.0);
    color->AddRGBPoint(arraySize - 1, 1.0, 1.0, 1.0);
    opacity->AddPoint(0, 0.0);
    // The opacity ramp points are multiplied by `scale`, so the 16-bit tables match the 8-bit
    // ones.
    opacity->AddPoint(40 * scale, 0.0);
    opacity->AddPoint(60 * scale, 0.6);
    opacity->AddPoint(arraySize - 1, 0.6);
    kernel->SetContextFunctions(color, opacity);
    const float center[3] = {128, 100, 128};
    kernel->SetFocusRegion(center, 50.0f);
    const int dims[3] = {kSize, kSize, kSize};
    const float spacing[3] = {1, 1, 1};
    kernel->BuildDitheringStructure(dims, spacing, 1.0f, 1.0f, true, true, true, false);
    const float lamp[3] = {0.0f, 0.6f, -0.8f};
    kernel->SetMagicLamp(lamp, 35.0f, 0.5f, false);
    if (methods & FocusContext)
        kernel->FocusContextOn();
    if (methods & Dithering)
        kernel->DitheringOn();
    if (methods & MagicLamp)
        kernel->MagicLampOn();
}

template <typename T>
void castImage(benchmark::State& state, int methods)
{
    const float scale = sizeof(T) == 1 ? 1.0f : 16.0f;
    // The phantom is built once per sample type, on the first call, outside every timing. It also
    // outlives `info`, which points into it.
    static const Phantom<T> phantom(scale);
    VolumeRayCastStaticInfo info = phantom.info();
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    vtkNew<vtkColorTransferFunction> color;
    vtkNew<vtkPiecewiseFunction> opacity;
    configure(kernel, methods, phantom.arraySize(), scale, color, opacity);
    kernel->SpecificFunctionInitialize(nullptr, nullptr, &info, nullptr);

    // The benchmark's argument: rays handed to the kernel at once (the
    // mapper hands it a tile's row of 16).
    const int batch = static_cast<int>(state.range(0));
    std::vector<VolumeRayCastDynamicInfo> rays(batch);
    std::int64_t samples = 0;
    float alpha = 0.0f;
    for (auto _ : state) {
        for (int y = 0; y < kImage; ++y)
            for (int x0 = 0; x0 < kImage; x0 += batch) {
                // The last batch of a row is shortened when 192 is not a multiple of the batch.
                // For 1 and 16 every batch is full.
                const int count = std::min(batch, kImage - x0);
                for (int n = 0; n < count; ++n) {
                    VolumeRayCastDynamicInfo& ray = rays[n];
                    // Rays enter the front face (z = 0.5) spread over 20..229 in x and y. After
                    // 250 steps they have drifted by 5 in x and 2.5 in y, so even the outermost
                    // ray stays inside the 256-voxel grid.
                    ray.TransformedStart[0] = 20.0f + 210.0f * (x0 + n) / kImage;
                    ray.TransformedStart[1] = 20.0f + 210.0f * y / kImage;
                    ray.TransformedStart[2] = 0.5f;
                    ray.TransformedIncrement[0] = 0.02f;
                    ray.TransformedIncrement[1] = 0.01f;
                    ray.TransformedIncrement[2] = 1.0f;
                    ray.NumberOfStepsToTake = kSteps;
                }
                kernel->CastRays(rays.data(), count, &info);
                for (int n = 0; n < count; ++n) {
                    // A ray that turns opaque early reports fewer steps than `kSteps`, so only the
                    // steps actually taken are counted.
                    samples += rays[n].NumberOfStepsTaken;
                    // The summed alpha is handed to `DoNotOptimize`, which keeps the casting
                    // results in use.
                    alpha += rays[n].Color[3];
                }
            }
        benchmark::DoNotOptimize(alpha);
    }
    state.counters["samples/s"] = benchmark::Counter(double(samples), benchmark::Counter::kIsRate);
    // This is the average number of steps per ray: all samples divided by iterations × 192 × 192.
    state.counters["samples/ray"] =
        benchmark::Counter(double(samples) / (double(state.iterations()) * kImage * kImage));
    state.counters["rays/s"] = benchmark::Counter(double(state.iterations()) * kImage * kImage,
                                                  benchmark::Counter::kIsRate);
}

// Building the empty-space ranges, done once per volume.
void BM_EmptySpaceRanges8(benchmark::State& state)
{
    // This is a separate static phantom from the one in `castImage<unsigned char>`, built on its
    // first run; only `updateRanges` is timed.
    static const Phantom<unsigned char> phantom(1.0f);
    const VolumeRayCastStaticInfo info = phantom.info();
    for (auto _ : state) {
        EmptySpaceMap map;
        benchmark::DoNotOptimize(
            map.updateRanges(info.ScalarDataPointer, info.ScalarDataType, info.DataSize, 0));
    }
}

void BM_Plain8(benchmark::State& s)
{
    castImage<unsigned char>(s, Plain);
}
void BM_Plain16(benchmark::State& s)
{
    castImage<unsigned short>(s, Plain);
}
void BM_FocusContext8(benchmark::State& s)
{
    castImage<unsigned char>(s, FocusContext);
}
void BM_Dithering8(benchmark::State& s)
{
    castImage<unsigned char>(s, Dithering);
}
void BM_MagicLamp8(benchmark::State& s)
{
    castImage<unsigned char>(s, MagicLamp);
}
void BM_AllMethods8(benchmark::State& s)
{
    castImage<unsigned char>(s, FocusContext | Dithering | MagicLamp);
}

} // namespace

BENCHMARK(BM_EmptySpaceRanges8)->Unit(benchmark::kMillisecond);
// The arguments are the batch sizes: 1 casts ray by ray, and 16 passes a tile's row.
BENCHMARK(BM_Plain8)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain16)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FocusContext8)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dithering8)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagicLamp8)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllMethods8)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
