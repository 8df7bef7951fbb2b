// The panel with a window that answers: what the mouse makes the sliders and
// boxes show, and Render then draws what the same slider values set by hand
// draw; a film cancelled from the panel keeps its frames, says so in its log
// and leaves the panel, view and kernel as a finished film does; film
// folders are looked for beside the volume, then in the last film's folder.
#include "animation/keys/KeyPointFileWriter.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "tests/panel/PanelTestSupport.h"

#include <QDir>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QWheelEvent>

#include <vector>

using namespace velmora::test;

namespace {

// Reads the mapper's last composited image rather than the window, so only what the ray caster
// produced is compared, whatever else the window draws.
std::vector<unsigned char> lastPicture(VTKBox* view)
{
    int size[2] = {0, 0};
    VolumeRayCastMapper* mapper = view->pipeline().getMapper();
    mapper->GetLastImageSize(size);
    const unsigned char* rgb = mapper->GetLastCompositedImage();
    // The length is 3 bytes per pixel times the last image size, so a 200 by 150 composite gives
    // 90000 bytes; a null image gives an empty vector, and two empty results compare equal.
    return rgb ? std::vector<unsigned char>(rgb, rgb + 3 * size[0] * size[1])
               : std::vector<unsigned char>();
}

void mouse(VTKBox* view, QEvent::Type type, QPoint at)
{
    // The held-buttons argument is NoButton on release because the button is no longer down; press
    // and move report the left button held, which makes the move a drag.
    QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers synchronously, so the view has handled the event when mouse returns and
    // the caller can check the pose and sliders right away.
    QCoreApplication::sendEvent(view, &event);
}

class WindowAnswers : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        volume = writePhantom(dir, 40, 32, 28);
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs without
        // the volume open.
        ASSERT_TRUE(open(volume));
    }

    // Joins the four slider positions and then the four value box texts with spaces, giving one
    // string that changes if any of the eight controls changes.
    QString sliderValues()
    {
        QStringList values;
        for (const char* name : {"xSlider", "ySlider", "zSlider", "zoomSlider"})
            values << QString::number(slider(name)->value());
        for (const char* name : {"xRotLabel", "yRotLabel", "zRotLabel", "zoomLabel"})
            values << field(name)->text();
        return values.join(' ');
    }

    QString volume;
};

TEST_F(WindowAnswers, SlidersFollowTheMouseAndRenderDrawsWhatTheSameSlidersSetByHandDraw)
{
    VTKBox* view = panel->view();
    mouse(view, QEvent::MouseButtonPress, QPoint(100, 200));
    mouse(view, QEvent::MouseMove, QPoint(180, 150));
    mouse(view, QEvent::MouseButtonRelease, QPoint(220, 140));
    // An angle delta of 240 is two notches of 120 each, as Qt counts a notch; the pixel delta
    // stays null so only the angle counts.
    QWheelEvent wheel(QPointF(200, 200), view->mapToGlobal(QPoint(200, 200)), QPoint(),
                      QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);

    const Pose& pose = view->pipeline().pose();
    // Without a turn about y the comparison with the second panel would pass with both panels
    // untouched.
    EXPECT_NE(pose.rotation[1], 0.0);
    EXPECT_EQ(slider("xSlider")->value(), pose.rotation[0]);
    EXPECT_EQ(slider("ySlider")->value(), pose.rotation[1]);
    EXPECT_EQ(slider("zSlider")->value(), pose.rotation[2]);
    // The zoom slider holds the zoom times 100, rounded: a zoom of 1.25 shows as 125.
    EXPECT_EQ(slider("zoomSlider")->value(), qRound(pose.zoom * 100));
    // int() truncates, so a rotation of 30.7 shows as "30" followed by the degree sign.
    EXPECT_EQ(field("yRotLabel")->text(), QString::number(int(pose.rotation[1])) + QChar(0xB0));
    render();
    const std::vector<unsigned char> byMouse = lastPicture(view);
    const QString values = sliderValues();

    // Another panel, the same volume, the sliders moved by hand.
    viewWidgetImpl byHand(nullptr, "byHand");
    byHand.resize(panel->size());
    byHand.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&byHand));
    dialogs.queueOpenFileName(volume);
    byHand.openFile();
    // Only the slider positions are copied; the second panel's value boxes follow from them.
    for (const char* name : {"xSlider", "ySlider", "zSlider", "zoomSlider"})
        find<QSlider>(byHand, name)->setValue(slider(name)->value());
    find<QPushButton>(byHand, "renderButtonGeneral")->click();
    EXPECT_EQ(byHand.view()->pipeline().pose(), view->pipeline().pose());
    EXPECT_EQ(lastPicture(byHand.view()), byMouse);
    EXPECT_EQ(sliderValues(), values) << "Render changed no control";
}

// Releasing the mouse draws the picture Render draws: with depth of field
// ticked its average (ring or random views as the box says), else the plain
// picture.
TEST_F(WindowAnswers, ReleasingADragDrawsThePictureRenderDraws)
{
    struct Case {
        const char* name;
        bool depthOfField;
        bool random;
        int casts; // per picture, 2 sample points
    };
    slider("lenseSlider")->setValue(40);
    slider("samplePointsSlider")->setValue(2);
    VTKBox* view = panel->view();
    VolumeRayCastMapper* mapper = view->pipeline().getMapper();
    std::vector<unsigned char> plain;
    // Plain comes first, so plain holds the undistorted picture before the depth-of-field cases
    // compare against it.
    for (const Case c : {Case {"plain", false, false, 1}, Case {"ring", true, false, 3},
                         Case {"random views", true, true, 2}}) {
        SCOPED_TRACE(c.name);
        box("DOF_DOF")->setChecked(c.depthOfField);
        box("randomSamplePoints")->setChecked(c.random);
        mouse(view, QEvent::MouseButtonPress, QPoint(100, 200));
        mouse(view, QEvent::MouseMove, QPoint(140, 180));
        // The count is taken after the press and move, so only the casts caused by the release are
        // counted.
        int casts = mapper->GetNumberOfCasts();
        mouse(view, QEvent::MouseButtonRelease, QPoint(160, 170));
        EXPECT_EQ(mapper->GetNumberOfCasts() - casts, c.casts);
        const std::vector<unsigned char> released = lastPicture(view);
        // The release has finished its work by the time sendEvent returns; nothing is left
        // running.
        EXPECT_FALSE(view->isWorking());

        casts = mapper->GetNumberOfCasts();
        render();
        // Render casts as many times as the release did, so the two draw the same kind of picture.
        EXPECT_EQ(mapper->GetNumberOfCasts() - casts, c.casts);
        EXPECT_EQ(lastPicture(view), released);
        if (!c.depthOfField)
            plain = released;
        else
            EXPECT_NE(released, plain) << "the lens blurs the picture";
        // Back where the case started, so every case turns the same way.
        for (const char* name : {"xSlider", "ySlider", "zSlider"})
            slider(name)->setValue(0);
        // Slider changes reach the pose only at a render, so without this the next case would
        // start turned.
        render();
    }
}

class FilmWork : public WindowAnswers {
protected:
    // Runs an F+C film of `frames` frames into `folder`, clicking Cancel
    // once `cancelAfter` frames are done (0: never).
    void runFilm(const QString& folder, int frames, int cancelAfter)
    {
        // Two key points with the same focus region; the second turns 40 degrees about y and
        // carries the frame count.
        std::vector<FCAnimPoint> points(2);
        points[0].region.center[0] = 20;
        points[0].region.radius = 8;
        points[1] = points[0];
        points[1].yRot = 40;
        points[1].frames = frames;
        // ASSERT in a void helper only returns from it; the calling test still goes on.
        ASSERT_TRUE(KeyPointFileWriter(dir.path("keys.vkp")).write(points));
        dialogs.queueOpenFileName(dir.path("keys.vkp"));
        // The handler runs on the next modal dialog, the key point editor: it loads the queued
        // file and starts the film, which closes the editor's part of the work.
        whenModal([](QWidget* editor) {
            clickIn(editor, "loadPointsButton");
            clickIn(editor, "startAnimationButton");
        });
        // The folder must exist before the directory dialog's queued answer names it.
        QDir().mkpath(folder);
        dialogs.queueDirectory(folder);
        QMetaObject::Connection cancel;
        // The connection is made only when cancelling, and its context object is the panel, so it
        // ends with the panel too.
        if (cancelAfter > 0)
            cancel = QObject::connect(panel->view(), &VTKBox::setRenderProgress, panel.get(),
                                      [this, cancelAfter](int done, int) {
                                          // Cancel is clicked from inside the progress report for
                                          // the cancelAfter-th frame, while the film is still
                                          // running.
                                          if (done == cancelAfter)
                                              w<QPushButton>("cancelButton")->click();
                                      });
        panel->FCAnimation();
        // Disconnecting keeps a later runFilm in the same test from being cancelled by this
        // lambda; disconnecting a default Connection does nothing.
        QObject::disconnect(cancel);
    }

    QStringList frames(const QString& folder)
    {
        // Names only, not paths; counts the frames a film wrote.
        return QDir(folder).entryList({"*.jpg"}, QDir::Files);
    }

    // What the panel, the view and the kernel hold.
    QString state()
    {
        // Each placeholder is filled in order by the chained arg calls; the string lets one
        // comparison cover pose, controls, the kernel's Focus+Context flag and the busy
        // indicators.
        const Pose& pose = panel->view()->pipeline().pose();
        return QStringLiteral("pose %1 %2 %3 zoom %4 | sliders %5 | fc %6 | column %7 cancel %8 "
                              "progress %9")
            .arg(pose.rotation[0])
            .arg(pose.rotation[1])
            .arg(pose.rotation[2])
            .arg(pose.zoom)
            .arg(sliderValues())
            .arg(kernel()->GetFocusContext())
            .arg(w<QScrollArea>("settingsScroll")->isEnabled())
            .arg(w<QPushButton>("cancelButton")->isEnabled())
            .arg(w<QProgressBar>("renderProgress")->isVisible());
    }
};

TEST_F(FilmWork, ACancelledFilmKeepsItsFramesSaysSoAndLeavesAllAsAFinishedFilmDoes)
{
    runFilm(dir.path("finished"), 3, 0);
    // The finished film is the reference: its state is what a cancelled one must match.
    ASSERT_EQ(frames(dir.path("finished")).size(), 3);
    const QString afterFinished = state();
    const MethodSettings methodsAfterFinished = panel->view()->pipeline().methods();

    runFilm(dir.path("cancelled"), 50, 3);
    const QStringList written = frames(dir.path("cancelled"));
    // Cancel comes at the third progress report; the frame in progress may still be written, so
    // three to five frames are accepted.
    EXPECT_GE(written.size(), 3);
    EXPECT_LT(written.size(), 6) << "stops after the current frame";
    const QByteArray log = readText(dir.path("cancelled/animationSteps.txt"));
    // The log must quote the number of frames actually on disk, not the number at which Cancel was
    // clicked.
    EXPECT_TRUE(log.contains(QStringLiteral("The film was cancelled after %1 of 50 frames.")
                                 .arg(written.size())
                                 .toUtf8()))
        << log.right(200).toStdString();
    EXPECT_EQ(state(), afterFinished);
    EXPECT_EQ(panel->view()->pipeline().methods(), methodsAfterFinished);
    EXPECT_TRUE(messages(DialogCall::Warning).isEmpty());
}

TEST_F(FilmWork, FilmFoldersAreLookedForBesideTheVolumeThenInTheLastFilmsFolder)
{
    runFilm(dir.path("first"), 2, 0);
    runFilm(dir.path("second"), 2, 0);
    const QVector<DialogCall> asked = dialogs.callsOf(DialogCall::Directory);
    ASSERT_EQ(asked.size(), 2);
    // canonicalPath resolves links, so a temporary folder reached through a link still compares
    // equal.
    EXPECT_EQ(QDir(asked[0].startPath).canonicalPath(),
              QFileInfo(volume).absoluteDir().canonicalPath());
    // The second film's dialog starts in the folder chosen for the first film.
    EXPECT_EQ(QDir(asked[1].startPath).canonicalPath(), QDir(dir.path("first")).canonicalPath());
}

} // namespace
