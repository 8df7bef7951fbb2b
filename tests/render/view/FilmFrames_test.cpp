// Real frames of the films through the render view: a film's frame shows
// what a plain render with that frame's settings shows, and a frame that
// cannot be written stops the film.
#include "render/capture/WindowImageWriter.h"
#include "render/pipeline/FilmFolder.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "tests/render/StripedPlates.h"
#include "tests/render/view/FilmFolderMount.h"
#include "tests/support/TestFixtures.h"

#include <QDir>
#include <QFile>

#include <vtkVolume.h>

#include <gtest/gtest.h>

using namespace velmora::test;

namespace {

// A file that cannot be opened reads as an empty array, so a missing frame fails the equality
// checks below instead of stopping the test.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The view rendered plainly, written as the films write their frames.
QByteArray plainFrame(VTKBox& box, const QString& path)
{
    // Rendering first makes the written image show the box's current settings, which each caller
    // changes just before the call.
    box.render();
    EXPECT_TRUE(
        WindowImageWriter(WindowImageWriter::Format::Jpeg).write(box.GetRenderWindow(), path));
    return fileBytes(path);
}

class FilmFrames : public testing::Test {
protected:
    void SetUp() override
    {
        // A red colour over the whole 0 to 255 range and an opacity ramp from 0 to 1 give
        // focus+context something to draw, so turning the method on changes the picture the tests
        // compare.
        vtkNew<vtkColorTransferFunction> contextColour;
        contextColour->AddRGBPoint(0, 1, 0, 0);
        contextColour->AddRGBPoint(255, 1, 0, 0);
        vtkNew<vtkPiecewiseFunction> contextOpacity;
        contextOpacity->AddPoint(0, 0);
        contextOpacity->AddPoint(255, 1);
        scene.box.setFocusContextSettings(contextColour, contextOpacity, 2, 0.05f, 0.95f, 0.05f, 1,
                                          1);
    }
    // Path of film frame m under the four-digit names; for example, frame(3) is pic0003.jpg.
    QString frame(int m) { return dir.path(velmora::film::frameFileName(m, 4)); }

    ScratchDir dir;
    PlateBox scene;
};

FCAnimPoint focusPoint(float x, int yRot, int frames)
{
    FCAnimPoint p;
    // Only x and the turn differ between points; y 32, z 31 and radius 12 are the same for every
    // point.
    p.region.center[0] = x;
    p.region.center[1] = 32;
    p.region.center[2] = 31;
    p.region.radius = 12;
    p.yRot = yRot;
    p.frames = frames;
    return p;
}

} // namespace

TEST_F(FilmFrames, TheFirstFCFrameIsAPlainRenderWithTheStartPointsSettings)
{
    const FCAnimPoint points[2] = {focusPoint(32, 0, 2), focusPoint(50, 0, 3)};
    ASSERT_TRUE(scene.box.renderFCAnimation(points, 2, dir.path("")).ok);

    // Rendered before any focus region is set, so this is the picture without the method.
    const QByteArray withoutFocus = plainFrame(scene.box, dir.path("plain.jpg"));
    scene.box.setFocusRegion(points[0].region.center, points[0].region.radius);
    scene.box.setFocusContext(true);
    EXPECT_EQ(fileBytes(frame(0)), plainFrame(scene.box, dir.path("focus.jpg")));
    EXPECT_NE(fileBytes(frame(0)), withoutFocus); // the method shows in the frame
}

TEST_F(FilmFrames, TheLastFrameOfATurningFilmShowsTheSegmentsFullTurn)
{
    // The second point turns y from 0 to 60 over 4 frames, so frame 3, the last, should show the
    // full 60 degrees and frame 0 none.
    const FCAnimPoint points[2] = {focusPoint(32, 0, 2), focusPoint(32, 60, 4)};
    ASSERT_TRUE(scene.box.renderFCAnimation(points, 2, dir.path("")).ok);
    // The view is back as it was.
    EXPECT_NEAR(scene.box.pipeline().getVolume()->GetOrientation()[1], 0.0, 1e-9);

    // The last frame is rebuilt by hand: the start point's region with the method on, and the
    // volume turned to y 60.
    scene.box.setFocusRegion(points[0].region.center, points[0].region.radius);
    scene.box.setFocusContext(true);
    scene.box.pipeline().getVolume()->SetOrientation(0, 60, 0);
    const QByteArray turned = plainFrame(scene.box, dir.path("turned.jpg"));
    EXPECT_EQ(fileBytes(frame(3)), turned);
    EXPECT_NE(fileBytes(frame(0)), turned);
}

TEST_F(FilmFrames, AMagicLampFrameLightsWhatAPlainRenderLights)
{
    // A turned volume: the lamp must be turned into its frame exactly as a
    // plain render turns it.
    MLAnimPoint points[2];
    // The direction (0.6, 0, 0.8) already has length 1, since 0.36 + 0.64 = 1.
    points[0].lamp.direction[0] = 0.6f;
    points[0].lamp.direction[1] = 0.0f;
    points[0].lamp.direction[2] = 0.8f;
    points[0].lamp.angleDifference = 25;
    points[0].xRot = 30;
    points[0].yRot = 40;
    // Both points are equal, so every frame has the same lamp, x 30 and y 40.
    points[1] = points[0];
    ASSERT_TRUE(scene.box.renderMLAnimation(points, 2, dir.path("")).ok);

    // The plain render turns the volume first, as the frame has it, and only then sets and turns
    // on the lamp.
    scene.box.pipeline().getVolume()->SetOrientation(30, 40, 0);
    const QByteArray unlit = plainFrame(scene.box, dir.path("unlit.jpg"));
    scene.box.setMagicLampSettings(points[0].lamp.direction, points[0].lamp.angleDifference, 0,
                                   false);
    scene.box.setMagicLamp(true);
    EXPECT_EQ(fileBytes(frame(0)), plainFrame(scene.box, dir.path("lit.jpg")));
    EXPECT_NE(fileBytes(frame(0)), unlit);
}

TEST_F(FilmFrames, AJpegThatCannotBeWrittenStopsTheFilm)
{
    // The second point asks for 30 frames, more than this 48 KiB tmpfs is expected to hold, so the
    // film must stop part way.
    TmpfsMount small(dir.path("small"), QStringLiteral("size=48k"));
    VELMORA_SKIP_UNLESS_MOUNTED(small);
    const FCAnimPoint points[2] = {focusPoint(32, 0, 2), focusPoint(32, 90, 30)};
    const FilmOutcome outcome = scene.box.renderFCAnimation(points, 2, dir.path("small"));
    EXPECT_FALSE(outcome.ok);
    EXPECT_GT(outcome.framesWritten, 0);
    EXPECT_LT(outcome.framesWritten, 30);
    const QStringList frames =
        QDir(dir.path("small")).entryList({QStringLiteral("pic*.jpg")}, QDir::Files);
    // The failed frame leaves no file behind: the folder holds exactly the frames counted as
    // written.
    EXPECT_EQ(frames.size(), outcome.framesWritten);
    // Frames count from 0, so the frame that failed is the one numbered framesWritten, and its
    // name must appear in the message.
    EXPECT_TRUE(outcome.message.contains(velmora::film::frameFileName(outcome.framesWritten, 4)))
        << outcome.message.toStdString();
    // After the failure, focus+context is back off, as it was before the film.
    EXPECT_FALSE(scene.box.pipeline().getFunction()->GetFocusContext());
}
