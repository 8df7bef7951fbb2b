// Crop boxes, clip planes and the intensity projections, each set through
// VTK's own mapper API on our mapper and on VTK's CPU ray caster alike: the
// two pictures agree as closely as the plain composite pictures do, and
// clearly less with the cut left out, so a cut that is ignored, misplaced or
// mirrored fails.
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "tests/reference/ReferenceComparison.h"
#include "tests/render/SphereVolume.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeMapper.h>
#include <vtkVolumeProperty.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int Width = 160;
constexpr int Height = 128;

struct Plane {
    double point[3];
    double normal[3];
};

struct Cut {
    const char* name;
    bool crop;
    double bounds[6]; // in the data's coordinates (spacing 1: voxel indices)
    std::vector<Plane> planes;
    int blendMode;
};

void ApplyCut(const Cut& cut, vtkVolumeMapper* mapper)
{
    mapper->SetBlendMode(cut.blendMode);
    mapper->SetCropping(cut.crop);
    mapper->SetCroppingRegionPlanes(cut.bounds);
    mapper->SetCroppingRegionFlagsToSubVolume();
    mapper->RemoveAllClippingPlanes();
    for (const Plane& p : cut.planes) {
        vtkNew<vtkPlane> plane;
        plane->SetOrigin(p.point[0], p.point[1], p.point[2]);
        plane->SetNormal(p.normal[0], p.normal[1], p.normal[2]);
        mapper->AddClippingPlane(plane);
    }
}

int LitPixels(const std::vector<unsigned char>& rgb)
{
    int lit = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        lit += std::max({rgb[i], rgb[i + 1], rgb[i + 2]}) > 10 ? 1 : 0;
    }
    return lit;
}

} // namespace

TEST(CutAway, AgreesWithVtkFixedPointRayCaster)
{
    const double whole[6] = {0, 47, 0, 39, 0, 35};
    const int composite = vtkVolumeMapper::COMPOSITE_BLEND;
    const int mip = vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND;
    const int minip = vtkVolumeMapper::MINIMUM_INTENSITY_BLEND;
    const std::vector<Cut> cuts = {
        {"half crop", true, {0, 23, 0, 39, 0, 35}, {}, composite},
        {"thin slab", true, {0, 47, 0, 39, 16, 20}, {}, composite},
        {"one voxel wide", true, {18, 19, 0, 39, 0, 35}, {}, composite},
        {"axis-aligned plane", false, {0, 47, 0, 39, 0, 35}, {{{0, 0, 18}, {0, 0, -1}}}, composite},
        {"oblique plane",
         false,
         {0, 47, 0, 39, 0, 35},
         {{{18, 18, 18}, {-1, -1, -0.5}}},
         composite},
        {"two planes",
         false,
         {0, 47, 0, 39, 0, 35},
         {{{0, 20, 0}, {0, -1, 0}}, {{30, 0, 0}, {-1, 0, 0}}},
         composite},
        {"maximum", false, {0, 47, 0, 39, 0, 35}, {}, mip},
        {"maximum cropped", true, {0, 47, 0, 39, 0, 15}, {}, mip},
        {"minimum cropped", true, {10, 30, 10, 30, 10, 30}, {}, minip},
        {"maximum clipped", false, {0, 47, 0, 39, 0, 35}, {{{0, 0, 14}, {0, 0, 1}}}, mip},
    };
    const double spacing[3] = {1, 1, 1};
    vtkSmartPointer<vtkImageData> image = MakeSpheres(VTK_UNSIGNED_CHAR, spacing);
    vtkSmartPointer<vtkVolumeProperty> property = ReferenceComparison::MakeCtProperty(256.0);
    ReferenceComparison comparison(image, property, Width, Height, 0.5, 2);
    comparison.SetView(30, 20, 1.2);
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        ApplyCut(cut, comparison.GetOurMapper());
        ApplyCut(cut, comparison.GetVtkMapper());
        comparison.Render(ReferenceComparison::Ours);
        const std::vector<unsigned char> ours = comparison.Capture();
        comparison.Render(ReferenceComparison::Vtk);
        const std::vector<unsigned char> vtk = comparison.Capture();
        // VTK's picture of the same mode with the cut left out.
        const Cut uncut {cut.name, false, {0, 0, 0, 0, 0, 0}, {}, cut.blendMode};
        ApplyCut(uncut, comparison.GetVtkMapper());
        comparison.GetVtkMapper()->SetCroppingRegionPlanes(whole);
        comparison.Render(ReferenceComparison::Vtk);
        const std::vector<unsigned char> vtkUncut = comparison.Capture();

        const double psnr = ReferenceComparison::Psnr(ours, vtk);
        const double againstUncut = ReferenceComparison::Psnr(ours, vtkUncut);
        const double mirrored = ReferenceComparison::Psnr(ours, Mirrored(vtk, Width, Height));
        std::printf("%s: PSNR %.2f dB (uncut %.2f dB, mirrored %.2f dB), %d pixels lit\n", cut.name,
                    psnr, againstUncut, mirrored, LitPixels(ours));
        EXPECT_GT(psnr, 25.0);
        EXPECT_GT(psnr, mirrored + 3.0);
        if (cut.crop || !cut.planes.empty()) {
            EXPECT_GT(psnr, againstUncut + 3.0);
        }
        EXPECT_GT(LitPixels(ours), 100);
    }
}

// Average intensity (which VTK's CPU caster lacks): seen straight along z, a
// volume of two slabs of values a and b shows the colour of their mean.
TEST(CutAway, AverageIntensityShowsTheMeanAlongTheRay)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(32, 32, 32);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* samples = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int i = 0; i < 32 * 32 * 32; ++i) {
        samples[i] = (i / (32 * 32)) < 16 ? 40 : 200;
    }
    vtkSmartPointer<vtkVolumeProperty> property = ReferenceComparison::MakeCtProperty(256.0);
    ReferenceComparison comparison(image, property, 96, 96, 0.25, 2);
    comparison.SetView(0, 0, 1.5);
    VolumeRayCastMapper* mapper = comparison.GetOurMapper();
    mapper->SetBlendMode(vtkVolumeMapper::AVERAGE_INTENSITY_BLEND);
    comparison.Render(ReferenceComparison::Ours);
    const std::vector<unsigned char> average = comparison.Capture();

    // The same picture from a volume that holds the mean everywhere.
    std::fill(samples, samples + 32 * 32 * 32, 120);
    image->Modified();
    mapper->SetBlendMode(vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND);
    comparison.Render(ReferenceComparison::Ours);
    const std::vector<unsigned char> mean = comparison.Capture();

    const size_t centre = (48 * 96 + 48) * 3;
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(average[centre + c], mean[centre + c], 2) << "channel " << c;
    }
    EXPECT_GT(LitPixels(average), 96 * 96 / 4);
}

// A crop box that keeps nothing of the data casts no ray: the background.
TEST(CutAway, CropOutsideTheVolumeShowsTheBackground)
{
    const double spacing[3] = {1, 1, 1};
    vtkSmartPointer<vtkImageData> image = MakeSpheres(VTK_UNSIGNED_CHAR, spacing);
    ReferenceComparison comparison(image, ReferenceComparison::MakeCtProperty(256.0), 64, 64, 0.5,
                                   2);
    const Cut outside {
        "outside", true, {60, 70, 0, 39, 0, 35}, {}, vtkVolumeMapper::COMPOSITE_BLEND};
    ApplyCut(outside, comparison.GetOurMapper());
    comparison.Render(ReferenceComparison::Ours);
    EXPECT_EQ(LitPixels(comparison.Capture()), 0);
    // A plane whose kept side misses the volume does the same.
    const Cut beyond {"beyond",
                      false,
                      {0, 0, 0, 0, 0, 0},
                      {{{0, 0, 50}, {0, 0, 1}}},
                      vtkVolumeMapper::COMPOSITE_BLEND};
    ApplyCut(beyond, comparison.GetOurMapper());
    comparison.Render(ReferenceComparison::Ours);
    EXPECT_EQ(LitPixels(comparison.Capture()), 0);
}

namespace {

// Our mapper's cast of the spheres, the volume turned and moved, with one
// clipping plane given in the world's frame or in the data's own frame.
std::vector<unsigned char> CastTurnedSpheres(const Plane& plane, bool inDataFrame)
{
    const double spacing[3] = {1.0, 1.2, 0.8};
    vtkNew<VolumeRayCastMapper> mapper;
    mapper->SetInputData(MakeSpheres(VTK_UNSIGNED_CHAR, spacing));
    vtkNew<VolumeRayCastCompositeFunction> kernel;
    mapper->SetVolumeRayCastFunction(kernel);
    mapper->SetSampleDistance(0.5);
    vtkNew<vtkPlane> cut;
    cut->SetOrigin(plane.point[0], plane.point[1], plane.point[2]);
    cut->SetNormal(plane.normal[0], plane.normal[1], plane.normal[2]);
    vtkNew<vtkPlaneCollection> planes;
    planes->AddItem(cut);
    vtkNew<vtkVolume> volume;
    volume->SetOrientation(25.0, 40.0, 10.0);
    volume->SetPosition(3.0, -2.0, 1.0);
    if (inDataFrame) {
        mapper->SetDataClippingPlanes(planes);
    } else {
        // The same plane carried into the world by the volume's matrix.
        vtkMatrix4x4* matrix = volume->GetMatrix();
        const double point[4] = {plane.point[0], plane.point[1], plane.point[2], 1.0};
        double world[4];
        matrix->MultiplyPoint(point, world);
        const double normal[4] = {plane.normal[0], plane.normal[1], plane.normal[2], 0.0};
        double turned[4];
        matrix->MultiplyPoint(normal, turned);
        cut->SetOrigin(world);
        cut->SetNormal(turned);
        mapper->SetClippingPlanes(planes);
    }
    volume->SetMapper(mapper);
    volume->SetProperty(ReferenceComparison::MakeCtProperty(256.0));
    return CastOffScreen(volume);
}

} // namespace

// A plane in the data's own frame cuts the turned volume where the same plane
// carried into the world by the volume's matrix does.
TEST(CutAway, DataFramePlanesTurnWithTheVolume)
{
    const Plane plane {{18, 20, 14}, {0.3, -1, 0.6}};
    const std::vector<unsigned char> inData = CastTurnedSpheres(plane, true);
    const std::vector<unsigned char> inWorld = CastTurnedSpheres(plane, false);
    const Plane flipped {{18, 20, 14}, {-0.3, 1, -0.6}};
    const std::vector<unsigned char> otherSide = CastTurnedSpheres(flipped, true);
    ASSERT_FALSE(inData.empty());
    EXPECT_GT(std::count_if(inData.begin(), inData.end(), [](unsigned char v) { return v > 20; }),
              200);
    int differing = 0;
    for (size_t i = 0; i < inData.size(); ++i) {
        differing += std::abs(int(inData[i]) - int(inWorld[i])) > 1 ? 1 : 0;
    }
    EXPECT_LE(differing, int(inData.size() / 500)); // rounding of the carried plane only
    EXPECT_NE(inData, otherSide);
}
