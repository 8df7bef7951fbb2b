// The panel during long work: the settings column is disabled, Cancel is
// enabled and stops the work, the progress bar counts the steps with the
// time left; all of it goes back when the work ends.
#include "panel/WorkIndicator.h"
#include "panel/viewWidgetImpl.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"

#include "tests/panel/PanelTestSupport.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

using namespace velmora::test;

namespace {

TEST(WorkIndicatorText, StepsDoneOfAllAndTheTimeLeft)
{
    EXPECT_EQ(WorkIndicator::progressText(0, 50, 0.0), "0 / 50");
    EXPECT_EQ(WorkIndicator::progressText(10, 50, 30.0), "10 / 50, about 2 min 0 s left");
    EXPECT_EQ(WorkIndicator::progressText(50, 50, 150.0), "50 / 50");
}

class WorkIndicatorTest : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_TRUE(open(writePhantom(dir, 40, 36, 30)));
        slider("samplePointsSlider")->setValue(8);
        slider("lenseSlider")->setValue(100);
    }

    // What the panel shows each time the view reports progress.
    void watch()
    {
        QObject::connect(panel->view(), &VTKBox::setRenderProgress, panel.get(), [this] {
            seen << QStringLiteral("column %1, cancel %2, progress %3")
                        .arg(w<QScrollArea>("settingsScroll")->isEnabled() ? "on" : "off")
                        .arg(w<QPushButton>("cancelButton")->isEnabled() ? "on" : "off")
                        .arg(w<QProgressBar>("renderProgress")->isVisible() ? "shown" : "hidden");
        });
    }

    QStringList seen;
};

TEST_F(WorkIndicatorTest, ColumnOffCancelOnAndProgressShownWhileADepthOfFieldRenderRuns)
{
    watch();
    panel->view()->renderDepthOfField(false);
    ASSERT_GE(seen.size(), 2);
    EXPECT_EQ(seen.first(), "column off, cancel on, progress shown");
    EXPECT_TRUE(w<QScrollArea>("settingsScroll")->isEnabled());
    EXPECT_FALSE(w<QPushButton>("cancelButton")->isEnabled());
    EXPECT_FALSE(w<QProgressBar>("renderProgress")->isVisible());
    EXPECT_TRUE(w<QPushButton>("renderButtonGeneral")->isEnabled()) << "enabled again";
}

TEST_F(WorkIndicatorTest, CancelClickedDuringTheRenderStopsIt)
{
    VolumeRayCastMapper* mapper = panel->view()->pipeline().getMapper();
    const int before = mapper->GetNumberOfCasts();
    QTimer::singleShot(0, panel.get(), [this] { w<QPushButton>("cancelButton")->click(); });
    panel->view()->renderDepthOfField(false);
    EXPECT_EQ(mapper->GetNumberOfCasts() - before, 2) << "the first pass and the one that draws";
}

TEST_F(WorkIndicatorTest, EscapeCancelsWhileWorkRuns)
{
    // Shortcuts reach the active window only.
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel.get()));
    VolumeRayCastMapper* mapper = panel->view()->pipeline().getMapper();
    const int before = mapper->GetNumberOfCasts();
    QTimer::singleShot(0, panel.get(), [this] { QTest::keyClick(panel.get(), Qt::Key_Escape); });
    panel->view()->renderDepthOfField(false);
    // Stopped after the pass that was running when Escape came, before the end.
    EXPECT_GE(mapper->GetNumberOfCasts() - before, 2);
    EXPECT_LT(mapper->GetNumberOfCasts() - before, 8 + 1);
}

} // namespace
