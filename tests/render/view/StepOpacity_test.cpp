// The sample step changes how finely a picture is sampled, not how opaque it
// is: the same material hides as much at every step, with the gradient
// opacity and the methods' terms as with the scalar opacity alone, and the
// preview (cast at a coarser step) looks like the picture that replaces it.
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/StepOpacity.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "tests/render/view/PhantomScene.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "transfer/model/TransferFunctionList.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int PhantomSide = 128;
constexpr int ImageSide = 128;
constexpr double Zoom = 2.0;

// The composite of n samples of uniform material, each corrected for a step
// of 1/n: colour (premultiplied) and opacity.
std::array<float, 4> composeSteps(float colour, float alpha, int n)
{
    std::array<float, 4> sum = {0.0f, 0.0f, 0.0f, 0.0f};
    float remaining = 1.0f;
    for (int i = 0; i < n; ++i) {
        float rgb[3] = {colour * alpha, colour * alpha, colour * alpha};
        float a = alpha;
        stepopacity::correct(1.0f / n, rgb, &a);
        for (int ch = 0; ch < 3; ++ch)
            sum[ch] += rgb[ch] * remaining;
        remaining *= 1.0f - a;
    }
    sum[3] = 1.0f - remaining;
    return sum;
}

TEST(StepOpacity, StepsOfAFractionComposeToOneWholeStep)
{
    for (const float alpha : {0.01f, 0.3f, 0.75f, 0.99f}) {
        for (const int n : {2, 4}) {
            const std::array<float, 4> composed = composeSteps(0.6f, alpha, n);
            EXPECT_NEAR(composed[3], alpha, 1e-5f) << alpha << " in " << n << " steps";
            EXPECT_NEAR(composed[0], 0.6f * alpha, 1e-5f) << alpha << " in " << n << " steps";
        }
    }
}

TEST(StepOpacity, NothingAndEverythingStayAsTheyAre)
{
    for (const float alpha : {0.0f, 1.0f}) {
        float rgb[3] = {0.5f * alpha, 0.25f * alpha, alpha};
        float a = alpha;
        stepopacity::correct(0.25f, rgb, &a);
        EXPECT_EQ(a, alpha);
        EXPECT_EQ(rgb[0], 0.5f * alpha);
        EXPECT_EQ(rgb[2], alpha);
    }
}

// The looks: the CT-like functions of the reference images (faint soft
// tissue, dense bone), or the program's functions for a volume without
// companions (every value opaque, so the gradient opacity alone decides
// what shows: the product that a scalar table corrected alone gets wrong).
enum class Look { Ct, Opaque };

template <typename View>
void setUpLook(View& view, Look look)
{
    if (look == Look::Ct) {
        setUpPhantomScene(view, PhantomSide, false);
        return;
    }
    const TransferFunctionList functions = defaultTransferFunctions();
    setUpPhantomScene(view, PhantomSide, false, buildColorTransferFunction(functions, 1.0),
                      buildOpacityFunction(functions, 1.0));
}

struct StepCase {
    const char* name;
    Look look;
    bool focusContext;
    bool dithering;
    bool magicLamp;
    // Dithering draws lines one voxel thin, which a step of 1 hits or
    // misses along a ray: sampling that a finer step smooths out, not more
    // opacity (the mean level stays).
    double leastPsnr;
};

const StepCase StepCases[] = {
    {"opaque, plain", Look::Opaque, false, false, false, 40.0},
    {"CT, plain", Look::Ct, false, false, false, 40.0},
    {"CT, focus-context", Look::Ct, true, false, false, 40.0},
    {"CT, dithering", Look::Ct, false, true, false, 34.0},
    {"CT, magic lamp", Look::Ct, false, false, true, 40.0},
    {"CT, all methods", Look::Ct, true, true, true, 34.0},
};

double meanLevel(const std::vector<unsigned char>& rgb)
{
    double sum = 0.0;
    for (const unsigned char value : rgb)
        sum += value;
    return sum / rgb.size();
}

std::vector<unsigned char> castAtStep(RenderPipeline& pipeline, float step)
{
    Pose pose = pipeline.pose();
    pose.zoom = Zoom;
    pose.sampleStep = step;
    pose.parallel = false;
    pipeline.setPose(pose);
    pipeline.turnLampWithVolume();
    pipeline.renderFrame();
    const unsigned char* rgb = pipeline.getMapper()->GetLastCompositedImage();
    return std::vector<unsigned char>(rgb, rgb + size_t(ImageSide) * ImageSide * 3);
}

// Pictures at steps 1, 0.5 and 0.25 differ only by sampling (above 45 dB
// without dithering lines, the mean level within 2%); with only the scalar
// table corrected the finer ones were visibly denser (13 to 30 dB, the mean
// level a third apart).
TEST(StepOpacity, PicturesAtFinerStepsAreAsOpaque)
{
    for (const StepCase& c : StepCases) {
        RenderPipeline pipeline;
        pipeline.setImageSize(ImageSide, ImageSide);
        pipeline.setFrameDrawer([&pipeline] { pipeline.castInMemory(); });
        setUpLook(pipeline, c.look);
        pipeline.setMethods(phantomMethods(PhantomSide, c.focusContext, c.dithering, c.magicLamp));
        const std::vector<unsigned char> whole = castAtStep(pipeline, 1.0f);
        const std::vector<unsigned char> half = castAtStep(pipeline, 0.5f);
        const std::vector<unsigned char> quarter = castAtStep(pipeline, 0.25f);
        const double wholeHalf = ReferenceComparison::Psnr(whole, half);
        const double wholeQuarter = ReferenceComparison::Psnr(whole, quarter);
        const double halfQuarter = ReferenceComparison::Psnr(half, quarter);
        std::printf("%s: 1/0.5 %.1f dB, 1/0.25 %.1f dB, 0.5/0.25 %.1f dB; mean level %.2f, "
                    "%.2f, %.2f\n",
                    c.name, wholeHalf, wholeQuarter, halfQuarter, meanLevel(whole), meanLevel(half),
                    meanLevel(quarter));
        EXPECT_GE(wholeHalf, c.leastPsnr) << c.name;
        EXPECT_GE(wholeQuarter, c.leastPsnr) << c.name;
        EXPECT_GE(halfQuarter, c.leastPsnr) << c.name;
        EXPECT_NEAR(meanLevel(half), meanLevel(whole), 0.025 * meanLevel(whole)) << c.name;
        EXPECT_NEAR(meanLevel(quarter), meanLevel(whole), 0.025 * meanLevel(whole)) << c.name;
    }
}

// The mean of each block of factor x factor pixels of an RGB image.
std::vector<unsigned char> shrunk(const std::vector<unsigned char>& rgb, int width, int height,
                                  int factor)
{
    const int w = width / factor, h = height / factor;
    std::vector<unsigned char> small(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += rgb[(size_t(y * factor + dy) * width + x * factor + dx) * 3 + ch];
                small[(size_t(y) * w + x) * 3 + ch] =
                    static_cast<unsigned char>(std::lround(double(sum) / (factor * factor)));
            }
    return small;
}

// The preview casts fewer rays at a coarser step: it agrees with the full
// picture shrunk to its size (about 33 dB; 29 dB with only the scalar table
// corrected, where the preview looked more transparent).
TEST(StepOpacity, PreviewLooksLikeTheFullPicture)
{
    VTKBox view;
    view.SetSize(ImageSide, ImageSide);
    setUpLook(view, Look::Opaque);
    view.show();
    const std::array<int, 3> angles = {20, 30, 0};
    view.moveTo(angles, Zoom, false);
    const VolumeRayCastMapper* mapper = view.pipeline().getMapper();
    int previewSize[2] = {0, 0};
    mapper->GetLastImageSize(previewSize);
    ASSERT_GT(previewSize[0], 0);
    const int factor = ImageSide / previewSize[0];
    ASSERT_GE(factor, 2) << "a preview casts fewer rays";
    ASSERT_EQ(previewSize[0] * factor, ImageSide) << "whole blocks";
    ASSERT_EQ(previewSize[1] * factor, ImageSide);
    const unsigned char* cast = mapper->GetLastCompositedImage();
    const std::vector<unsigned char> preview(cast,
                                             cast + size_t(previewSize[0]) * previewSize[1] * 3);

    view.moveTo(angles, Zoom, true);
    int fullSize[2] = {0, 0};
    mapper->GetLastImageSize(fullSize);
    ASSERT_EQ(fullSize[0], ImageSide);
    cast = mapper->GetLastCompositedImage();
    const std::vector<unsigned char> full(cast, cast + size_t(ImageSide) * ImageSide * 3);

    const double psnr =
        ReferenceComparison::Psnr(preview, shrunk(full, ImageSide, ImageSide, factor));
    std::printf("preview (1 ray per %d x %d pixels) against the full picture: %.1f dB\n", factor,
                factor, psnr);
    EXPECT_GE(psnr, 30.0);
}

} // namespace
