// Sessions in the program: a session saved from the panel opens in a fresh
// panel with the same picture and every control, renders headless to the
// window's picture, and a session that is refused changes nothing.
#include "render/pipeline/CameraPlacement.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"
#include "tests/panel/PanelTestSupport.h"

#include "scene/model/Scene.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProcess>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>
#include <vtkRenderer.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using namespace velmora::test;

namespace {

// The picture the view shows, as cast.
QByteArray shownPicture(viewWidgetImpl& panel, int size[2])
{
    // Reads the mapper's last composited image, the raw RGB of the most recent cast, and fills
    // `size` with its width and height.
    const VolumeRayCastMapper* mapper = panel.view()->pipeline().getMapper();
    mapper->GetLastImageSize(size);
    const unsigned char* rgb = mapper->GetLastCompositedImage();
    // Three bytes per pixel, so a 400 by 300 image gives 360000 bytes; a null buffer, when nothing
    // has been cast yet, gives an empty array, which the callers assert against.
    return rgb ? QByteArray(reinterpret_cast<const char*>(rgb), size[0] * size[1] * 3)
               : QByteArray();
}

// Compares path, pose, methods and transfer functions exactly and the gradient curve point by
// point, but the context curve only by its length.
void expectSameScene(const Scene& a, const Scene& b)
{
    EXPECT_EQ(a.volumePath, b.volumePath);
    EXPECT_TRUE(a.pose == b.pose);
    EXPECT_TRUE(a.methods == b.methods);
    EXPECT_TRUE(a.transferFunctions == b.transferFunctions);
    // ASSERT rather than EXPECT, so that a length mismatch returns before the loop indexes past
    // the shorter curve.
    ASSERT_EQ(a.gradientCurve.size(), b.gradientCurve.size());
    for (int i = 0; i < a.gradientCurve.size(); ++i) {
        EXPECT_EQ(a.gradientCurve[i].x, b.gradientCurve[i].x);
        EXPECT_EQ(a.gradientCurve[i].y, b.gradientCurve[i].y);
    }
    ASSERT_EQ(a.contextCurve.size(), b.contextCurve.size());
}

// Each test calls openAndSetUp first, so every session saved here holds a turned, zoomed, parallel
// view with three methods on.
class Sessions : public PanelFixture {
protected:
    // A phantom with its own transfer functions, turned, zoomed and shown
    // with Focus+Context, dithering and the Magic Lamp.
    void openAndSetUp()
    {
        volume = writePhantom(dir, 40, 32, 24, 16);
        // Written before the volume is opened, beside it in the scratch directory: a count of 2,
        // then two functions, skin and bone, with their fields separated by %.
        writeText(dir.path("phantom.TFF"),
                  "2\nskin%230%180%150%0.2%40%30%30%30\nbone%255%255%240%0.9%150%100%10%0\n");
        ASSERT_TRUE(open(volume));
        slider("xSlider")->setValue(25);
        slider("ySlider")->setValue(-40);
        // Zoom slider 130 is saved as "zoom 1.3", the exact line that RefusedSessionChangesNothing
        // rewrites.
        slider("zoomSlider")->setValue(130);
        w<QAbstractButton>("parallelView")->click();
        slider("lenseSlider")->setValue(35);
        slider("samplePointsSlider")->setValue(5);
        box("FC_General")->setChecked(true);
        box("Dith_General")->setChecked(true);
        slider("Dith_distanceSlider")->setValue(60);
        // click() rather than setChecked, so the box flips from its default and emits clicked as a
        // user's click does.
        box("Dith_second_row")->click();
        box("ML_General")->setChecked(true);
        slider("ML_angleDiffSlider")->setValue(40);
        slider("ML_transferFSlider")->setValue(30);
        // Renders once, so the picture and the pipeline hold every setting above before anything
        // is saved or compared.
        render();
    }

    QString save(const char* name = "view.vsession")
    {
        // The scripted dialog hands this path to saveSession instead of asking; the path returned
        // is the one given, without any extension the panel adds.
        dialogs.queueSaveFileName(dir.path(name));
        panel->saveSession();
        return dir.path(name);
    }

    // A second panel, as a program started afresh shows it.
    static std::unique_ptr<viewWidgetImpl> freshPanel(int width, int height)
    {
        // Built like the fixture's panel but owned by the caller; EXPECT, because ASSERT cannot be
        // used in a function that returns a value.
        auto fresh = std::make_unique<viewWidgetImpl>(nullptr, "viewWidget");
        fresh->resize(width, height);
        fresh->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fresh.get()));
        return fresh;
    }

    QString volume;
};

TEST_F(Sessions, FreshPanelShowsTheSameControlsAndPicture)
{
    openAndSetUp();
    // The returned path lacks the extension, so the test checks for and opens view.vsession
    // itself.
    const QString session = save("view"); // the extension is added
    EXPECT_TRUE(QFile::exists(dir.path("view.vsession")));
    EXPECT_TRUE(messages(DialogCall::Warning).isEmpty())
        << messages(DialogCall::Warning).join('\n').toStdString();
    int size[2];
    const QByteArray picture = shownPicture(*panel, size);
    ASSERT_FALSE(picture.isEmpty());

    // The same size as the fixture's panel, so both views cast images of the same size.
    const std::unique_ptr<viewWidgetImpl> fresh = freshPanel(1000, 760);
    ASSERT_TRUE(fresh->openSession(dir.path("view.vsession")));
    expectSameScene(fresh->scene(), panel->scene());
    // Sliders left untouched, such as zSlider and Dith_sizeSlider, are compared too, so their
    // defaults must also come through the session.
    for (const char* name :
         {"xSlider", "ySlider", "zSlider", "zoomSlider", "lenseSlider", "samplePointsSlider",
          "Dith_distanceSlider", "Dith_sizeSlider", "ML_angleDiffSlider", "ML_transferFSlider"})
        EXPECT_EQ(find<QSlider>(*fresh, name)->value(), slider(name)->value()) << name;
    for (const char* name : {"FC_General", "Dith_General", "ML_General", "DOF_General",
                             "Dith_second_row", "Dith_context", "parallelView"})
        EXPECT_EQ(find<QAbstractButton>(*fresh, name)->isChecked(),
                  w<QAbstractButton>(name)->isChecked())
            << name;
    int freshSize[2];
    const QByteArray freshPicture = shownPicture(*fresh, freshSize);
    EXPECT_EQ(freshSize[0], size[0]);
    EXPECT_EQ(freshSize[1], size[1]);
    EXPECT_EQ(freshPicture, picture);
}

TEST_F(Sessions, HeadlessRenderOfTheSessionIsTheWindowsPicture)
{
    openAndSetUp();
    const QString session = save();
    int size[2];
    const QByteArray picture = shownPicture(*panel, size);
    ASSERT_FALSE(picture.isEmpty());

    // The separate render tool reads the session file alone, with no window, and writes a PNG; it
    // is given two minutes.
    QProcess render;
    render.start(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render"),
                 {"--session", session, "--output", dir.path("headless.png")});
    ASSERT_TRUE(render.waitForFinished(120000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    vtkNew<vtkPNGReader> reader;
    reader->SetFileName(QFile::encodeName(dir.path("headless.png")).constData());
    reader->Update();
    int dims[3];
    reader->GetOutput()->GetDimensions(dims);
    // The PNG must have the size of the window's last image before the bytes are compared.
    ASSERT_EQ(dims[0], size[0]);
    ASSERT_EQ(dims[1], size[1]);
    const auto* headless =
        static_cast<const unsigned char*>(reader->GetOutput()->GetScalarPointer());
    // Largest difference of any byte over the first picture.size() bytes; at most 1 is allowed
    // between the two renders.
    int largest = 0;
    for (int i = 0; i < picture.size(); ++i)
        largest = std::max(largest, std::abs(int(headless[i]) - int(uchar(picture[i]))));
    EXPECT_LE(largest, 1);
}

// A fresh panel of another size takes the session's view size, so its
// picture is the one saved; one the screen has no room for keeps its window.
TEST_F(Sessions, OpenSessionGivesTheViewTheSessionsSizeWhenTheScreenHasRoom)
{
    openAndSetUp();
    const QString session = save();
    int size[2];
    const QByteArray picture = shownPicture(*panel, size);
    ASSERT_FALSE(picture.isEmpty());

    const std::unique_ptr<viewWidgetImpl> fresh = freshPanel(800, 560);
    // The fresh view must start at another size, or the equality after opening would prove
    // nothing.
    ASSERT_NE(fresh->view()->size(), QSize(size[0], size[1]));
    ASSERT_TRUE(fresh->openSession(session));
    EXPECT_EQ(fresh->view()->size(), QSize(size[0], size[1]));
    int freshSize[2];
    EXPECT_EQ(shownPicture(*fresh, freshSize), picture);

    // Larger than the screen: the window stays, the session still opens.
    writeText(session,
              readText(session).replace(QByteArray("\nview-size ") + QByteArray::number(size[0])
                                            + ' ' + QByteArray::number(size[1]) + '\n',
                                        "\nview-size 5000 4000\n"));
    // QByteArray::replace changes nothing when the line is not found, so this checks that the
    // oversized size really is in the file.
    ASSERT_TRUE(readText(session).contains("\nview-size 5000 4000\n"));
    const QSize before = fresh->size();
    dialogs.clearCalls();
    EXPECT_TRUE(fresh->openSession(session));
    EXPECT_EQ(fresh->size(), before);
    // An oversized view size raises no dialog at all, not even a warning.
    EXPECT_TRUE(dialogs.calls().isEmpty());
    EXPECT_FALSE(shownPicture(*fresh, freshSize).isEmpty());
    // The cast image still has the saved width although the window keeps its own size.
    EXPECT_EQ(freshSize[0], size[0]);
}

// Opening a session draws no frame of another state on the way (the new
// volume unturned, the methods off) and renders the full picture once;
// Render afterwards finds nothing pending.
TEST_F(Sessions, OpeningDrawsOnlyTheSessionsState)
{
    openAndSetUp();
    const QString session = save();
    const Scene saved = panel->scene();

    const std::unique_ptr<viewWidgetImpl> fresh = freshPanel(800, 560);
    // The pose and methods of every frame the window draws.
    struct Frames {
        // Each StartEvent of the render window records the pipeline's pose and methods, that is,
        // the state of every frame about to be drawn.
        const RenderPipeline* pipeline;
        std::vector<std::pair<Pose, MethodSettings>> drawn;
    } frames {&fresh->view()->pipeline(), {}};
    vtkNew<vtkCallbackCommand> onFrame;
    // A pointer to a local struct; the observer is removed before the struct goes out of scope.
    onFrame->SetClientData(&frames);
    onFrame->SetCallback([](vtkObject*, unsigned long, void* client, void*) {
        auto* f = static_cast<Frames*>(client);
        f->drawn.push_back({f->pipeline->pose(), f->pipeline->methods()});
    });
    fresh->view()->GetRenderWindow()->AddObserver(vtkCommand::StartEvent, onFrame);
    QSignalSpy status(fresh->view(), &VTKBox::setRenderStatus);

    ASSERT_TRUE(fresh->openSession(session));
    fresh->view()->GetRenderWindow()->RemoveObserver(onFrame);
    ASSERT_FALSE(frames.drawn.empty());
    // Any frame drawn with the volume unturned or the methods off differs from the saved state and
    // fails here.
    for (const auto& [pose, methods] : frames.drawn) {
        EXPECT_TRUE(pose == saved.pose);
        EXPECT_TRUE(methods == saved.methods);
    }
    // Counted on a local spy, because the fixture's renders() watches only the fixture's own
    // panel.
    int fullRenders = 0;
    for (const QList<QVariant>& call : status)
        fullRenders += call.at(0).toString() == QLatin1String("Rendering Image");
    EXPECT_EQ(fullRenders, 1);

    status.clear();
    find<QPushButton>(*fresh, "renderButtonGeneral")->click();
    // Render after the open finds nothing pending, so no status is announced at all.
    EXPECT_TRUE(status.isEmpty());
}

TEST_F(Sessions, AMovedFocalPointStaysThroughAResize)
{
    openAndSetUp();
    // The focal point is moved away from where the camera framing puts it before the save, so the
    // session carries a user-placed camera.
    panel->view()->setFocalPoint(8.0, 6.0, 4.0);
    const QString session = save();

    const std::unique_ptr<viewWidgetImpl> fresh = freshPanel(1000, 760);
    ASSERT_TRUE(fresh->openSession(session));
    vtkCamera* camera = fresh->view()->pipeline().getRenderer()->GetActiveCamera();
    const CameraParameters placed = velmora::camera::parametersOf(camera);
    ASSERT_DOUBLE_EQ(placed.focalPoint[0], 8.0);

    // A fresh volume's camera is framed anew at a new size; the user's is not.
    fresh->resize(fresh->width() + 160, fresh->height() + 90);
    // Lets the resize and the renders it causes run before the camera is read again.
    processEvents(200);
    // Every camera parameter is compared, not only the focal point.
    EXPECT_TRUE(velmora::camera::parametersOf(camera) == placed);
}

TEST_F(Sessions, RayStartJitterComesWithTheSession)
{
    openAndSetUp();
    const QString session = save();
    // Relies on the session being saved with jitter off, as "ray-start-jitter 0".
    writeText(session,
              readText(session).replace("\nray-start-jitter 0\n", "\nray-start-jitter 1\n"));
    // Reopens in the same panel, so the jittered picture replaces the one already shown.
    ASSERT_TRUE(panel->openSession(session));
    EXPECT_TRUE(panel->scene().pose.rayStartJitter);
    EXPECT_TRUE(panel->view()->pipeline().pose().rayStartJitter);
    auto* jitterBox = w<QAbstractButton>("rayStartJitter");
    EXPECT_TRUE(jitterBox->isChecked());
    int size[2];
    const QByteArray jittered = shownPicture(*panel, size);

    // The box is the control: unticked and rendered, the rays start on the
    // lattice again and the picture is the one saved without jitter.
    jitterBox->click();
    panel->renderButtonClicked();
    EXPECT_FALSE(panel->view()->pipeline().pose().rayStartJitter);
    EXPECT_FALSE(panel->scene().pose.rayStartJitter);
    // With jitter off again the picture must differ from the jittered one.
    EXPECT_NE(shownPicture(*panel, size), jittered);
}

TEST_F(Sessions, RefusedSessionChangesNothing)
{
    openAndSetUp();
    const QString good = save();
    const Scene before = panel->scene();
    int size[2];
    const QByteArray picture = shownPicture(*panel, size);
    const QString fileStatus = w<QLabel>("fileStatus")->text();

    // Each case but "cut short" copies the text with QByteArray(text) before replace, which works
    // in place; left() already returns a copy.
    QByteArray text = readText(good);
    const struct {
        const char* what;
        QByteArray text;
        const char* message;
    } cases[] = {
        {"zoom out of range", QByteArray(text).replace("\nzoom 1.3\n", "\nzoom 9\n"),
         "zoom expects a number, from 0.01 to 4"},
        {"volume gone", QByteArray(text).replace("\nvolume ", "\nvolume gone/"), "does not exist"},
        {"cut short", text.left(text.indexOf("\ntransfer-function ")), "the session breaks off"},
        {"unknown version", QByteArray(text).replace("velmora-session 1", "velmora-session 7"),
         "session version \"7\""},
        {"dimensions edited", QByteArray(text).replace("\ndimensions ", "\ndimensions 1"),
         "line 3: the volume "},
    };
    for (const auto& c : cases) {
        writeText(dir.path("bad.vsession"), c.text);
        dialogs.clearCalls();
        // Every case must fail with exactly one warning that names the file and a line, and must
        // leave the scene, the file status label and the picture unchanged.
        EXPECT_FALSE(panel->openSession(dir.path("bad.vsession"))) << c.what;
        const QStringList warnings = messages(DialogCall::Warning);
        ASSERT_EQ(warnings.size(), 1) << c.what;
        EXPECT_TRUE(warnings[0].contains("bad.vsession, line ")) << warnings[0].toStdString();
        EXPECT_TRUE(warnings[0].contains(QLatin1String(c.message))) << warnings[0].toStdString();
        expectSameScene(panel->scene(), before);
        EXPECT_EQ(w<QLabel>("fileStatus")->text(), fileStatus);
        int now[2];
        EXPECT_EQ(shownPicture(*panel, now), picture) << c.what;
    }
}

} // namespace
