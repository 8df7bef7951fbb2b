// The four "Animation Settings" launches: the method's editor with the
// panel's state, the folder dialog, the film, and what the panel shows and
// restores. Key points come into the editors through "Load Points ...".
#include "animation/keys/KeyPointFileWriter.h"
#include "tests/panel/PanelTestSupport.h"
#include "tests/panel/ViewPicture.h"
#include "tests/render/view/FilmFolderMount.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>

#include <vtkVolume.h>

using namespace velmora::test;

namespace {

// Fixture with a 32 x 24 x 20 phantom open and an empty "film" folder to take the frames.
class FilmLaunch : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_TRUE(open(writePhantom(dir, 32, 24, 20)));
        QDir().mkpath(dir.path("film"));
    }

    // Answers the editor: loads the key points, then starts the film.
    void startFromEditor(const velmora::keys::KeyPoints& points, const char* startButton,
                         QString* editorName)
    {
        // The key points go to a file that is queued as the editor's "Load Points" answer. When
        // the editor opens modally, the handler records its name, loads the points and presses
        // `startButton`. The caller queues the folder answer and launches.
        ASSERT_TRUE(KeyPointFileWriter(dir.path("keys.vkp")).write(points));
        dialogs.queueOpenFileName(dir.path("keys.vkp"));
        whenModal([=](QWidget* editor) {
            *editorName = editor->objectName();
            clickIn(editor, "loadPointsButton");
            clickIn(editor, startButton);
        });
    }

    // File names only, in QDir's default name order, which is the order the tests expect.
    QStringList filmFiles() { return QDir(dir.path("film")).entryList(QDir::Files); }

    // (visible, value, maximum) of the progress bar at each progress signal.
    void watchProgress()
    {
        auto* bar = panel->findChild<QProgressBar*>(QStringLiteral("renderProgress"));
        ASSERT_NE(bar, nullptr);
        // Records the bar's state each time progress is signalled. The F+C film gives "shown 0/3",
        // one entry per frame, then "hidden 3/3".
        QObject::connect(panel->view(), &VTKBox::setRenderProgress, panel.get(), [this, bar] {
            progress << QStringLiteral("%1 %2/%3")
                            .arg(bar->isVisible() ? "shown" : "hidden")
                            .arg(bar->value())
                            .arg(bar->maximum());
        });
    }

    // What the view shows after each frame the film writes.
    void captureFrames()
    {
        QObject::connect(panel->view(), &VTKBox::setRenderProgress, panel.get(),
                         [this](int done, int total) {
                             // Skips the 0-of-n start signal, so one picture is kept per written
                             // frame: two for a film whose last point has 2 frames.
                             if (done > 0 && total > 0)
                                 frames.push_back(ViewPicture::of(panel->view()));
                         });
    }

    // Everything the kernel holds of the four methods, and the picture.
    struct KernelAndPicture {
        FocusRegion region;
        FocusContextCoefficients coefficients;
        bool focusContext;
        MagicLampParameters lamp;
        DitheringParameters dithering;
        ViewPicture picture;
    };
    // Renders the panel's current state, then reads back all four methods' kernel values together
    // with the picture that results.
    KernelAndPicture renderNow()
    {
        render();
        return {kernel()->GetFocusRegion(),         kernel()->GetFocusContextCoefficients(),
                kernel()->GetFocusContext(),        kernel()->GetMagicLampParameters(),
                kernel()->GetDitheringParameters(), ViewPicture::of(panel->view())};
    }

    QStringList progress;
    std::vector<ViewPicture> frames;
};

// Two points with the same focus region, centred at x 16 with radius 6. The second turns 30
// degrees about y over 3 frames, giving pic0000 to pic0002.
std::vector<FCAnimPoint> fcPoints()
{
    std::vector<FCAnimPoint> points(2);
    points[0].region.center[0] = 16;
    points[0].region.radius = 6;
    points[1] = points[0];
    points[1].yRot = 30;
    points[1].frames = 3;
    return points;
}

} // namespace

TEST_F(FilmLaunch, FCFilmIsWrittenIntoTheChosenFolderAndTheMethodIsOffAgain)
{
    ASSERT_FALSE(kernel()->GetFocusContext());
    watchProgress();
    // Recorded so the test can show the film turns the volume and puts it back.
    const double yBefore = panel->view()->pipeline().getVolume()->GetOrientation()[1];
    QString editorName;
    startFromEditor(fcPoints(), "startAnimationButton", &editorName);
    dialogs.queueDirectory(dir.path("film"));
    panel->FCAnimation();

    EXPECT_EQ(editorName, QStringLiteral("Renderer - FC Animation Editor"));
    const QVector<DialogCall> folders = dialogs.callsOf(DialogCall::Directory);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0].caption, QStringLiteral("Choose a directory"));
    // The first film folder is looked for beside the volume.
    EXPECT_EQ(QDir(folders[0].startPath).canonicalPath(),
              QDir(dir.path(QString())).canonicalPath());
    EXPECT_EQ(folders[0].objectName, QStringLiteral("get existing directory"));
    EXPECT_EQ(filmFiles(),
              QStringList({"animationSteps.txt", "pic0000.jpg", "pic0001.jpg", "pic0002.jpg"}));
    EXPECT_FALSE(kernel()->GetFocusContext());
    EXPECT_NEAR(panel->view()->pipeline().getVolume()->GetOrientation()[1], yBefore, 1e-9);
    EXPECT_TRUE(w<QLabel>("renderStatus")->text().isEmpty());
    EXPECT_EQ(progress,
              QStringList({"shown 0/3", "shown 1/3", "shown 2/3", "shown 3/3", "hidden 3/3"}));
    EXPECT_TRUE(messages(DialogCall::Warning).isEmpty());
}

// Cancelling the editor skips the folder dialog. Cancelling the folder dialog writes and renders
// nothing.
TEST_F(FilmLaunch, CancellingTheEditorOrTheFolderRendersNothing)
{
    whenModal([](QWidget* editor) { clickIn(editor, "cancelButton"); });
    panel->FCAnimation();
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Directory).isEmpty());

    QString editorName;
    startFromEditor(fcPoints(), "startAnimationButton", &editorName);
    // Clears the count, so the zero below covers only the cancelled launch.
    renders();
    panel->FCAnimation(); // no folder queued: the dialog is cancelled
    EXPECT_EQ(dialogs.callsOf(DialogCall::Directory).size(), 1);
    EXPECT_TRUE(filmFiles().isEmpty());
    EXPECT_EQ(renders("Rendering F+C Animation"), 0);
}

// A read-only tmpfs folder. The test skips where it cannot be mounted.
TEST_F(FilmLaunch, AFolderThatCannotTakeTheFilmIsNamedInAWarning)
{
    TmpfsMount readOnly(dir.path("readonly"), QStringLiteral("ro,size=64k"));
    VELMORA_SKIP_UNLESS_MOUNTED(readOnly);
    // The lamp is switched off beforehand, so finding it still off shows the refused film left it
    // so.
    kernel()->MagicLampOff();
    std::vector<MLAnimPoint> points(2);
    points[1].zRot = 45;
    points[1].frames = 4;
    QString editorName;
    startFromEditor(points, "startAnimationButton", &editorName);
    dialogs.queueDirectory(dir.path("readonly"));
    panel->MLAnimation();
    EXPECT_EQ(editorName, QStringLiteral("Renderer - Magic Lamp Animation Editor"));
    const QStringList warnings = messages(DialogCall::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("Velmora - Renderer: "));
    EXPECT_TRUE(warnings[0].contains(dir.path("readonly"))) << warnings[0].toStdString();
    EXPECT_TRUE(QDir(dir.path("readonly")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(kernel()->GetMagicLamp());
}

TEST_F(FilmLaunch, AfterADitheringFilmThePanelsDitheringIsBack)
{
    box("Dith_second_row")->setChecked(true);
    // The slot is called by hand besides ticking the box.
    panel->DithSecondRowClicked(true);
    box("Dith_second_row_structure")->setChecked(true);
    box("Dith_Dithering")->setChecked(true);
    render();
    const DitheringParameters before = kernel()->GetDitheringParameters();
    // The lattice bytes are copied before the film, to be compared with the mask the kernel holds
    // after it.
    const unsigned char* beforeMask = kernel()->GetDitheringMask()->data();
    const std::vector<unsigned char> beforeBytes(
        beforeMask, beforeMask + kernel()->GetDitheringMask()->voxelCount());
    std::vector<DithAnimPoint> points(2);
    points[0].dithering.distance = 0.5f;
    points[1] = points[0];
    points[1].dithering.size = 0.4f;
    points[1].frames = 2;
    QString editorName;
    startFromEditor(points, "startAnimationButton", &editorName);
    dialogs.queueDirectory(dir.path("film"));
    renders();
    panel->DithAnimation();
    EXPECT_EQ(editorName, QStringLiteral("Renderer - Dithering Animation Editor"));
    // The steps file plus two pictures.
    EXPECT_EQ(filmFiles().size(), 3);
    // The panel's dithering, switches and lattice, is back in the kernel.
    EXPECT_EQ(kernel()->GetDitheringParameters(), before);
    EXPECT_TRUE(kernel()->GetDitheringParameters().secondRowStructure);
    const DitheringMask* mask = kernel()->GetDitheringMask();
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(std::equal(beforeBytes.begin(), beforeBytes.end(), mask->data()));
}

TEST_F(FilmLaunch, DepthOfFieldFilmFollowsTheFocalPathAndPutsTheFocalPointBack)
{
    const std::array<double, 3> before = panel->view()->getFocalPoint();
    DOFKeys keys;
    keys.focalPoints = {{16, 12, 10}, {16, 12, 4}};
    keys.frames = 3;
    keys.samplePoints = 2;
    keys.endThickness = 4;
    QString editorName;
    startFromEditor(keys, "startButton", &editorName);
    dialogs.queueDirectory(dir.path("film"));
    panel->DOFAnimation();
    EXPECT_EQ(editorName, QStringLiteral("Renderer - Animation Editor"));
    // Depth-of-field pictures have three-digit numbers, unlike the four-digit names of the other
    // films.
    EXPECT_EQ(filmFiles(),
              QStringList({"animationSteps.txt", "pic000.jpg", "pic001.jpg", "pic002.jpg"}));
    const std::array<double, 3> after = panel->view()->getFocalPoint();
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_DOUBLE_EQ(after[axis], before[axis]);
}

// The panel's Dithering box is off and never rendered: the film still shows
// the lattice on every frame, and the panel's plain picture comes back.
TEST_F(FilmLaunch, DitheringFilmShowsTheLatticeWithThePanelsDitheringOff)
{
    ASSERT_FALSE(box("Dith_Dithering")->isChecked());
    const ViewPicture plain = renderNow().picture;
    ASSERT_GT(litPixels(plain), 0);
    // Both points share the default pose, so any difference from the plain picture comes from the
    // lattice.
    std::vector<DithAnimPoint> points(2); // both at the panel's pose
    points[0].dithering.distance = 0.5f;
    points[0].dithering.size = 0.4f;
    points[1] = points[0];
    points[1].frames = 2;
    QString editorName;
    startFromEditor(points, "startAnimationButton", &editorName);
    dialogs.queueDirectory(dir.path("film"));
    captureFrames();
    panel->DithAnimation();
    ASSERT_EQ(filmFiles().size(), 3);
    ASSERT_EQ(frames.size(), 2u);
    // More than 50 pixels must differ by more than 8 in each frame.
    for (size_t m = 0; m < frames.size(); ++m)
        EXPECT_GT(pixelsDiffering(frames[m], plain, 8), 50) << "frame " << m;
    EXPECT_FALSE(kernel()->GetDithering());
    // Dithering is off again and the picture matches the earlier plain render exactly.
    EXPECT_EQ(largestDifference(renderNow().picture, plain), 0);
}

// A film's last frame never decides the next picture: after an F+C and a
// Magic Lamp film of their own values, Render shows the panel's values again.
TEST_F(FilmLaunch, RenderAfterFCAndMagicLampFilmsIsAFreshRenderOfThePanel)
{
    // The panel's own values, rendered first as the reference that must come back.
    box("FC_FC")->setChecked(true);
    slider("ML_angleDiffSlider")->setValue(40);
    slider("ML_transferFSlider")->setValue(25);
    const KernelAndPicture fresh = renderNow();
    ASSERT_TRUE(fresh.focusContext);

    std::vector<FCAnimPoint> fc = fcPoints();
    // The F+C film uses a region and coefficients different from the panel's.
    for (FCAnimPoint& point : fc) {
        point.region.center[1] = 3;
        point.region.radius = 2;
        point.coefficients.ksc = 0.6f;
        point.coefficients.reductionFactor = 4;
    }
    QString editorName;
    startFromEditor(fc, "startAnimationButton", &editorName);
    dialogs.queueDirectory(dir.path("film"));
    panel->FCAnimation();
    ASSERT_EQ(editorName, QStringLiteral("Renderer - FC Animation Editor"));

    std::vector<MLAnimPoint> lamp(2);
    for (MLAnimPoint& point : lamp) {
        point.lamp.direction[0] = 1;
        point.lamp.direction[2] = 0;
        point.lamp.angleDifference = 70;
        point.lamp.transferFactor = 0.9f;
    }
    lamp[1].frames = 2;
    startFromEditor(lamp, "startAnimationButton", &editorName);
    // A separate folder, so the F+C film's files cannot satisfy the emptiness check.
    QDir().mkpath(dir.path("lamp"));
    dialogs.queueDirectory(dir.path("lamp"));
    panel->MLAnimation();
    ASSERT_EQ(editorName, QStringLiteral("Renderer - Magic Lamp Animation Editor"));
    ASSERT_FALSE(QDir(dir.path("lamp")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(messages(DialogCall::Warning).isEmpty());

    // Every method's kernel values and the picture must equal the reference render.
    const KernelAndPicture after = renderNow();
    EXPECT_EQ(after.region, fresh.region);
    EXPECT_EQ(after.coefficients, fresh.coefficients);
    EXPECT_TRUE(after.focusContext);
    EXPECT_EQ(after.lamp, fresh.lamp);
    EXPECT_EQ(after.dithering, fresh.dithering);
    EXPECT_EQ(largestDifference(after.picture, fresh.picture), 0);
}
