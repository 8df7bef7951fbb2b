// The film loops over a recording stage: which frames are written under
// which names, the log's exact lines, the status texts, what is restored
// afterwards, when the dithering mask is rebuilt, and how unwritable folders
// and failing frames are reported. The stage "renders" by writing down every
// value a frame sets, so frames rendered in any order or split over several
// runs can be compared file by file.
#include "render/pipeline/FilmFolder.h"
#include "render/pipeline/FilmRenderer.h"
#include "render/pipeline/FilmStage.h"
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "tests/render/view/FilmFolderMount.h"
#include "tests/support/TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <vtkCamera.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace velmora::test;

// Readable failure output for texts and lists of texts.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A real pipeline over a small volume whose frames are "drawn" by writing
// down every value a film sets; a frame file holds the values of its frame.
class RecordingStage {
public:
    // An 8×8×8 one-byte volume and an 8×8 image keep each frame cheap; the real pipeline still
    // computes every pose and method value that a frame sets.
    RecordingStage()
    {
        auto image = vtkSmartPointer<vtkImageData>::New();
        image->SetDimensions(8, 8, 8);
        image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
        vtkNew<vtkColorTransferFunction> colour;
        vtkNew<vtkPiecewiseFunction> opacity;
        pipeline.setImageSize(8, 8);
        pipeline.setVolume(image, colour, opacity);
        pipeline.setContextFunctions(colour, opacity);
        volumeProp = pipeline.getVolume();
        cameraObject = pipeline.getRenderer()->GetActiveCamera();
        function = pipeline.getFunction();
        // The camera starts at (1, 2, 100) looking at (1, 2, 3), so tests can see whether a
        // depth-of-field film puts it back.
        cameraObject->SetPosition(1, 2, 100);
        cameraObject->SetFocalPoint(1, 2, 3);
        // This drawer replaces real rendering: each frame appends its state text and a copy of the
        // volume's 16 matrix values, in render order.
        pipeline.setFrameDrawer([this] {
            rendered << state();
            const vtkMatrix4x4* matrix = volumeProp->GetMatrix();
            poses.emplace_back(&matrix->GetData()[0], &matrix->GetData()[0] + 16);
        });
    }

    // The loops take the stage as a FilmStage.
    operator const FilmStage&() const { return film; }

    QString writeFrame(const QString& path)
    {
        // failAt is compared before writes is incremented, so failAt = 4 lets writes 0 to 3
        // succeed and fails the fifth; failing writes are counted too.
        if (failAt == writes++)
            return QStringLiteral("Cannot write the image to \"%1\": test.").arg(path);
        QFile file(path);
        // A frame file holds the text of the most recent render plus frameBytes spaces, so it
        // needs a render before each write.
        const QByteArray bytes = rendered.last().toUtf8() + QByteArray(frameBytes, ' ');
        // A failed open, a short write or a failed flush, as on a full tmpfs, is reported as a
        // write error naming the path.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
            return QStringLiteral("Cannot write the image to \"%1\": full.").arg(path);
        return QString();
    }

    // Every value a film sets, as text.
    QString state() const
    {
        // Angles are printed with four fixed decimals, so two runs print the same text when they
        // agree to four places.
        const double* o = volumeProp->GetOrientation();
        const double* f = cameraObject->GetFocalPoint();
        const double* p = cameraObject->GetPosition();
        const float* c = function->GetFocusRegion().center;
        const float* l = function->GetLampDirection();
        // Only the camera position's x is recorded after the focal point, which is enough to see
        // the camera moved for a frame and back afterwards.
        const DitheringParameters dithering = function->GetDitheringParameters();
        return QStringLiteral("orientation %1 %2 %3 scale %4 fc %5 %6 %7 %8 %9 %10 on %11 "
                              "dith %12 %13 on %14 lamp %15 %16 %17 %18 on %19 camera %20 %21 %22 "
                              "%23")
            .arg(o[0], 0, 'f', 4)
            .arg(o[1], 0, 'f', 4)
            .arg(o[2], 0, 'f', 4)
            .arg(volumeProp->GetScale()[0])
            .arg(c[0])
            .arg(c[1])
            .arg(c[2])
            .arg(function->GetFocusRegion().radius)
            .arg(function->GetFocusContextCoefficients().ksc)
            .arg(function->GetFocusContextCoefficients().reductionFactor)
            .arg(function->GetFocusContext())
            .arg(dithering.distance)
            .arg(dithering.size)
            .arg(function->GetDithering())
            .arg(l[0], 0, 'g', 6)
            .arg(l[1], 0, 'g', 6)
            .arg(l[2], 0, 'g', 6)
            .arg(function->GetLampCosAngle())
            .arg(function->GetMagicLamp())
            .arg(f[0])
            .arg(f[1])
            .arg(f[2])
            .arg(p[0]);
    }

    // Counts how often the function has built a dithering mask, read through its generation
    // number.
    int maskBuilds() const { return int(function->GetMaskGeneration()); }

    RenderPipeline pipeline;
    vtkVolume* volumeProp = nullptr;
    vtkCamera* cameraObject = nullptr;
    VolumeRayCastCompositeFunction* function = nullptr;
    // Counts every call to writeFrame, including the one that fails.
    int writes = 0;
    int failAt = -1; // the write that fails, counted from 0
    int frameBytes = 0; // padding, to fill small disks
    // State text of every render, film frames and the final restoring render alike.
    QStringList rendered;
    std::vector<std::vector<double>> poses; // the volume's matrix at each render
    // Every status text the film sends, including the empty one that ends it.
    QStringList statuses;
    std::vector<std::pair<int, int>> progress;
    // Declared last so that pipeline and the lists its callbacks fill are already built when the
    // stage is made; the callbacks route writes, statuses and progress into this object.
    FilmStage film {pipeline, [this](const QString& path) { return writeFrame(path); },
                    RenderProgress {[this](const QString& text) { statuses << text; },
                                    [this](int done, int total) {
                                        progress.push_back({done, total});
                                    }}};
};

// The pose the view shows: turned and zoomed, the rest as it was.
void turn(RenderPipeline& pipeline, double x, double y, double z, double zoom)
{
    // Starts from the current pose, so fields other than rotation and zoom keep their values.
    Pose pose = pipeline.pose();
    pose.rotation[0] = x;
    pose.rotation[1] = y;
    pose.rotation[2] = z;
    pose.zoom = zoom;
    pipeline.setPose(pose);
}

// Only the centre's x is set; the centre's y and z and all other point fields keep their defaults.
FCAnimPoint fcPoint(float x, float radius, int xRot, float zoom, int frames)
{
    FCAnimPoint p;
    p.region.center[0] = x;
    p.region.radius = radius;
    p.xRot = xRot;
    p.zoom = zoom;
    p.frames = frames;
    return p;
}

// Start point, then 10 frames turning x by 90 degrees, moving the centre by
// 10 and doubling the zoom.
std::vector<FCAnimPoint> twoFCPoints()
{
    // By the log test below, frame j of this film has centre x = j, xRot 9j and zoom 1 + 0.1j.
    return {fcPoint(0, 10, 0, 1, 2), fcPoint(10, 10, 90, 2, 10)};
}

QString readText(const QString& path)
{
    QFile file(path);
    // A missing file reads as a marker text, so it compares unequal to any written file and shows
    // plainly in failure output.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// The folder's files and their contents.
std::map<QString, QString> folderContents(const QString& folder)
{
    // Keyed by file name, so two folders compare equal only with the same names and the same
    // contents.
    std::map<QString, QString> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        files[name] = readText(folder + "/" + name);
    return files;
}

// Both ends are included: picNames(0, 9, 4) gives pic0000.jpg to pic0009.jpg.
QStringList picNames(int first, int last, int digits)
{
    QStringList names;
    for (int m = first; m <= last; ++m)
        names << velmora::film::frameFileName(m, digits);
    return names;
}

QStringList fileNames(const QString& folder)
{
    // Sorted by name; the zero padding makes name order match frame order for these films.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(FilmFolder, FrameNamesHaveThreeDigitsForDepthOfFieldAndFourForTheOthers)
{
    struct Case {
        int frame, digits;
        const char* name;
    };
    // Below 10^digits the number is padded with zeros; from there on the name simply grows, e.g.
    // frame 1000 with 3 digits is pic1000.jpg.
    const Case cases[] = {{0, 3, "pic000.jpg"},     {12, 3, "pic012.jpg"},
                          {999, 3, "pic999.jpg"},   {1000, 3, "pic1000.jpg"},
                          {0, 4, "pic0000.jpg"},    {9, 4, "pic0009.jpg"},
                          {9999, 4, "pic9999.jpg"}, {10000, 4, "pic10000.jpg"}};
    for (const Case& c : cases)
        EXPECT_EQ(velmora::film::frameFileName(c.frame, c.digits), QLatin1String(c.name));
}

TEST(FilmRenderer, TwoFCPointsWithTenFramesWriteTenFramesTheirLogAndTheirStatus)
{
    ScratchDir dir;
    RecordingStage stage;
    const std::vector<FCAnimPoint> points = twoFCPoints();
    const FilmOutcome outcome =
        FilmRenderer(stage).renderFCAnimation(points.data(), 2, dir.path(""));

    EXPECT_TRUE(outcome.ok) << outcome.message.toStdString();
    EXPECT_EQ(outcome.framesWritten, 10);
    // The folder holds exactly the log and the ten frames, nothing more.
    EXPECT_EQ(fileNames(dir.path("")), QStringList("animationSteps.txt") + picNames(0, 9, 4));

    // Points are numbered from 1 here and the header belongs to the second point, whose 10 frames
    // make the film.
    QString log = "Point Nr. 1 [10 frames]\n";
    for (int j = 0; j < 10; ++j)
        log += QStringLiteral("   Frame Nr. %1: middle (%1, 0, 0), radius (10), transfC (2), "
                              "ksc (0.05), kss (0.95), kse (0.05), redOffset (1), redFactor (1), "
                              "xRot (%2), yRot (0), zRot (0), zoom (%3)\n")
                   .arg(j)
                   .arg(9 * j)
                   .arg(QString::number(1.0f + 0.1f * j, 'g', 6));
    EXPECT_EQ(readText(dir.path("animationSteps.txt")), log);

    // A title, one status per written frame counting 1/10 to 10/10, then an empty text that clears
    // the status.
    QStringList statuses = {"Rendering F+C Animation"};
    for (int m = 1; m <= 10; ++m)
        statuses << QStringLiteral("Rendering F+C Animation %1/10").arg(m);
    statuses << QString();
    EXPECT_EQ(stage.statuses, statuses);
    ASSERT_FALSE(stage.progress.empty());
    // Index 10 holds (10, 10), so one progress report comes before the first frame's; the last
    // report (0, 0) resets it.
    EXPECT_EQ(stage.progress[10], std::make_pair(10, 10));
    EXPECT_EQ(stage.progress.back(), std::make_pair(0, 0));
}

TEST(FilmRenderer, FrameLogLinesOfEachKind)
{
    DithAnimPoint dith[2];
    dith[0].dithering.distance = 0.5f;
    dith[0].dithering.size = 1.25f;
    dith[0].yRot = -30;
    // The second point copies the first, so the dithering film's values stay the same over its 4
    // frames.
    dith[1] = dith[0];
    dith[1].frames = 4;
    MLAnimPoint lamp[2];
    lamp[0].lamp.direction[0] = 0.6f;
    lamp[0].lamp.direction[2] = 0.8f;
    lamp[0].lamp.angleDifference = 20;
    lamp[0].lamp.transferFactor = 0.25f;
    lamp[0].zoom = 1.5f;
    lamp[1] = lamp[0];
    DOFKeys keys;
    // Focal point z moves from 3 to 13 and thickness from 2 to 4 over 10 frames, so frame 1 is at
    // z 4 with thickness 2.2.
    keys.focalPoints = {{1, 2, 3}, {1, 2, 13}};
    keys.startThickness = 2;
    keys.endThickness = 4;
    keys.frames = 10;
    keys.samplePoints = 4;

    ScratchDir dir;
    RecordingStage stage;
    // The view is turned 90 degrees about y with zoom 1.5; the depth-of-field header reports this
    // view, while the other films log their own points.
    turn(stage.pipeline, 0, 90, 0, 1.5);
    FilmRenderer films(stage);
    const QString log = dir.path("animationSteps.txt");
    // Each film rewrites animationSteps.txt, so the first lines after a film are that film's own.
    auto firstLines = [&](int count) { return readText(log).split('\n').mid(0, count); };

    ASSERT_TRUE(films.renderDithAnimation(dith, 2, dir.path("")).ok);
    EXPECT_EQ(firstLines(2),
              QStringList({"Point Nr. 1 [4 frames]",
                           "   Frame Nr. 0: distance (0.5), size (1.25), xRot (0), "
                           "yRot (-30), zRot (0), zoom (1)"}));
    ASSERT_TRUE(films.renderMLAnimation(lamp, 2, dir.path("")).ok);
    EXPECT_EQ(firstLines(2),
              QStringList({"Point Nr. 1 [2 frames]",
                           "   Frame Nr. 0: direction (0.6, 0, 0.8), angle (20), transfer Factor "
                           "(0.25), xRot (0), yRot (0), zRot (0), zoom (1.5)"}));
    ASSERT_TRUE(films.renderDOFAnimation(keys, dir.path("")).ok);
    // The header gives the axis of the view's turn (y, as 0, 1, 0) and the view's zoom before the
    // segment lines.
    EXPECT_EQ(
        firstLines(4),
        QStringList({"xRot = 0, yRot = 1, zRot = 0, zoom = 1.5, "
                     "samplePoints = 4, frames = 10",
                     "Point Nr. 0 [10 steps]", "Nr. 0: Focal Point (1, 2, 3), LenseThickness (2)",
                     "Nr. 1: Focal Point (1, 2, 4), LenseThickness (2.2)"}));
}

TEST(FilmRenderer, DepthOfFieldCountsSegmentsFromZeroAndListsSegmentsWithoutFrames)
{
    DOFKeys keys;
    // Lengths 3, 1 and 0.1: with 10 frames u = 0.41, so 7, 2 and no frames.
    keys.focalPoints = {{0, 0, 0}, {0, 0, 3}, {0, 0, 4}, {0, 0, 4.1}};
    keys.frames = 10;
    keys.samplePoints = 2;
    ScratchDir dir;
    RecordingStage stage;
    const FilmOutcome outcome = FilmRenderer(stage).renderDOFAnimation(keys, dir.path(""));
    ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
    // Only the 9 frames the segments get are written, not the 10 requested.
    EXPECT_EQ(outcome.framesWritten, 9);
    // Depth-of-field frames use three-digit names, pic000.jpg to pic008.jpg.
    EXPECT_EQ(fileNames(dir.path("")), QStringList("animationSteps.txt") + picNames(0, 8, 3));
    const QStringList segments =
        readText(dir.path("animationSteps.txt")).split('\n').filter(QStringLiteral("Point Nr."));
    // Segments here are numbered from 0, and the segment that gets no frames is still listed.
    EXPECT_EQ(
        segments,
        QStringList({"Point Nr. 0 [7 steps]", "Point Nr. 1 [2 steps]", "Point Nr. 2 [0 steps]"}));
    // The status counts against the frames written (9 of the 10 requested)
    // and so ends at 9/9.
    EXPECT_EQ(stage.statuses.first(), QStringLiteral("Rendering Animation"));
    EXPECT_EQ(stage.statuses.at(1), QStringLiteral("Rendering Animation 1/9"));
    EXPECT_EQ(stage.statuses.at(9), QStringLiteral("Rendering Animation 9/9"));
    EXPECT_TRUE(stage.statuses.filter(QStringLiteral("/10")).isEmpty())
        << stage.statuses.join(" | ").toStdString();
    // The camera looks along z at each frame's focal point and is put back.
    EXPECT_TRUE(stage.rendered.first().endsWith("camera 0 0 0 0"))
        << stage.rendered.first().toStdString();
    // After the film the camera is back at the focal point and position set in the stage's
    // constructor.
    EXPECT_EQ(stage.cameraObject->GetFocalPoint()[2], 3.0);
    EXPECT_EQ(stage.cameraObject->GetPosition()[0], 1.0);
    EXPECT_EQ(stage.cameraObject->GetPosition()[2], 100.0);
}

// The whole log of a three-segment film: its frame lines are numbered by
// film frame across the segments, with each frame's own focal point and lens.
TEST(FilmRenderer, DepthOfFieldLogOfThreeSegmentsNumbersFramesThroughTheFilm)
{
    DOFKeys keys;
    // Lengths 2, 3 and 4 with 10 frames: u = 0.9, so 2, 3 and 4 frames, and
    // the focal point moves by 1 in z at every frame.
    keys.focalPoints = {{5, 6, 0}, {5, 6, 2}, {5, 6, 5}, {5, 6, 9}};
    // Thickness rises from 0 to 10 at 1 per frame, like z, so at film frame m both the z of the
    // focal point and the thickness read m.
    keys.startThickness = 0;
    keys.endThickness = 10;
    keys.frames = 10;
    keys.samplePoints = 2;
    ScratchDir dir;
    RecordingStage stage;
    ASSERT_TRUE(FilmRenderer(stage).renderDOFAnimation(keys, dir.path("")).ok);

    // (The header's rotation is the axis of the volume's orientation, z for none.)
    QString expected = "xRot = 0, yRot = 0, zRot = 1, zoom = 1, samplePoints = 2, frames = 10\n";
    const int segmentFrames[3] = {2, 3, 4};
    // m counts film frames across all segments and is never reset, while j restarts in each
    // segment.
    int m = 0;
    for (int k = 0; k < 3; ++k) {
        expected += QStringLiteral("Point Nr. %1 [%2 steps]\n").arg(k).arg(segmentFrames[k]);
        for (int j = 0; j < segmentFrames[k]; ++j, ++m)
            expected +=
                QStringLiteral("Nr. %1: Focal Point (5, 6, %1), LenseThickness (%1)\n").arg(m);
    }
    EXPECT_EQ(readText(dir.path("animationSteps.txt")), expected);
}

TEST(FilmRenderer, TurnsKeepTheirSenseBeyondNinetyDegrees)
{
    // VTK reads an x angle beyond 90 degrees back as a mirrored triple; the
    // film's frames must still turn on from the start point's own angles.
    struct Case {
        int startX, targetX;
        bool clockwise;
        double lastX;
    };
    // 100 to 130 clockwise ends at 130; 120 to 60 the other way ends at 60; 150 to -150 clockwise
    // passes 180 and ends at 210, a 60 degree turn, not 300 back.
    const Case cases[] = {{100, 130, true, 130}, {120, 60, false, 60}, {150, -150, true, 210}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startX << " -> " << c.targetX);
        std::vector<FCAnimPoint> points = {fcPoint(0, 10, c.startX, 1, 2),
                                           fcPoint(0, 10, c.targetX, 1, 3)};
        points[1].xRotClockwise = c.clockwise;
        points[1].yRot = points[0].yRot = 20;
        ScratchDir dir;
        RecordingStage stage;
        ASSERT_TRUE(FilmRenderer(stage).renderFCAnimation(points.data(), 2, dir.path("")).ok);
        vtkNew<vtkVolume> expected;
        // The volume's matrix depends on its origin, so the reference volume needs the same origin
        // before its matrix can be compared.
        expected->SetOrigin(stage.volumeProp->GetOrigin());
        expected->SetOrientation(c.lastX, 20, 0);
        const double* want = expected->GetMatrix()->GetData();
        // Four renders in all: three frames, then the restored view; poses[2] is the last frame.
        ASSERT_EQ(stage.poses.size(), 3u + 1u); // three frames, then the restored view
        // Matrices are compared rather than angles, because VTK can report the same pose as a
        // different triple of angles.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(stage.poses[2][i], want[i], 1e-9) << i;
    }
}

TEST(FilmRenderer, TheViewsMethodsPoseAndZoomAreRestored)
{
    const std::vector<FCAnimPoint> fc = twoFCPoints();
    DithAnimPoint dith[2];
    dith[1].xRot = 45;
    MLAnimPoint lamp[2];
    lamp[1].zRot = -45;
    lamp[1].zoom = 3;
    // The run is repeated with the methods off and on, so restoring must bring back either state.
    for (bool wasOn : {false, true}) {
        SCOPED_TRACE(wasOn);
        ScratchDir dir;
        RecordingStage stage;
        RenderPipeline& pipeline = stage.pipeline;
        turn(pipeline, 10, 20, 30, 0.5);
        MethodSettings set;
        set.focusContext.region = FocusRegion {{3, 4, 5}, 2};
        // A region and coefficients unlike any film point's, so a frame showing them would show
        // the view's values instead of the film's.
        set.focusContext.coefficients = {3, 0.2f, 0.3f, 0.4f, 2, 0.5f};
        set.focusContext.on = wasOn;
        set.dithering.on = wasOn;
        const float lampDirection[3] = {0, 1, 0};
        std::copy(lampDirection, lampDirection + 3, set.magicLamp.direction);
        set.magicLamp.angleDifference = 30;
        set.magicLamp.transferFactor = 0.5f;
        set.magicLamp.backside = true;
        set.magicLamp.on = wasOn;
        pipeline.setMethods(set);
        const MethodSettings methods = pipeline.methods();
        const Pose pose = pipeline.pose();
        FilmRenderer films(stage);

        ASSERT_TRUE(films.renderFCAnimation(fc.data(), 2, dir.path("")).ok);
        // The first focus+context frame shows the film's region (0, 0, 0) radius 10, ksc 0.05 and
        // reduction factor 1 with the method on, not the view's settings.
        EXPECT_TRUE(stage.rendered.first().contains("fc 0 0 0 10 0.05 1 on 1"));
        EXPECT_EQ(pipeline.methods(), methods);
        ASSERT_TRUE(films.renderDithAnimation(dith, 2, dir.path("")).ok);
        // The FC film made renders 0 to 10 (ten frames, then the restored view), so index 11 is
        // the dithering film's first frame, whose dithering flag must be on.
        EXPECT_TRUE(stage.rendered.at(11).contains("on 1 lamp"))
            << stage.rendered.at(11).toStdString();
        EXPECT_EQ(pipeline.methods(), methods);
        ASSERT_TRUE(films.renderMLAnimation(lamp, 2, dir.path("")).ok);
        EXPECT_EQ(pipeline.methods(), methods);
        EXPECT_EQ(pipeline.pose(), pose);

        // Each film renders the restored view once more: the picture a plain
        // render of the view's own settings gives.
        EXPECT_EQ(stage.rendered.size(), (10 + 1) + (2 + 1) + (2 + 1));
        // Rebuilding the view from the saved pose and methods, then turning the lamp with the
        // volume, must give the same text as the last render the films left.
        const QString afterFilms = stage.rendered.last();
        pipeline.setPose(pose);
        pipeline.setMethods(methods);
        pipeline.turnLampWithVolume();
        pipeline.renderFrame();
        EXPECT_EQ(stage.rendered.last(), afterFilms);
    }
}

TEST(FilmRenderer, TheDitheringMaskIsRebuiltOnlyWhenDistanceOrSizeChange)
{
    struct Case {
        float endDistance, endSize;
        int builds;
    };
    // Equal ends: built once for the film's own values, then reused.
    const Case cases[] = {{1.0f, 1.0f, 1}, {1.5f, 1.0f, 5}, {1.0f, 0.5f, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.endDistance << " " << c.endSize);
        DithAnimPoint points[3];
        points[1].dithering.distance = c.endDistance;
        points[1].dithering.size = c.endSize;
        points[1].frames = 5;
        points[1].yRot = 90; // a turn needs no new mask
        points[2] = points[1];
        points[2].frames = 3;
        ScratchDir dir;
        RecordingStage stage;
        ASSERT_TRUE(FilmRenderer(stage).renderDithAnimation(points, 3, dir.path("")).ok);
        // The second segment has equal ends and reuses the last mask unless
        // the first one ended elsewhere.
        EXPECT_EQ(stage.maskBuilds(), c.builds + (c.builds > 1 ? 1 : 0));
    }
}

TEST(FilmRenderer, AFolderThatCannotTakeTheFilmGetsAWarningAndNothingIsRendered)
{
    ScratchDir dir;
    // Makes a plain file at this path, so that folder names a file instead of a directory.
    QFile(dir.path("file")).open(QIODevice::WriteOnly);
    TmpfsMount readOnly(dir.path("readonly"), QStringLiteral("ro,size=64k"));
    TmpfsMount full(dir.path("full"), QStringLiteral("size=8k"));
    VELMORA_SKIP_UNLESS_MOUNTED(readOnly);
    VELMORA_SKIP_UNLESS_MOUNTED(full);
    // A folder that does not exist, a file, a read-only tmpfs and an 8 KiB tmpfs.
    const QString folders[] = {dir.path("missing"), dir.path("file"), dir.path("readonly"),
                               dir.path("full")};
    const std::vector<FCAnimPoint> points = twoFCPoints();
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        RecordingStage stage;
        // Turning the view to y 10 first shows that a refused film leaves the pose as it was.
        turn(stage.pipeline, 0, 10, 0, 1);
        const FilmOutcome outcome = FilmRenderer(stage).renderFCAnimation(points.data(), 2, folder);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.framesWritten, 0);
        EXPECT_TRUE(outcome.message.contains("\"" + folder + "\""))
            << outcome.message.toStdString();
        EXPECT_TRUE(stage.rendered.isEmpty());
        EXPECT_TRUE(stage.statuses.isEmpty());
        EXPECT_FALSE(stage.function->GetFocusContext());
        EXPECT_NEAR(stage.volumeProp->GetOrientation()[1], 10.0, 1e-9);
        // Nothing may be left in the folder, not even the log.
        EXPECT_TRUE(fileNames(folder).isEmpty());
    }
}

TEST(FilmRenderer, AFrameThatCannotBeWrittenStopsTheFilmAndSaysHowManyWereWritten)
{
    const std::vector<FCAnimPoint> points = twoFCPoints();
    {
        ScratchDir dir;
        RecordingStage stage;
        // Writes 0 to 3 succeed and the fifth fails, so frames pic0000 to pic0003 exist and the
        // message names pic0004.jpg.
        stage.failAt = 4;
        const FilmOutcome outcome =
            FilmRenderer(stage).renderFCAnimation(points.data(), 2, dir.path(""));
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.framesWritten, 4);
        EXPECT_TRUE(outcome.message.contains("pic0004.jpg")) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.contains("4 of 10 frames were written"));
        EXPECT_EQ(fileNames(dir.path("")), QStringList("animationSteps.txt") + picNames(0, 3, 4));
        EXPECT_FALSE(stage.function->GetFocusContext());
        // The volume's scale is back to 1, although the film's zoom grows up to 2.
        EXPECT_EQ(stage.volumeProp->GetScale()[0], 1.0);
        EXPECT_EQ(stage.statuses.last(), QString());
    }
    {
        // A disk that fills up during the film.
        ScratchDir dir;
        TmpfsMount small(dir.path("small"), QStringLiteral("size=64k"));
        VELMORA_SKIP_UNLESS_MOUNTED(small);
        RecordingStage stage;
        // Each frame is padded by 12 KiB, so ten frames need about 120 KiB and the 64 KiB tmpfs
        // fills up part way through.
        stage.frameBytes = 12 * 1024;
        const FilmOutcome outcome =
            FilmRenderer(stage).renderFCAnimation(points.data(), 2, dir.path("small"));
        EXPECT_FALSE(outcome.ok);
        EXPECT_GT(outcome.framesWritten, 0);
        EXPECT_LT(outcome.framesWritten, 10);
        EXPECT_TRUE(outcome.message.contains(
            QStringLiteral("%1 of 10 frames were written").arg(outcome.framesWritten)));
    }
}

TEST(FilmRenderer, AFilmSplitOverRunsWritesTheFilesOfOneRun)
{
    FCAnimPoint points[3] = {fcPoint(0, 10, 170, 1, 2), fcPoint(10, 20, -170, 2, 4),
                             fcPoint(5, 5, 100, 0.5f, 3)};
    points[2].xRotClockwise = false;
    points[2].coefficients.ksc = 0.5f;
    ScratchDir whole;
    RecordingStage one;
    ASSERT_TRUE(FilmRenderer(one).renderFCAnimation(points, 3, whole.path("")).ok);

    // Three runs, each every third frame, the first writing the log; they
    // run in reverse order to show that no frame depends on the one before.
    ScratchDir split;
    int written = 0;
    // Ranks run from 2 down to 0, so later frames are written before earlier ones.
    for (int rank = 2; rank >= 0; --rank) {
        RecordingStage stage;
        FilmSchedule schedule;
        // With stride 3, rank 0 writes frames 0, 3 and 6, rank 1 frames 1 and 4, and rank 2 frames
        // 2 and 5: 7 frames, which come from the second and third points' 4 and 3.
        schedule.offset = rank;
        schedule.stride = 3;
        // Only rank 0 writes the log, so it is written once and the split folder can match the
        // whole one.
        schedule.writeLog = rank == 0;
        const FilmOutcome outcome =
            FilmRenderer(stage).renderFCAnimation(points, 3, split.path(""), schedule);
        ASSERT_TRUE(outcome.ok) << outcome.message.toStdString();
        written += outcome.framesWritten;
    }
    EXPECT_EQ(written, 7);
    EXPECT_EQ(folderContents(split.path("")), folderContents(whole.path("")));

    // A range of frames: only those frames, and the whole film's log.
    ScratchDir range;
    RecordingStage stage;
    FilmSchedule schedule;
    // first and last are both included, so only frames 3 and 4 are written.
    schedule.first = 3;
    schedule.last = 4;
    ASSERT_TRUE(FilmRenderer(stage).renderFCAnimation(points, 3, range.path(""), schedule).ok);
    EXPECT_EQ(fileNames(range.path("")), QStringList("animationSteps.txt") + picNames(3, 4, 4));
    const std::map<QString, QString> all = folderContents(whole.path(""));
    EXPECT_EQ(readText(range.path("pic0004.jpg")), all.at("pic0004.jpg"));
    EXPECT_EQ(readText(range.path("animationSteps.txt")), all.at("animationSteps.txt"));
}

TEST(FilmRenderer, WhenAPeerCannotWriteNoRunRenders)
{
    ScratchDir dir;
    RecordingStage stage;
    FilmSchedule schedule;
    // An agree callback that always answers false stops the film before any frame is rendered,
    // with a message naming another process.
    schedule.agree = [](bool) { return false; };
    const std::vector<FCAnimPoint> points = twoFCPoints();
    const FilmOutcome outcome =
        FilmRenderer(stage).renderFCAnimation(points.data(), 2, dir.path(""), schedule);
    EXPECT_FALSE(outcome.ok);
    EXPECT_TRUE(outcome.message.contains("another process")) << outcome.message.toStdString();
    EXPECT_TRUE(stage.rendered.isEmpty());
}
