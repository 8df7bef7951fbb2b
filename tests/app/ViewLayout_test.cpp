// The View menu's layouts: "3D only" is today's window; "3D and slices" puts
// the three slice views of the open volume beside the 3D view, and going
// back gives the 3D view its size again.
#include "app/velmoraMainWindow.h"
#include "panel/viewWidgetImpl.h"
#include "render/view/VTKBox.h"
#include "scene/model/Scene.h"
#include "slices/view/SliceView.h"
#include "slices/view/SliceViews.h"

#include "tests/panel/PanelTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

using namespace velmora::test;

namespace {

class ViewLayoutTest : public ::testing::Test {
protected:
    // Shown at 1400 x 900 and waited on until exposed, so layouts give widgets real sizes before
    // any geometry is compared.
    void SetUp() override
    {
        window = std::make_unique<velmoraMainWindow>();
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        processEvents();
    }

    // Finds the View menu by object name, then the action among its direct children. It returns
    // null when either is missing, so the test's ASSERT fails rather than crashing.
    QAction* action(const char* name) const
    {
        auto* menu = window->findChild<QMenu*>(QStringLiteral("viewMenu"));
        return menu ? menu->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly)
                    : nullptr;
    }

    // The 3D view widget's size, compared across layout switches.
    QSize viewSize() const { return window->panel()->view()->size(); }

    ScratchDir dir;
    ScriptedDialogService dialogs;
    std::unique_ptr<velmoraMainWindow> window;
};

TEST_F(ViewLayoutTest, ViewMenuSwitchesBetweenTheLayouts)
{
    auto* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList menus;
    for (QAction* a : bar->actions())
        menus << a->text();
    EXPECT_TRUE(menus.contains(QStringLiteral("&View"))) << menus.join(",").toStdString();
    QAction* only = action("threeDOnly");
    QAction* slices = action("threeDAndSlices");
    ASSERT_TRUE(only && slices);
    EXPECT_EQ(only->text(), QStringLiteral("3D only"));
    EXPECT_EQ(slices->text(), QStringLiteral("3D and slices"));
    // "3D only" is the default: the slice views and the orientation marker are hidden.
    EXPECT_TRUE(only->isChecked());
    EXPECT_FALSE(window->sliceViews()->isVisible());
    EXPECT_FALSE(window->panel()
                     ->view()
                     ->findChild<QWidget*>(QStringLiteral("orientationMarker"))
                     ->isVisible());

    const QString volume = writePhantom(dir, 48, 40, 32, 16, 2.0);
    ASSERT_TRUE(window->panel()->openVolume(volume));
    processEvents();
    // The 3D view's size with no slice views, used to check that it shrinks and is restored
    // exactly.
    const QSize alone = viewSize();

    slices->trigger();
    processEvents();
    EXPECT_TRUE(slices->isChecked());
    EXPECT_FALSE(only->isChecked());
    // The checked action and the slice views' settings must agree on the layout.
    EXPECT_EQ(window->sliceViews()->settings().layout, ViewLayout::ThreeDAndSlices);
    EXPECT_TRUE(window->sliceViews()->isVisible());
    EXPECT_LT(viewSize().width(), alone.width());
    auto* marker =
        window->panel()->view()->findChild<QWidget*>(QStringLiteral("orientationMarker"));
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->isVisible());
    // In the 3D view's bottom left corner, whatever size the layout gave it.
    EXPECT_EQ(marker->geometry().bottom(), viewSize().height() - 1 - 6);
    EXPECT_EQ(marker->geometry().left(), 6);
    // The open volume's slices, at its proportions (z at twice the spacing).
    SliceView* coronal = window->sliceViews()->view(SliceOrientation::Coronal);
    // The coronal picture is 48 wide (x) by 32 slices times 2 = 64 tall, and its index 20 is half
    // of the 40 rows along y.
    EXPECT_EQ(coronal->picture().size(), QSize(48, 64));
    EXPECT_EQ(coronal->sliceIndex(), 20);
    // Both rectangles are mapped into window coordinates, since the two widgets have different
    // parents; left >= right means the slice views lie wholly to the right.
    const QRect slicesPlace(window->sliceViews()->mapTo(window.get(), QPoint()),
                            window->sliceViews()->size());
    const QRect viewPlace(window->panel()->view()->mapTo(window.get(), QPoint()), viewSize());
    EXPECT_GE(slicesPlace.left(), viewPlace.right()) << "beside the 3D view, to its right";

    // The crosshair as the F+C focus centre, the radius kept.
    const float radius = window->panel()->scene().methods.focusContext.region.radius;
    QTest::mouseClick(window->sliceViews()->view(SliceOrientation::Axial), Qt::LeftButton,
                      Qt::NoModifier, QPoint(3, 3)); // the top left corner: x 0, y 39
    auto* focus = window->sliceViews()->findChild<QPushButton*>(QStringLiteral("crosshairAsFocus"));
    ASSERT_NE(focus, nullptr);
    QTest::mouseClick(focus, Qt::LeftButton);
    const FocusRegion region = window->panel()->scene().methods.focusContext.region;
    EXPECT_EQ(region.center[0], 0.0f);
    EXPECT_EQ(region.center[1], 39.0f);
    // 16 is half of the 32 slices along z, the axial view's slice, as coronal's 20 is half of 40.
    EXPECT_EQ(region.center[2], 16.0f);
    EXPECT_EQ(region.radius, radius);

    only->trigger();
    processEvents();
    EXPECT_FALSE(window->sliceViews()->isVisible());
    EXPECT_FALSE(marker->isVisible());
    // Going back must restore the exact size, not only a larger one.
    EXPECT_EQ(viewSize(), alone);
}

} // namespace
