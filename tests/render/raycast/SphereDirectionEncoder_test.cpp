// The inline sphere encoding gives every direction the index VTK's own
// encoder gives it, at every recursion depth.
#include "render/raycast/SphereDirectionEncoder.h"

#include <vtkNew.h>
#include <vtkRecursiveSphereDirectionEncoder.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

// Checks that SphereDirectionEncoder::Encode with the table from GetTable gives the same index as
// vtkRecursiveSphereDirectionEncoder for a large set of directions at recursion depths 0 to 6.
TEST(SphereDirectionEncoder, EncodesEveryDirectionAsVtkDoes)
{
    // Hand-picked inputs cover edge cases: both signed zero vectors, a component near 1e-30,
    // components near 1e30, and the axes.
    std::vector<std::array<float, 3>> directions = {
        {0.0f, 0.0f, 0.0f},    {-0.0f, 0.0f, -0.0f}, {1.0f, 0.0f, 0.0f},    {0.0f, -1.0f, 0.0f},
        {0.0f, 0.0f, -1.0f},   {1e-30f, 0.0f, 0.0f}, {3e30f, -2e30f, 1.0f}, {0.5f, 0.5f, -0.5f},
        {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 0.0f},   {-0.25f, 0.75f, 0.0f}};
    // The fixed seed makes the 200000 random directions the same on every run. Their scale cycles
    // through 1, 1e-3 and 4096, so the two encoders are compared on tiny, unit and large vectors.
    std::mt19937 random(3);
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    for (int n = 0; n < 200000; ++n) {
        const float scale = n % 3 == 0 ? 1.0f : (n % 3 == 1 ? 1e-3f : 4096.0f);
        directions.push_back(
            {scale * component(random), scale * component(random), scale * component(random)});
    }
    // Directions on the grid's cell edges, where rounding decides.
    for (int a = -40; a <= 40; ++a)
        for (int b = -40; b <= 40; ++b)
            directions.push_back({a / 40.0f, b / 40.0f, 1.0f - std::fabs(a / 40.0f)});

    for (int depth = 0; depth <= 6; ++depth) {
        vtkNew<vtkRecursiveSphereDirectionEncoder> reference;
        vtkNew<SphereDirectionEncoder> inlined;
        reference->SetRecursionDepth(depth);
        inlined->SetRecursionDepth(depth);
        // The table is taken after SetRecursionDepth, so it matches the depth under test.
        const SphereDirectionEncoder::Table table = inlined->GetTable();
        int mismatches = 0;
        for (std::array<float, 3> d : directions) {
            // The reference encoder gets its own copy, so nothing it does to its argument can
            // change what Encode sees.
            std::array<float, 3> copy = d;
            mismatches += reference->GetEncodedDirection(copy.data())
                != SphereDirectionEncoder::Encode(table, d.data());
        }
        EXPECT_EQ(mismatches, 0) << "recursion depth " << depth;
        // Besides equal indices, both encoders must report the same number of encoded directions
        // at each depth.
        EXPECT_EQ(inlined->GetNumberOfEncodedDirections(),
                  reference->GetNumberOfEncodedDirections());
    }
}
