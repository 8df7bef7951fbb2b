// The panel keeps the key points of the last film of each kind: the next
// editor of that kind starts with them, a session keeps them for a fresh
// panel, and another volume starts without any.
#include "tests/panel/FilmFixture.h"

#include <QListWidget>

using namespace velmora::test;

namespace {

class KeptKeyPoints : public FilmFixture {
protected:
    // The lines of the editor's point list when it opens (then cancelled).
    template <class Launch>
    static QStringList editorLines(Launch launch)
    {
        QStringList lines;
        whenModal([&lines](QWidget* editor) {
            if (auto* list = find<QListWidget>(*editor, "pointBox"))
                for (int i = 0; i < list->count(); ++i)
                    lines << list->item(i)->text();
            clickIn(editor, "cancelButton");
        });
        launch();
        return lines;
    }

    QStringList focusContextEditor(viewWidgetImpl& shown)
    {
        return editorLines([&shown] { shown.FCAnimation(); });
    }
};

std::vector<FCAnimPoint> fcPoints()
{
    std::vector<FCAnimPoint> points(3);
    points[1].yRot = 20;
    points[1].frames = 3;
    points[2].yRot = 40;
    points[2].frames = 2;
    return points;
}

DOFKeys dofKeys()
{
    DOFKeys keys;
    keys.focalPoints = {{16, 12, 10}, {16, 12, 4}};
    keys.frames = 2;
    keys.samplePoints = 2;
    return keys;
}

TEST_F(KeptKeyPoints, TheNextEditorOfAKindStartsWithTheLastFilmsPoints)
{
    EXPECT_TRUE(focusContextEditor(*panel).isEmpty());
    runFilm(fcPoints(), "startAnimationButton", [this] { panel->FCAnimation(); });
    runFilm(dofKeys(), "startButton", [this] { panel->DOFAnimation(); });
    ASSERT_TRUE(messages(DialogCall::Warning).isEmpty());

    EXPECT_EQ(focusContextEditor(*panel), QStringList({"[3 frames]", "[2 frames]"}));
    EXPECT_EQ(editorLines([this] { panel->DOFAnimation(); }).size(), 2);
    EXPECT_TRUE(editorLines([this] { panel->DithAnimation(); }).isEmpty());
}

TEST_F(KeptKeyPoints, SessionsKeepThemAndAnotherVolumeStartsWithout)
{
    runFilm(fcPoints(), "startAnimationButton", [this] { panel->FCAnimation(); });
    dialogs.queueSaveFileName(dir.path("view.vsession"));
    panel->saveSession();
    EXPECT_TRUE(readText(dir.path("view.vsession")).contains("\nkey-points FocusContext 3\n"));

    viewWidgetImpl fresh(nullptr, "viewWidget");
    fresh.resize(1000, 760);
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    ASSERT_TRUE(fresh.openSession(dir.path("view.vsession")));
    EXPECT_EQ(focusContextEditor(fresh), QStringList({"[3 frames]", "[2 frames]"}));

    ASSERT_TRUE(fresh.openVolume(volume));
    EXPECT_TRUE(focusContextEditor(fresh).isEmpty());
}

} // namespace
