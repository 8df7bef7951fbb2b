// Ray set-up without a display: camera matrices come straight from vtkCamera.
#include "render/raycast/ImageAccumulator.h"
#include "render/raycast/RayCastGeometry.h"
#include "render/raycast/VolumeRayCastRecords.h"

#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

struct View {
    std::string name;
    double position[3];
    double focal[3];
    double viewUp[3];
    bool parallel;
    double scaleOrAngle; // parallel scale, or view angle in degrees
};

// Builds a throwaway vtkCamera from the view and copies out its composite projection matrix, which
// takes world points to normalised device coordinates for the viewport's aspect ratio (width over
// height, so 40 by 30 gives 1.333) with depth mapped to [-1, 1].
void CameraMatrix(const View& view, const int viewport[2], double worldToNdc[16])
{
    vtkNew<vtkCamera> camera;
    camera->SetPosition(view.position);
    camera->SetFocalPoint(view.focal);
    camera->SetViewUp(view.viewUp);
    camera->SetParallelProjection(view.parallel);
    if (view.parallel) {
        camera->SetParallelScale(view.scaleOrAngle);
    } else {
        camera->SetViewAngle(view.scaleOrAngle);
    }
    // Fixed near and far planes for every view; the near plane 0.5 in front of the eye is what
    // puts the first perspective sample at z = 19.5 when the eye sits at z = 20.
    camera->SetClippingRange(0.5, 1000.0);
    // The matrix is copied row by row into the plain array that RayCastGeometry::setUp takes.
    vtkMatrix4x4::DeepCopy(worldToNdc,
                           camera->GetCompositeProjectionTransformMatrix(
                               double(viewport[0]) / viewport[1], -1.0, 1.0));
}

// voxel -> world: scale by spacing, then the given rotation about the volume
// centre, then a translation.
void VolumeMatrix(const int dims[3], const double spacing[3], const double rotation[3],
                  const double translation[3], double voxelToWorld[16])
{
    vtkNew<vtkTransform> t;
    // With PostMultiply each later call is applied after the earlier ones, so a voxel point goes
    // through the calls below in the order they are written.
    t->PostMultiply();
    t->Scale(spacing);
    // Centre of the scaled volume in world units; for 32 voxels at spacing 1 this is 15.5, the
    // focal point of the Front view.
    const double c[3] = {(dims[0] - 1) * spacing[0] / 2, (dims[1] - 1) * spacing[1] / 2,
                         (dims[2] - 1) * spacing[2] / 2};
    t->Translate(-c[0], -c[1], -c[2]);
    // The volume is moved so its centre is at the origin, turned about x, then y, then z, and
    // moved back, so rotation leaves the centre where it was.
    t->RotateX(rotation[0]);
    t->RotateY(rotation[1]);
    t->RotateZ(rotation[2]);
    t->Translate(c[0] + translation[0], c[1] + translation[1], c[2] + translation[2]);
    vtkMatrix4x4::DeepCopy(voxelToWorld, t->GetMatrix());
}

// Sets the geometry up for a volume turned about its centre by rotation and
// moved by shift, seen through view.
bool SetUpGeometry(RayCastGeometry* geometry, const View& view, const int dims[3],
                   const int viewport[2], const double spacing[3], const double rotation[3],
                   const double shift[3], double sampleDistance)
{
    double worldToNdc[16];
    double voxelToWorld[16];
    CameraMatrix(view, viewport, worldToNdc);
    VolumeMatrix(dims, spacing, rotation, shift, voxelToWorld);
    // setUp is given both matrices and returns false when the inputs cannot be cast; callers
    // assert on it before tracing rays.
    return geometry->setUp(worldToNdc, voxelToWorld, dims, viewport, sampleDistance);
}

// Zero rotation and zero shift: the volume sits with voxel (0, 0, 0) at the world origin, scaled
// only by spacing.
const double None[3] = {0, 0, 0};

// Positions exactly as the kernel computes them: start + k * increment in float.
bool SampleInside(const VolumeRayCastDynamicInfo& ray, int k, const int dims[3])
{
    for (int a = 0; a < 3; ++a) {
        // Sample k is start + k * increment, one multiply and one add in float, not a running sum.
        const float p = ray.TransformedStart[a] + k * ray.TransformedIncrement[a];
        const float cell = std::floor(p);
        // Trilinear reads need corners cell and cell + 1, so cell must lie in [0, n - 2]; for n =
        // 32 a sample at exactly 31.0 has cell 31 > 30 and fails. Writing the test as !(cell >= 0)
        // also rejects NaN.
        if (!(cell >= 0.0f) || cell > dims[a] - 2) {
            return false;
        }
    }
    return true;
}

// The same positions walked by repeated float additions.
bool WalkInside(const VolumeRayCastDynamicInfo& ray, const int dims[3])
{
    // Float rounding builds up over the additions, so a ray can pass SampleInside at both ends yet
    // drift out of the cells when walked this way.
    float p[3] = {ray.TransformedStart[0], ray.TransformedStart[1], ray.TransformedStart[2]};
    for (int k = 0; k < ray.NumberOfStepsToTake; ++k) {
        for (int a = 0; a < 3; ++a) {
            // Each position is checked before the step is added, so exactly NumberOfStepsToTake
            // samples are checked and the position after the last one is not.
            const float cell = std::floor(p[a]);
            if (!(cell >= 0.0f) || cell > dims[a] - 2) {
                return false;
            }
            p[a] += ray.TransformedIncrement[a];
        }
    }
    return true;
}

// Distance of voxel point p from the nearest face of [0, n - 1]^3, negative
// outside.
double Inset(const double p[3], const int dims[3])
{
    // The smallest distance to any of the six faces; a single negative term makes the result
    // negative, e.g. (-0.2, 5, 5) in a 32 cube gives -0.2.
    double nearest = std::numeric_limits<double>::max();
    for (int a = 0; a < 3; ++a) {
        nearest = std::min({nearest, p[a], (dims[a] - 1) - p[a]});
    }
    return nearest;
}

// Looks down -z at the centre of a 32 cube with unit spacing; parallel scale 20 is half the image
// height in world units, so 64 pixels span 40 units.
const View Front {"front", {15.5, 15.5, 200}, {15.5, 15.5, 15.5}, {0, 1, 0}, true, 20};

} // namespace

TEST(RayCastGeometry, ParallelFrontRayRunsStraightThroughTheVolume)
{
    const int dims[3] = {32, 32, 32};
    const int viewport[2] = {64, 64};
    const double spacing[3] = {1, 1, 1};
    RayCastGeometry geometry;
    // Sample distance 0.5 world units; with unit spacing that is half a voxel per step.
    ASSERT_TRUE(SetUpGeometry(&geometry, Front, dims, viewport, spacing, None, None, 0.5));

    // Pixel 32 has its centre 0.5 pixel right of the image centre: 20 world
    // units per 32 pixels, so x = 15.5 + 0.5 * 20 / 32.
    VolumeRayCastDynamicInfo ray;
    // Pixel (32, 32) of a 64 wide image lies half a pixel past the centre on both axes, hence the
    // 10 / 32 offset checked below.
    const int steps = geometry.computeRay(32, 32, &ray);
    EXPECT_NEAR(ray.TransformedStart[0], 15.5 + 10.0 / 32, 1e-4);
    EXPECT_NEAR(ray.TransformedStart[1], 15.5 + 10.0 / 32, 1e-4);
    EXPECT_NEAR(ray.TransformedStart[2], 31.0, 1e-3); // enters at the front face
    EXPECT_FLOAT_EQ(ray.TransformedIncrement[0], 0.0f);
    EXPECT_FLOAT_EQ(ray.TransformedIncrement[1], 0.0f);
    EXPECT_FLOAT_EQ(ray.TransformedIncrement[2], -0.5f);
    // 31 voxels deep at half a voxel per step: 63 samples from z = 31 to z = 0;
    // the one exactly on the far face may be dropped as a rounding guard.
    EXPECT_GE(steps, 62);
    EXPECT_LE(steps, 63);
}

TEST(RayCastGeometry, SpacingAndVolumeScaleTurnTheWorldStepIntoVoxels)
{
    const int dims[3] = {16, 16, 16};
    const int viewport[2] = {32, 32};
    const double spacing[3] = {1, 1, 2.5};
    // Depth 15 voxels at spacing 2.5 is 37.5 world units, so z = 18.75 is the volume's centre.
    const View view {"front", {7.5, 7.5, 300}, {7.5, 7.5, 18.75}, {0, 1, 0}, true, 20};
    RayCastGeometry geometry;
    ASSERT_TRUE(SetUpGeometry(&geometry, view, dims, viewport, spacing, None, None, 1.0));
    VolumeRayCastDynamicInfo ray;
    const int steps = geometry.computeRay(16, 16, &ray);
    // The world step of 1 divided by the z spacing 2.5 gives 0.4 voxel per step.
    EXPECT_FLOAT_EQ(ray.TransformedIncrement[2], -0.4f); // 1 world unit = 0.4 voxel along z
    EXPECT_EQ(steps, 38); // 15 / 0.4 = 37.5 -> 38 samples
}

TEST(RayCastGeometry, PerspectiveRayStartsAtTheNearPlaneInsideTheVolume)
{
    const int dims[3] = {32, 32, 32};
    // A non-square viewport makes the aspect ratio 4 / 3 rather than 1.
    const int viewport[2] = {40, 30};
    const double spacing[3] = {1, 1, 1};
    // The eye sits inside the volume; the near plane is 0.5 in front of it.
    const View inside {"inside", {15.5, 15.5, 20}, {15.5, 15.5, 0}, {0, 1, 0}, false, 30};
    RayCastGeometry geometry;
    ASSERT_TRUE(SetUpGeometry(&geometry, inside, dims, viewport, spacing, None, None, 1.0));
    int origin[2];
    int size[2];
    // imageBounds gives the pixel rectangle that rays may hit; with corners of the volume behind
    // the eye it cannot be narrowed, so it must cover the whole viewport.
    geometry.imageBounds(origin, size);
    EXPECT_EQ(size[0], viewport[0]); // corners behind the eye: every pixel may hit
    EXPECT_EQ(size[1], viewport[1]);

    VolumeRayCastDynamicInfo ray;
    // The pixel at the image centre, whose ray runs almost straight down -z.
    ASSERT_GT(geometry.computeRay(20, 15, &ray), 0);
    EXPECT_NEAR(ray.TransformedStart[2], 19.5, 0.02);
    const double length = std::sqrt(ray.TransformedIncrement[0] * ray.TransformedIncrement[0]
                                    + ray.TransformedIncrement[1] * ray.TransformedIncrement[1]
                                    + ray.TransformedIncrement[2] * ray.TransformedIncrement[2]);
    // Unit spacing and sample distance 1 give a step of one voxel in length, whatever its
    // direction.
    EXPECT_NEAR(length, 1.0, 1e-5);
    EXPECT_LT(ray.TransformedIncrement[2], 0.0f);
}

// Every sample of every ray, over many views, reads only existing cells; and
// the clipping is tight: one more step would leave the data (up to rounding).
TEST(RayCastGeometry, SamplesStayInsideTheCellsAndUseTheWholeRay)
{
    const int dims[3] = {20, 13, 7};
    const int viewport[2] = {48, 40};
    // A fixed seed gives the same 60 views on every run, so a failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> angle(0.0, 360.0);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double spacings[][3] = {{1, 1, 1}, {0.7, 1.3, 3.1}, {3.2, 3.2, 1.5}};
    int hits = 0;
    for (int trial = 0; trial < 60; ++trial) {
        const double* spacing = spacings[trial % 3];
        const double rotation[3] = {angle(random), angle(random), angle(random)};
        // The exact volume centre: (dims - 1) * spacing / 2 per axis, e.g. 19 / 2 = 9.5. Rotation
        // about the centre keeps it there, so the camera always looks at the volume.
        const double c[3] = {9.5 * spacing[0], 6 * spacing[1], 3 * spacing[2]};
        // Eyes from far outside to inside the volume, parallel and perspective.
        const double distance = (trial % 4 == 0) ? 2.0 : 60.0;
        // Even trials are parallel with scale 15, odd ones perspective with a 50 degree view
        // angle.
        const View view {
            "random",
            {c[0] + distance * unit(random), c[1] + distance * unit(random), c[2] + distance},
            {c[0], c[1], c[2]},
            {0, 1, 0},
            trial % 2 == 0,
            trial % 2 == 0 ? 15.0 : 50.0};
        RayCastGeometry geometry;
        ASSERT_TRUE(SetUpGeometry(&geometry, view, dims, viewport, spacing, rotation, None,
                                  0.3 + 0.2 * (trial % 5)));
        for (int y = 0; y < viewport[1]; ++y) {
            for (int x = 0; x < viewport[0]; ++x) {
                const RaySegment segment = geometry.traceRay(x, y);
                VolumeRayCastDynamicInfo ray;
                // fillRayInfo may keep fewer steps than traceRay found, never more, so both counts
                // are compared.
                const int steps = geometry.fillRayInfo(segment, &ray);
                ASSERT_LE(steps, segment.steps);
                if (steps == 0) {
                    continue;
                }
                ++hits;
                // First and last sample by the kernel's multiply, then the whole ray by repeated
                // addition.
                ASSERT_TRUE(SampleInside(ray, 0, dims)) << trial << " " << x << " " << y;
                ASSERT_TRUE(SampleInside(ray, steps - 1, dims)) << trial << " " << x << " " << y;
                ASSERT_TRUE(WalkInside(ray, dims)) << trial << " " << x << " " << y;
                double next[3];
                for (int a = 0; a < 3; ++a) {
                    // The sample one step past the last, computed in double so its distance from
                    // the faces is measured rather than rounded again.
                    next[a] = ray.TransformedStart[a] + double(steps) * ray.TransformedIncrement[a];
                }
                // The next sample would be outside, or so near the edge that
                // rounding could put it there.
                EXPECT_LT(Inset(next, dims), 0.01) << trial << " " << x << " " << y;
            }
        }
    }
    // 60 trials of 48 by 40 pixels are 115200 rays; over 10000 hits shows the views mostly see the
    // volume.
    EXPECT_GT(hits, 10000);
}

// Jitter moves each ray's first sample forward along the same ray by the
// pixel's fraction of a step; the samples stay inside and are never more.
TEST(RayCastGeometry, JitterStartsEachRayLaterByItsPixelsFractionOfAStep)
{
    const int dims[3] = {20, 13, 7};
    const int viewport[2] = {40, 32};
    const double spacing[3] = {0.7, 1.3, 3.1};
    const double rotation[3] = {31, 47, 12};
    const View views[] = {{"parallel", {7, 8, 80}, {7, 8, 10}, {0, 1, 0}, true, 15.0},
                          {"perspective", {-20, 30, 60}, {7, 8, 10}, {0, 1, 0}, false, 50.0}};
    for (const View& view : views) {
        RayCastGeometry plain;
        RayCastGeometry jittered;
        // A new RayCastGeometry has jitter off.
        EXPECT_FALSE(plain.jitter());
        // Jitter is switched on before setUp; both geometries then get the same view and inputs.
        jittered.setJitter(true);
        ASSERT_TRUE(SetUpGeometry(&plain, view, dims, viewport, spacing, rotation, None, 0.9));
        ASSERT_TRUE(SetUpGeometry(&jittered, view, dims, viewport, spacing, rotation, None, 0.9));
        int hits = 0;
        for (int y = 0; y < viewport[1]; ++y) {
            for (int x = 0; x < viewport[0]; ++x) {
                const RaySegment a = plain.traceRay(x, y);
                const RaySegment b = jittered.traceRay(x, y);
                // The start moves forward by u of a step with u in [0, 1), so the jittered ray
                // loses at most the one step checked below.
                ASSERT_LE(b.steps, a.steps) << view.name << " " << x << " " << y;
                if (b.steps == 0) {
                    continue;
                }
                ++hits;
                EXPECT_GE(b.steps, a.steps - 1) << view.name << " " << x << " " << y;
                // jitterOffset is static and depends only on the pixel, so it can be recomputed
                // here to predict the shift.
                const double u = RayCastGeometry::jitterOffset(x, y);
                for (int i = 0; i < 3; ++i) {
                    // Direction and step length must be the same to the bit; only the start moves.
                    EXPECT_EQ(b.increment[i], a.increment[i]);
                    // Tolerance 1e-9 because RaySegment keeps start and increment in double.
                    EXPECT_NEAR(b.start[i], a.start[i] + u * a.increment[i], 1e-9);
                }
                VolumeRayCastDynamicInfo ray;
                const int steps = jittered.fillRayInfo(b, &ray);
                ASSERT_GT(steps, 0);
                ASSERT_TRUE(SampleInside(ray, steps - 1, dims)) << x << " " << y;
                ASSERT_TRUE(WalkInside(ray, dims)) << x << " " << y;
            }
        }
        EXPECT_GT(hits, 100) << view.name;
    }
}

// The fractions cover [0, 1) evenly, differ between neighbours and are the
// same on every call, so a view rendered twice is the same picture.
TEST(RayCastGeometry, JitterFractionsAreSpreadAndRepeatable)
{
    // Eight equal bins over [0, 1); u * 8 below gives indices 0 to 7 as u < 1.
    int bins[8] = {};
    int sameAsLeft = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const double u = RayCastGeometry::jitterOffset(x, y);
            ASSERT_GE(u, 0.0);
            ASSERT_LT(u, 1.0);
            ASSERT_EQ(u, RayCastGeometry::jitterOffset(x, y));
            ++bins[static_cast<int>(u * 8)];
            // Counts neighbours in a row whose fractions lie within 1 / 64 of each other.
            if (x > 0 && std::abs(u - RayCastGeometry::jitterOffset(x - 1, y)) < 1.0 / 64) {
                ++sameAsLeft;
            }
        }
    }
    for (int bin : bins) {
        // Each bin should hold 16384 / 8 = 2048 pixels, give or take 204.
        EXPECT_NEAR(bin, 128 * 128 / 8, 128 * 128 / 8 / 10);
    }
    // Independent uniform fractions would land within 1 / 64 of the left neighbour for about 2 /
    // 64 of the 16256 pairs, roughly 508, well under the limit of 1024.
    EXPECT_LT(sameAsLeft, 128 * 128 / 16);
}

// Axis-aligned rays whose samples land exactly on the far face: a sample at
// n - 1 would read a corner past the data.
TEST(RayCastGeometry, SamplesOnTheFarFaceAreNotTaken)
{
    const int dims[3] = {32, 32, 32};
    const int viewport[2] = {32, 32};
    const double spacing[3] = {1, 1, 1};
    // Centre of a 32 cube at spacing 1. With sample distance 0.5 a ray along an axis has 31 / 0.5
    // = 62 intervals, so 63 samples with the last exactly on the far face.
    const double c = 15.5;
    // Both directions along each axis; views along y use +z as up, since VTK cannot use an up
    // vector parallel to the view direction.
    const View views[] = {
        {"from +z", {c, c, 200}, {c, c, c}, {0, 1, 0}, true, 20},
        {"from -z", {c, c, -200}, {c, c, c}, {0, 1, 0}, true, 20},
        {"from +x", {200, c, c}, {c, c, c}, {0, 1, 0}, true, 20},
        {"from -x", {-200, c, c}, {c, c, c}, {0, 1, 0}, true, 20},
        {"from +y", {c, 200, c}, {c, c, c}, {0, 0, 1}, true, 20},
        {"from -y", {c, -200, c}, {c, c, c}, {0, 0, 1}, true, 20},
    };
    for (const View& view : views) {
        RayCastGeometry geometry;
        ASSERT_TRUE(SetUpGeometry(&geometry, view, dims, viewport, spacing, None, None, 0.5));
        int hits = 0;
        for (int y = 0; y < viewport[1]; ++y) {
            for (int x = 0; x < viewport[0]; ++x) {
                VolumeRayCastDynamicInfo ray;
                const int steps = geometry.computeRay(x, y, &ray);
                if (steps == 0) {
                    continue;
                }
                ++hits;
                // At least 62 of the 63 possible samples: only the one on the far face may be
                // dropped.
                EXPECT_GE(steps, 62) << view.name;
                ASSERT_TRUE(SampleInside(ray, steps - 1, dims))
                    << view.name << " " << x << " " << y;
                ASSERT_TRUE(WalkInside(ray, dims)) << view.name << " " << x << " " << y;
            }
        }
        // The 31 unit volume covers about 25 by 25 of the 32 by 32 pixels, about 615 hits, so over
        // 400 shows most rays through it were checked.
        EXPECT_GT(hits, 400) << view.name;
    }
}

// A volume turned by a vanishing angle gives increments with tiny
// components; the rays must keep every step they have without it.
TEST(RayCastGeometry, VanishingTurnKeepsEveryStep)
{
    const int dims[3] = {64, 64, 64};
    const int viewport[2] = {32, 32};
    const double spacing[3] = {1, 1, 1};
    // Angles of 1e-19 degrees, far below double rounding of the cosine, so the matrix is the
    // identity except for tiny sine terms.
    const double vanishing[3] = {1e-19, -1e-19, 0};
    const View view {"front", {31.5, 31.5, 300}, {31.5, 31.5, 31.5}, {0, 1, 0}, true, 40};
    RayCastGeometry plain;
    RayCastGeometry turned;
    ASSERT_TRUE(SetUpGeometry(&plain, view, dims, viewport, spacing, None, None, 1.0));
    ASSERT_TRUE(SetUpGeometry(&turned, view, dims, viewport, spacing, vanishing, None, 1.0));
    for (int y = 0; y < viewport[1]; ++y) {
        for (int x = 0; x < viewport[0]; ++x) {
            VolumeRayCastDynamicInfo a;
            VolumeRayCastDynamicInfo b;
            // Step counts must equal those of the unturned volume pixel by pixel, and the turned
            // rays must still stay in the cells when walked.
            ASSERT_EQ(turned.computeRay(x, y, &b), plain.computeRay(x, y, &a)) << x << " " << y;
            ASSERT_TRUE(WalkInside(b, dims)) << x << " " << y;
        }
    }
    // 64 voxels deep: 64 samples, less at most the one on the far face.
    VolumeRayCastDynamicInfo centre;
    // 63 voxel units at one voxel per step give 64 samples.
    EXPECT_GE(turned.computeRay(16, 16, &centre), 63);
}

TEST(RayCastGeometry, ImageBoundsHoldEveryPixelThatHits)
{
    const int dims[3] = {24, 18, 12};
    const int viewport[2] = {80, 60};
    const double spacing[3] = {1, 1.5, 2};
    const double rotation[3] = {25, 40, 10};
    const double shift[3] = {8, -3, 0};
    for (bool parallel : {true, false}) {
        const View view {"oblique", {20, 20, 120}, {16, 10, 12},
                         {0, 1, 0}, parallel,      parallel ? 30.0 : 40.0};
        RayCastGeometry geometry;
        ASSERT_TRUE(SetUpGeometry(&geometry, view, dims, viewport, spacing, rotation, shift, 1.0));
        int origin[2];
        int size[2];
        geometry.imageBounds(origin, size);
        ASSERT_GT(size[0], 0);
        // The bounds must be smaller than the viewport, or they would not narrow where rays are
        // traced.
        EXPECT_LT(size[0] * size[1], viewport[0] * viewport[1]) << "bounds should be tight";
        int hitsInside = 0;
        for (int y = 0; y < viewport[1]; ++y) {
            for (int x = 0; x < viewport[0]; ++x) {
                if (geometry.traceRay(x, y).steps == 0) {
                    continue;
                }
                // Every pixel whose ray has steps lies in the half-open rectangle [origin, origin
                // + size) on both axes.
                EXPECT_TRUE(x >= origin[0] && x < origin[0] + size[0] && y >= origin[1]
                            && y < origin[1] + size[1])
                    << x << " " << y;
                ++hitsInside;
            }
        }
        EXPECT_GT(hitsInside, 100);
    }
}

TEST(RayCastGeometry, RefusesWhatCannotBeCast)
{
    const int viewport[2] = {16, 16};
    const double spacing[3] = {1, 1, 1};
    double worldToNdc[16];
    CameraMatrix(Front, viewport, worldToNdc);
    // An all-zero volume matrix cannot be inverted.
    double singular[16] = {};
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* name;
        int dims[3];
        int viewport[2];
        double sampleDistance;
        bool singularVolume;
    };
    // Each case breaks one input: one voxel deep leaves no cell, a sample distance that is not
    // positive (NaN included), a viewport with no width, or a singular volume matrix.
    const Case cases[] = {
        {"flat volume", {32, 32, 1}, {16, 16}, 1.0, false},
        {"zero sample distance", {32, 32, 32}, {16, 16}, 0.0, false},
        {"negative sample distance", {32, 32, 32}, {16, 16}, -1.0, false},
        {"NaN sample distance", {32, 32, 32}, {16, 16}, nan, false},
        {"empty viewport", {32, 32, 32}, {0, 16}, 1.0, false},
        {"singular volume matrix", {32, 32, 32}, {16, 16}, 1.0, true},
    };
    for (const Case& c : cases) {
        double voxelToWorld[16];
        VolumeMatrix(c.dims, spacing, None, None, voxelToWorld);
        RayCastGeometry geometry;
        EXPECT_FALSE(geometry.setUp(worldToNdc, c.singularVolume ? singular : voxelToWorld, c.dims,
                                    c.viewport, c.sampleDistance))
            << c.name;
        VolumeRayCastDynamicInfo ray;
        // After a refused setUp, computeRay still answers, with no steps, and marks the ray record
        // as having none.
        EXPECT_EQ(geometry.computeRay(8, 8, &ray), 0) << c.name;
        EXPECT_EQ(ray.NumberOfStepsToTake, 0) << c.name;
        int origin[2];
        int size[2];
        geometry.imageBounds(origin, size);
        // Refused geometry has an empty image rectangle.
        EXPECT_EQ(size[0] * size[1], 0) << c.name;
    }
}

TEST(RayCastGeometry, VolumeBehindTheCameraIsNotHit)
{
    const int dims[3] = {8, 8, 8};
    const int viewport[2] = {16, 16};
    const double spacing[3] = {1, 1, 1};
    // The eye at z = 20 looks toward +z while the volume spans z 0 to 7 behind it.
    const View away {"away", {3.5, 3.5, 20}, {3.5, 3.5, 40}, {0, 1, 0}, false, 30};
    RayCastGeometry geometry;
    ASSERT_TRUE(SetUpGeometry(&geometry, away, dims, viewport, spacing, None, None, 1.0));
    for (int y = 0; y < viewport[1]; ++y) {
        for (int x = 0; x < viewport[0]; ++x) {
            ASSERT_EQ(geometry.traceRay(x, y).steps, 0) << x << " " << y;
        }
    }
}

TEST(ImageAccumulator, ShowsTheAverageOfThePassesAndRestartsOnResize)
{
    ImageAccumulator accumulator;
    const int whole[2] = {2, 1};
    const int corner[2] = {0, 0};
    // Two RGBA pixels as floats per pass, in a 2 by 1 image.
    const float first[8] = {0.2f, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
    const float second[8] = {0.6f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f};
    accumulator.add(first, corner, whole, 2, 1);
    accumulator.add(second, corner, whole, 2, 1);
    EXPECT_EQ(accumulator.passes(), 2);
    unsigned char out[8];
    accumulator.average(out);
    // Averages per channel times 255: (0.2 + 0.6) / 2 = 0.4 gives 102, (0 + 1) / 2 = 0.5 gives
    // 127.5 rounded to 128, and 1 gives 255.
    const unsigned char expected[8] = {102, 128, 255, 128, 128, 128, 128, 128};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[i], expected[i]) << i;
    }

    const int one[2] = {1, 1};
    const float other[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A pass of a different image size discards the sum and counts as the first pass.
    accumulator.add(other, corner, one, 1, 1); // a new size starts a new sum
    EXPECT_EQ(accumulator.passes(), 1);
    unsigned char single[4];
    accumulator.average(single);
    EXPECT_EQ(single[0], 255);

    accumulator.reset();
    EXPECT_EQ(accumulator.passes(), 0);
    // With no passes the average written is zero.
    accumulator.average(single);
    EXPECT_EQ(single[0], 0);
}

// Passes that cover different parts of the image: each pixel averages over
// all passes, counting zero where a pass did not reach.
TEST(ImageAccumulator, PartialPassesAverageOverEveryPass)
{
    ImageAccumulator accumulator;
    const float left[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const int leftOrigin[2] = {0, 0};
    const int rightOrigin[2] = {2, 1};
    const int onePixel[2] = {1, 1};
    // Arguments are pixels, origin, size of the pass and the whole image size, here 3 by 2.
    accumulator.add(left, leftOrigin, onePixel, 3, 2);
    accumulator.add(left, rightOrigin, onePixel, 3, 2);
    const int overhanging[2] = {-1, 0}; // only its right half lies in the image
    const int twoPixels[2] = {2, 1};
    const float pair[8] = {0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f};
    // Origin x = -1 puts the pair's first pixel left of the image, so only its second pixel, value
    // 1.0, lands on (0, 0).
    accumulator.add(pair, overhanging, twoPixels, 3, 2);
    unsigned char out[24];
    accumulator.average(out);
    // At (0, 0): 1 from the first pass, 0 from the second, 1 from the third; 2 / 3 * 255 = 170.
    EXPECT_EQ(out[0], 170); // (1 + 0 + 1) / 3 at (0, 0)
    EXPECT_EQ(out[4], 0); // (1, 0) never reached
    // Pixel (x, y) starts at (y * width + x) * 4 in the RGBA bytes.
    EXPECT_EQ(out[(1 * 3 + 2) * 4], 85); // (2, 1): 1 / 3
}

TEST(ImageAccumulator, ConversionRoundsAndClamps)
{
    const float values[] = {0.0f,
                            1.0f,
                            0.5f,
                            -0.3f,
                            1.7f,
                            std::numeric_limits<float>::quiet_NaN(),
                            1.0f / 255.0f * 10.4f};
    unsigned char out[7];
    convertToBytes(values, 7, 1.0, out);
    // 0.5 * 255 = 127.5 rounds up to 128; -0.3 and NaN give 0; 1.7 is held at 255; 10.4 / 255
    // gives 10.
    const unsigned char expected[7] = {0, 255, 128, 0, 255, 0, 10};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(out[i], expected[i]) << i;
    }
}
