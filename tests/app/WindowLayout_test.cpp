// The main window fits a laptop and a large screen, at the default font size
// and at twice the scale: every tab title shows whole without scroll arrows,
// no label or button is cut, no two controls of the settings column
// overlap, and the status line with its progress bar and Cancel button is on
// screen, its labels shortened with an ellipsis where a text is too long.
// The scale-2 case runs this same program again with QT_SCALE_FACTOR=2 (the
// scale is fixed when the application starts).
#include "app/velmoraMainWindow.h"
#include "panel/ElidingLabel.h"
#include "panel/viewWidgetImpl.h"

#include "tests/support/TestFixtures.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Window sizes: a 1600 x 1200 screen and a 1366 x 768 laptop, less the
// window manager's title bar and a desktop panel.
struct ScreenCase {
    const char* name;
    QSize window;
};
const ScreenCase screens[] = {{"1600x1200", {1600, 1150}}, {"1366x768", {1366, 700}}};

// Widgets the user sees and reads: their text or content must fit.
bool isLeaf(const QWidget* widget)
{
    return !qobject_cast<const QGroupBox*>(widget) && !qobject_cast<const QTabWidget*>(widget)
        && !qobject_cast<const QScrollArea*>(widget)
        && widget->objectName() != "qt_scrollarea_viewport"
        && widget->metaObject()->className() != QByteArray("QWidget")
        && widget->metaObject()->className() != QByteArray("QStackedWidget")
        && !qobject_cast<const QTabBar*>(widget) && !qobject_cast<const QToolButton*>(widget);
}

QRect rectIn(const QWidget* widget, const QWidget* frame)
{
    return QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size());
}

QString describe(const QWidget* widget)
{
    return QStringLiteral("%1 \"%2\"").arg(widget->metaObject()->className(), widget->objectName());
}

class WindowLayout : public ::testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override
    {
        window = std::make_unique<velmoraMainWindow>();
        window->resize(GetParam().window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        velmora::test::processEvents();
    }

    template <typename T>
    T* find(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    std::unique_ptr<velmoraMainWindow> window;
};

TEST_P(WindowLayout, EveryTabTitleShowsWholeWithoutScrollArrows)
{
    auto* tabs = find<QTabWidget>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    QTabBar* bar = tabs->tabBar();
    auto* scroll = find<QScrollArea>("settingsScroll");
    ASSERT_NE(scroll, nullptr);
    const QRect visibleBar =
        rectIn(bar, scroll->viewport()).intersected(scroll->viewport()->rect());
    for (int i = 0; i < tabs->count(); ++i) {
        const QRect title = bar->tabRect(i);
        EXPECT_TRUE(bar->rect().contains(title)) << tabs->tabText(i).toStdString();
        EXPECT_TRUE(
            visibleBar.contains(title.translated(rectIn(bar, scroll->viewport()).topLeft())))
            << tabs->tabText(i).toStdString() << " lies outside the visible column";
        EXPECT_GE(title.width(), bar->fontMetrics().horizontalAdvance(tabs->tabText(i)))
            << tabs->tabText(i).toStdString();
    }
    for (const QToolButton* arrow : bar->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible()) << "a scroll arrow shows";
}

TEST_P(WindowLayout, ColumnControlsNeitherOverlapNorClip)
{
    auto* tabs = find<QTabWidget>("tabWidget");
    ASSERT_NE(tabs, nullptr);
    for (int page = 0; page < tabs->count(); ++page) {
        tabs->setCurrentIndex(page);
        velmora::test::processEvents(20);
        QWidget* current = tabs->currentWidget();
        QList<QWidget*> leaves;
        for (QWidget* widget : current->findChildren<QWidget*>())
            if (widget->isVisible() && isLeaf(widget))
                leaves << widget;
        ASSERT_FALSE(leaves.isEmpty());
        const std::string tab = tabs->tabText(page).toStdString();
        for (int i = 0; i < leaves.size(); ++i) {
            const QRect a = rectIn(leaves[i], current);
            EXPECT_TRUE(current->rect().contains(a))
                << tab << ": " << describe(leaves[i]).toStdString() << " leaves its page";
            for (int j = i + 1; j < leaves.size(); ++j) {
                if (leaves[i]->isAncestorOf(leaves[j]) || leaves[j]->isAncestorOf(leaves[i]))
                    continue;
                EXPECT_FALSE(a.intersects(rectIn(leaves[j], current)))
                    << tab << ": " << describe(leaves[i]).toStdString() << " overlaps "
                    << describe(leaves[j]).toStdString();
            }
            // Text that does not fit is cut: a label, check box or button
            // at least as wide as its text needs.
            const QWidget* leaf = leaves[i];
            if (qobject_cast<const QLabel*>(leaf) || qobject_cast<const QAbstractButton*>(leaf)) {
                EXPECT_GE(leaf->width(), leaf->minimumSizeHint().width())
                    << tab << ": " << describe(leaf).toStdString() << " is cut";
            }
        }
    }
}

TEST_P(WindowLayout, StatusLineWithProgressAndCancelIsOnScreen)
{
    auto* status = find<QGroupBox>("groupBox5");
    auto* progress = find<QProgressBar>("renderProgress");
    auto* cancel = find<QPushButton>("cancelButton");
    ASSERT_TRUE(status && progress && cancel);
    progress->show(); // as during a film
    velmora::test::processEvents(20);
    const QRect inWindow = window->rect();
    for (QWidget* widget :
         {static_cast<QWidget*>(status), static_cast<QWidget*>(progress),
          static_cast<QWidget*>(cancel), static_cast<QWidget*>(find<QWidget>("renderStatus")),
          static_cast<QWidget*>(find<QWidget>("VTKview"))}) {
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(inWindow.contains(rectIn(widget, window.get())))
            << describe(widget).toStdString() << " is off the window";
        EXPECT_GT(widget->width(), 0);
    }
    EXPECT_TRUE(rectIn(status, window.get()).contains(rectIn(progress, window.get())));
    EXPECT_TRUE(rectIn(status, window.get()).contains(rectIn(cancel, window.get())));
    EXPECT_FALSE(rectIn(progress, window.get()).intersects(rectIn(cancel, window.get())));
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_FALSE(cancel->isEnabled()) << "enabled only while work runs";

    // A long file name and a status text share the row with the progress
    // bar and Cancel: each label shows what fits, shortened with an
    // ellipsis and whole in its tooltip, and nothing is pushed off the row.
    auto* panel = window->findChild<viewWidgetImpl*>();
    auto* file = find<ElidingLabel>("fileStatus");
    auto* render = find<ElidingLabel>("renderStatus");
    ASSERT_TRUE(panel && file && render);
    const QString longName =
        QStringLiteral("chest_ct_of_the_second_follow_up_visit_reconstructed_with_the_soft_tissue_"
                       "kernel_256x256x133.raw loaded");
    panel->setFileStatus(longName);
    panel->setRenderStatus(QStringLiteral("Rendering Image"));
    velmora::test::processEvents(20);
    const QList<QWidget*> row = {file, render, progress, cancel};
    for (int i = 0; i < row.size(); ++i) {
        EXPECT_TRUE(rectIn(status, window.get()).contains(rectIn(row[i], window.get())))
            << describe(row[i]).toStdString() << " leaves the status line";
        for (int j = i + 1; j < row.size(); ++j)
            EXPECT_FALSE(rectIn(row[i], window.get()).intersects(rectIn(row[j], window.get())))
                << describe(row[i]).toStdString() << " overlaps " << describe(row[j]).toStdString();
    }
    for (ElidingLabel* label : {file, render}) {
        const QString shown = label->shownText();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width())
            << describe(label).toStdString() << " is cut";
        EXPECT_FALSE(shown.isEmpty()) << describe(label).toStdString() << " shows nothing";
    }
    EXPECT_EQ(file->text(), longName) << "readers get the whole text";
    ASSERT_TRUE(file->isElided()) << "the name is wider than any status line";
    EXPECT_TRUE(file->shownText().contains(QChar(0x2026))) << file->shownText().toStdString();
    EXPECT_TRUE(file->shownText().endsWith("loaded")) << file->shownText().toStdString();
    EXPECT_EQ(file->toolTip(), longName);
    EXPECT_FALSE(render->isElided()) << "a short status shows whole";
    EXPECT_TRUE(render->toolTip().isEmpty());
}

TEST_P(WindowLayout, WindowFitsALaptopScreen)
{
    EXPECT_LE(window->minimumWidth(), 1024);
    EXPECT_LE(window->minimumHeight(), 700);
    EXPECT_LE(window->minimumSizeHint().width(), 1024);
}

INSTANTIATE_TEST_SUITE_P(Screens, WindowLayout, ::testing::ValuesIn(screens), [](const auto& info) {
    return std::string(info.param.name).replace(4, 1, "_");
});

// The same checks with every size doubled, on a screen of half the logical size.
TEST(WindowLayoutAtScaleTwo, AllChecksPass)
{
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        GTEST_SKIP() << "this run is the scaled one";
    // 1600 x 1200 pixels are 800 x 600 at scale 2: the laptop case is the one
    // that fits that screen.
    QString output;
    EXPECT_TRUE(velmora::test::runAgainWith(
        "QT_SCALE_FACTOR", "2", {"--gtest_filter=Screens/WindowLayout.*/1366_768"}, &output))
        << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 4 tests")) << output.toStdString();
}

} // namespace
