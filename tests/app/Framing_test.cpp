// The first picture fills the view it ends up in: a volume opened while the
// window still has a small portrait size is framed again when the window
// grows to a screen's size, and the window then shows what the command-line
// renderer draws at the view's size.
#include "app/velmoraMainWindow.h"
#include "panel/viewWidgetImpl.h"
#include "platform/ScriptedDialogService.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "volume/PhantomVolume.h"

#include "tests/tools/ToolRun.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

using namespace velmora::test;

namespace {

// Largest difference of any channel between the view's last picture
// (bottom-up rows) and an image file (top-down rows); 256 when the sizes differ.
int largestDifference(VolumeRayCastMapper* mapper, const QImage& file)
{
    int size[2] = {0, 0};
    mapper->GetLastImageSize(size);
    const unsigned char* rgb = mapper->GetLastCompositedImage();
    if (!rgb || file.width() != size[0] || file.height() != size[1])
        return 256;
    const QImage image = file.convertToFormat(QImage::Format_RGB888);
    int largest = 0;
    for (int y = 0; y < size[1]; ++y) {
        const uchar* row = image.constScanLine(size[1] - 1 - y);
        const unsigned char* cast = rgb + 3 * static_cast<size_t>(y) * size[0];
        for (int i = 0; i < 3 * size[0]; ++i)
            largest = std::max(largest, std::abs(int(row[i]) - int(cast[i])));
    }
    return largest;
}

TEST(Framing, AfterTheWindowGrowsItShowsWhatTheRendererDrawsAtTheViewsSize)
{
    ScratchDir scratch;
    QString error;
    const QString volume = PhantomVolume(96, 96, 50, 8).writeTo(scratch.path(QString()), &error);
    ASSERT_FALSE(volume.isEmpty()) << error.toStdString();

    ScriptedDialogService dialogs; // no companions: the same defaults as the renderer's
    velmoraMainWindow window;
    window.resize(window.minimumWidth(), 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(window.panel()->openVolume(volume));
    VTKBox* view = window.panel()->view();
    const QSize small = view->size();

    window.resize(1600, 1150); // as a window manager maximizes it
    processEvents(200); // no Render: the picture the resize itself drew
    ASSERT_GT(view->width(), small.width());

    const QString picture = scratch.path("renderer.png");
    const ToolRun run = runTool("velmora-render",
                                {"--size", QString::number(view->width()),
                                 QString::number(view->height()), "--output", picture, volume});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_LE(largestDifference(view->pipeline().getMapper(), QImage(picture)), 1);
}

} // namespace
