// The whole panel on the real CT head, driven through the scripted dialog
// seam as a user would: open, render, turn, save and read the TIFF back; and
// each rendering method switched on from its own tab changes the picture
// where it should. Skips when the shared data are not beside the project.
#include "tests/panel/PanelTestSupport.h"

#include "render/capture/WindowToImageFilter.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"

#include <QTabWidget>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkTIFFReader.h>

#include <QDial>
#include <QLabel>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace velmora::test;

namespace {

// An RGB picture, rows bottom-up as VTK keeps them.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    explicit Picture(vtkImageData* image)
    {
        int dims[3];
        image->GetDimensions(dims);
        width = dims[0];
        height = dims[1];
        const int components = image->GetNumberOfScalarComponents();
        const auto* data = static_cast<const unsigned char*>(image->GetScalarPointer());
        rgb.resize(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i)
            for (int c = 0; c < 3; ++c)
                rgb[3 * i + c] = data[components * i + c];
    }
    // The rows the other way round: TIFF files keep their top row first.
    Picture upsideDown() const
    {
        Picture turned = *this;
        const size_t row = static_cast<size_t>(width) * 3;
        for (int y = 0; y < height; ++y)
            std::copy_n(&rgb[row * (height - 1 - y)], row, &turned.rgb[row * y]);
        return turned;
    }
    // Red minus blue: flesh and bone are warm, a blue context is not.
    double warmth(int x, int y) const
    {
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        return double(p[0]) - double(p[2]);
    }
    double luminance(int x, int y) const
    {
        const unsigned char* p = &rgb[3 * (static_cast<size_t>(y) * width + x)];
        return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
    }
};

Picture capture(VTKBox* view)
{
    vtkNew<WindowToImageFilter> filter;
    filter->SetInput(view->GetRenderWindow());
    filter->Update();
    return Picture(filter->GetOutput());
}

// A region of the picture: a disk (inner 0) or a ring around a centre.
struct Ring {
    double cx, cy, inner, outer;
    bool contains(int x, int y) const
    {
        const double d = std::hypot(x - cx, y - cy);
        return d >= inner && d <= outer;
    }
};

template <typename F>
double meanOver(const Picture& p, const Ring& r, F value)
{
    double sum = 0.0;
    long count = 0;
    for (int y = 1; y < p.height - 1; ++y)
        for (int x = 1; x < p.width - 1; ++x)
            if (r.contains(x, y)) {
                sum += value(x, y);
                ++count;
            }
    return count ? sum / count : 0.0;
}

double meanLuminance(const Picture& p, const Ring& r)
{
    return meanOver(p, r, [&](int x, int y) { return p.luminance(x, y); });
}

double meanWarmth(const Picture& p, const Ring& r)
{
    return meanOver(p, r, [&](int x, int y) { return p.warmth(x, y); });
}

double meanDifference(const Picture& a, const Picture& b, const Ring& r)
{
    return meanOver(a, r,
                    [&](int x, int y) { return std::abs(a.luminance(x, y) - b.luminance(x, y)); });
}

double edgeEnergy(const Picture& p, const Ring& r)
{
    return meanOver(p, r, [&](int x, int y) {
        return std::abs(p.luminance(x + 1, y) - p.luminance(x - 1, y))
            + std::abs(p.luminance(x, y + 1) - p.luminance(x, y - 1));
    });
}

// Centre and half-width of the lit pixels.
Ring headDisk(const Picture& p)
{
    int left = p.width, right = -1, bottom = p.height, top = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.luminance(x, y) > 20) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
    return {0.5 * (left + right), 0.5 * (bottom + top), 0.0, 0.5 * (right - left)};
}

class CtHeadTest : public PanelFixture {
protected:
    void SetUp() override
    {
        head = unpackCtHead(dir);
        if (head.isEmpty())
            GTEST_SKIP() << "the CT head is not at " VELMORA_SHARED_DATA_DIR;
        PanelFixture::SetUp();
        // Skin faint, bone opaque, on the transfer function axis 0..256.
        writeText(dir.path("headsq.TFF"),
                  "2\nskin%230%170%140%0.15%30%30%30%30\nbone%255%250%235%0.9%110%140%20%0\n");
        ASSERT_TRUE(open(head));
        plain = std::make_unique<Picture>(capture(panel->view()));
        renders();
    }
    Picture renderWith(const char* tab)
    {
        w<QTabWidget>("tabWidget")->setCurrentWidget(w<QWidget>(tab));
        w<QPushButton>("renderButtonGeneral")->click();
        return capture(panel->view());
    }
    QString head;
    std::unique_ptr<Picture> plain;
};

} // namespace

TEST_F(CtHeadTest, OpenRenderTurnSaveAndReadBack)
{
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Information).isEmpty());
    EXPECT_EQ(w<QLabel>("fileStatus")->text(), "headsq_64x64x93_3.2-3.2-1.5.dat loaded");
    const Ring head = headDisk(*plain);
    ASSERT_GT(head.outer, 50) << "no head in the picture";

    slider("xSlider")->setValue(90);
    render();
    EXPECT_EQ(renders(), 1);
    const Picture turned = capture(panel->view());
    EXPECT_GT(meanDifference(turned, *plain, head), 10.0);

    dialogs.queueItem(0);
    dialogs.queueSaveFileName(dir.path("head"));
    panel->saveImage();
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());
    vtkNew<vtkTIFFReader> reader;
    reader->SetFileName(dir.path("head.tif").toLocal8Bit().constData());
    reader->Update();
    const Picture saved = Picture(reader->GetOutput()).upsideDown();
    const Picture window = capture(panel->view());
    ASSERT_EQ(saved.width, window.width);
    ASSERT_EQ(saved.height, window.height);
    EXPECT_EQ(saved.rgb, window.rgb);
    EXPECT_LT(meanDifference(saved, turned, head), 0.5);
}

TEST_F(CtHeadTest, FocusContextKeepsTheFocusAndSilhouettesTheRest)
{
    const Ring head = headDisk(*plain);
    dialogs.queueColor(QColor(0, 0, 255));
    w<QPushButton>("contextColorButton")->click();
    box("FC_FC")->setChecked(true);
    const Picture fc = renderWith("TabPage");
    // The focus sphere (radius a quarter of the x dimension) around the
    // centre keeps its own colours; the rest shows blue silhouettes.
    const Ring focus {head.cx, head.cy, 0.0, 0.15 * head.outer};
    const Ring context {head.cx, head.cy, 0.6 * head.outer, 0.9 * head.outer};
    EXPECT_GT(meanWarmth(*plain, context), 0.0);
    EXPECT_LT(meanWarmth(fc, context), -20.0);
    // Context in front of the sphere tints it too, but far less.
    EXPECT_GT(meanWarmth(fc, focus), meanWarmth(fc, context) + 15.0);
    EXPECT_GT(meanLuminance(fc, focus), 20.0);
}

TEST_F(CtHeadTest, MagicLampRendersOnlySurfacesFacingTheLampNormally)
{
    const Ring head = headDisk(*plain);
    const Ring leftHalf {head.cx - 0.5 * head.outer, head.cy, 0.0, 0.4 * head.outer};
    const Ring rightHalf {head.cx + 0.5 * head.outer, head.cy, 0.0, 0.4 * head.outer};
    box("ML_ML")->setChecked(true);
    slider("ML_angleDiffSlider")->setValue(80); // a wide cone: about half the surfaces
    // The lamp from one side, then from the other: the side that keeps its
    // normal (warm) rendering changes with it.
    double leftMinusRight[2];
    const int uprightDial[2] = {90 + 180, -90 + 180};
    for (int i = 0; i < 2; ++i) {
        const int dial = uprightDial[i];
        whenModal([dial](QWidget* editor) {
            find<QDial>(*editor, "ML_uprightView")->setValue(dial);
            clickIn(editor, "ML_okayButton");
        });
        w<QPushButton>("ML_directionButton")->click();
        const Picture ml = renderWith("TabPage_3");
        EXPECT_NEAR(panel->view()->pipeline().getLampDirection()[0], i ? 1.0f : -1.0f, 1e-5);
        leftMinusRight[i] = meanWarmth(ml, leftHalf) - meanWarmth(ml, rightHalf);
    }
    // The lit side is the warmer one, and it follows the lamp.
    EXPECT_GT(leftMinusRight[0], 1.5);
    EXPECT_LT(leftMinusRight[1], -1.5);
}

TEST_F(CtHeadTest, DitheringShowsTheLattice)
{
    const Ring head = headDisk(*plain);
    box("Dith_Dithering")->setChecked(true);
    const Picture dithered = renderWith("TabPage_2");
    const Ring inside {head.cx, head.cy, 0.0, 0.8 * head.outer};
    EXPECT_GT(meanDifference(dithered, *plain, inside), 10.0);
    EXPECT_GT(edgeEnergy(dithered, inside), 1.3 * edgeEnergy(*plain, inside));
}

TEST_F(CtHeadTest, DepthOfFieldBlursAwayFromTheFocalPlane)
{
    const Ring head = headDisk(*plain);
    slider("lenseSlider")->setValue(500);
    slider("samplePointsSlider")->setValue(8);
    box("DOF_DOF")->setChecked(true);
    const Picture blurred = renderWith("tab_2");
    EXPECT_EQ(renders("Rendering Velmora"), 1);
    const Ring inside {head.cx, head.cy, 0.0, 0.9 * head.outer};
    EXPECT_LT(edgeEnergy(blurred, inside), 0.85 * edgeEnergy(*plain, inside));
}
