// What cutting away costs: one in-memory cast of a 512 x 512 view of the
// 256^3 phantom (8-bit, CT look, sample distance 0.5, two threads), uncut,
// with the crop box keeping half or a quarter of the volume, with a clip
// plane through the middle, and in each intensity projection. A crop makes a
// frame cheaper, never dearer: rays start and end at the kept box.
//
//   xvfb-run -a bench_cut_away --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "render/raycast/VolumeRayCastMapper.h"
#include "tests/reference/ReferenceComparison.h"
#include "volume/PhantomVolume.h"

#include <benchmark/benchmark.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkVolumeProperty.h>

#include <memory>

namespace {

constexpr int Side = 256;
constexpr int View = 512;

enum Cut { Uncut, HalfCrop, QuarterCrop, MiddlePlane };

ReferenceComparison& Comparison()
{
    static std::unique_ptr<ReferenceComparison> comparison = [] {
        PhantomVolume phantom(Side, Side, Side, 8);
        vtkSmartPointer<vtkImageData> image = phantom.image();
        auto made = std::make_unique<ReferenceComparison>(
            image, ReferenceComparison::MakeCtProperty(256.0), View, View, 0.5, 2);
        made->SetView(30, 20, 1.0);
        return made;
    }();
    return *comparison;
}

void SetCut(VolumeRayCastMapper* mapper, Cut cut, int blendMode)
{
    mapper->SetBlendMode(blendMode);
    mapper->RemoveAllClippingPlanes();
    mapper->SetCropping(cut == HalfCrop || cut == QuarterCrop);
    const double last = Side - 1;
    const double half[6] = {0, last / 2, 0, last, 0, last};
    const double quarter[6] = {0, last / 2, 0, last / 2, 0, last};
    mapper->SetCroppingRegionPlanes(cut == QuarterCrop ? quarter : half);
    if (cut == MiddlePlane) {
        vtkNew<vtkPlane> plane;
        plane->SetOrigin(last / 2, last / 2, last / 2);
        plane->SetNormal(-1, 0, 0);
        mapper->AddClippingPlane(plane);
    }
}

void BM_Cast(benchmark::State& state, Cut cut, int blendMode)
{
    ReferenceComparison& comparison = Comparison();
    SetCut(comparison.GetOurMapper(), cut, blendMode);
    comparison.CastOurs(2); // gradients and tables once, outside the timing
    for (auto _ : state) {
        benchmark::DoNotOptimize(comparison.CastOurs(2));
    }
    SetCut(comparison.GetOurMapper(), Uncut, vtkVolumeMapper::COMPOSITE_BLEND);
}

} // namespace

BENCHMARK_CAPTURE(BM_Cast, composite, Uncut, vtkVolumeMapper::COMPOSITE_BLEND)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cast, composite_half_crop, HalfCrop, vtkVolumeMapper::COMPOSITE_BLEND)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cast, composite_quarter_crop, QuarterCrop, vtkVolumeMapper::COMPOSITE_BLEND)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cast, composite_clip_plane, MiddlePlane, vtkVolumeMapper::COMPOSITE_BLEND)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cast, maximum, Uncut, vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cast, minimum, Uncut, vtkVolumeMapper::MINIMUM_INTENSITY_BLEND)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cast, average, Uncut, vtkVolumeMapper::AVERAGE_INTENSITY_BLEND)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Cast, maximum_half_crop, HalfCrop, vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
