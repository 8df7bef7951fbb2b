// Session files: a scene written and read back is the same scene, and a
// session that is not whole or not valid is refused with its line named.
#include "animation/keys/KeyPointFileWriter.h"
#include "scene/files/SessionReader.h"
#include "scene/files/SessionWriter.h"
#include "tests/support/TestFixtures.h"
#include "transfer/model/CurveRules.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace velmora::test;

namespace {

// The reader refuses a session whose volume file does not exist, so each test creates one first;
// its 64 bytes match the 4 x 4 x 4 dimensions that unusualScene sets.
void touch(const QString& path)
{
    QFile file(path);
    // A fatal assertion inside a void helper ends only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, '\x10'));
}

// Every setting away from its default, with values that six significant
// digits would not keep.
Scene unusualScene(const QString& volumePath)
{
    // Every later test builds on this scene, and the bad-session cases rely on its values. For
    // example, the camera-position and view-up cases are derived from its position and focal
    // point.
    Scene scene;
    scene.volumePath = volumePath;
    scene.dimensions[0] = 4;
    scene.dimensions[1] = 4;
    scene.dimensions[2] = 4;
    scene.spacing[2] = 2.5f;
    scene.viewSize[0] = 801;
    scene.viewSize[1] = 603;
    // Twelve significant digits, so a writer that keeps only six would change it and fail the
    // round trip.
    scene.pose.rotation[0] = 12.345678901;
    // Near the edge of the turn range. The wrap-around test shows values are kept in (-180, 180].
    scene.pose.rotation[1] = -179.0;
    scene.pose.rotation[2] = 90.0;
    // Lies inside the accepted zoom range of 0.01 to 4 that the bad cases probe.
    scene.pose.zoom = 1.23456789;
    scene.pose.parallel = true;
    scene.pose.sampleStep = 0.333333f;
    scene.pose.rayStartJitter = true;
    scene.pose.background[0] = 0.1f;
    scene.pose.background[2] = 1.0f;
    // The camera is optional. When it is set, all of its lines are written together; when it is
    // reset, none are.
    CameraParameters camera;
    camera.position[0] = 1.0 / 3.0;
    camera.position[2] = 512.125;
    camera.focalPoint[1] = -7.5;
    // View-up (0.5, 0, 0) is not parallel to the view direction from position (1/3, 0, 512.125)
    // towards focal point (0, -7.5, 0). Without that, the reader would refuse the camera.
    camera.viewUp[0] = 0.5;
    camera.viewAngle = 29.5;
    camera.parallelScale = 123.456789012;
    scene.camera = camera;
    scene.cutAway.cropping = true;
    // Every bound lies within 0 to 3, the last voxel index on each axis of a 4-voxel dimension.
    scene.cutAway.crop = {0, 3, 1, 2, 0, 3};
    // The normal's last component, 1e-3, is small but non-zero, so the plane keeps a direction.
    scene.cutAway.planes.push_back(ClipPlane {{1.0 / 3.0, 2.0, 4.5}, {0.25, -1.0, 1e-3}});
    scene.cutAway.planes.push_back(ClipPlane {{0, 0, 0}, {1, 1, 1}});
    scene.cutAway.projection = Projection::Maximum;

    TransferFunction skin;
    // A name with doubled, leading and trailing spaces and a % must come back exactly, so the name
    // cannot be split on spaces or passed through a format string.
    skin.name = QStringLiteral("skin  and bone % 2 "); // spaces and a % kept
    skin.color = QColor(250, 200, 180);
    skin.opacity = 0.123456789f;
    skin.begin = 40.5f;
    skin.width = 12.25f;
    skin.slopeLeft = 30;
    skin.slopeRight = 60;
    // Left mostly at defaults to check that a function with no name also round-trips.
    TransferFunction unnamed;
    unnamed.opacity = 1.0f;
    unnamed.begin = 200.0f;
    scene.transferFunctions.append(skin);
    scene.transferFunctions.append(unnamed);
    // Gradient curve y stays within 0 to 1; the reader refuses anything beyond.
    scene.gradientCurve = {{0.0f, 0.1f}, {0.3f, 0.7f}, {1.0f, 1.0f}};
    // Context curve y stays within 0 to 4, the range its bad case names; 0.123456 tests precision
    // on x.
    scene.contextCurve = {{0.0f, 0.0f}, {0.123456f, 0.5f}, {1.0f, 0.25f}};

    MethodSettings& m = scene.methods;
    m.depthOfField = {true, 7.5, 16, true};
    m.focusContext.on = true;
    m.focusContext.region.center[0] = 1.5f;
    m.focusContext.region.radius = 33.3f;
    m.focusContext.coefficients.kse = 0.0625f;
    m.focusContext.coefficients.reductionFactor = -2.0f;
    m.focusContext.contextColor[1] = 17;
    m.dithering.on = true;
    m.dithering.distance = 0.37f;
    m.dithering.size = 1.99f;
    m.dithering.secondRowStructure = true;
    m.magicLamp.on = true;
    m.magicLamp.direction[0] = 0.6f;
    m.magicLamp.direction[2] = 0.8f;
    m.magicLamp.angleDifference = 42.0f;
    m.magicLamp.transferFactor = 0.55f;
    m.magicLamp.backside = true;
    // 359 sits just below a full turn, at the top edge of the angle range.
    m.magicLamp.uprightAngle = 359;
    m.magicLamp.sideAngle = 45;
    return scene;
}

// Floats are compared exactly, not within a tolerance, because the file is meant to keep every
// bit. ASSERT_EQ on the sizes returns before the loop, so the indexing never runs past the shorter
// vector.
void expectCurvesEqual(const QVector<CurvePoint>& read, const QVector<CurvePoint>& written)
{
    ASSERT_EQ(read.size(), written.size());
    for (int i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].x, written[i].x) << "point " << i;
        EXPECT_EQ(read[i].y, written[i].y) << "point " << i;
    }
}

// The reader hands back a cleaned absolute path, so the written path is cleaned before the
// comparison. Every record is compared with its own operator==.
void expectScenesEqual(const Scene& read, const Scene& written)
{
    EXPECT_EQ(read.volumePath, QDir::cleanPath(written.volumePath));
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(read.dimensions[axis], written.dimensions[axis]);
        EXPECT_EQ(read.spacing[axis], written.spacing[axis]);
    }
    EXPECT_EQ(read.viewSize[0], written.viewSize[0]);
    EXPECT_EQ(read.viewSize[1], written.viewSize[1]);
    EXPECT_TRUE(read.pose == written.pose);
    EXPECT_TRUE(read.methods == written.methods);
    EXPECT_TRUE(read.camera == written.camera);
    EXPECT_TRUE(read.cutAway == written.cutAway);
    EXPECT_TRUE(read.transferFunctions == written.transferFunctions);
    expectCurvesEqual(read.gradientCurve, written.gradientCurve);
    expectCurvesEqual(read.contextCurve, written.contextCurve);
}

// Keeps both where the session went and the exact bytes written, so tests can check the text
// itself as well as read it back.
struct WrittenSession {
    QString path;
    QByteArray text;
};

// Uses EXPECT rather than ASSERT so it can still return a value. If the write fails, the error is
// printed and the text returned may be empty.
WrittenSession writeSession(const Scene& scene, const QString& path)
{
    QString error;
    EXPECT_TRUE(SessionWriter(path).write(scene, &error)) << error.toStdString();
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return {path, file.readAll()};
}

} // namespace

TEST(SessionFile, RoundTripKeepsEverySettingExactly)
{
    ScratchDir dir;
    touch(dir.path("head_4x4x4.raw"));
    const Scene scene = unusualScene(dir.path("head_4x4x4.raw"));
    const WrittenSession session = writeSession(scene, dir.path("view.vsession"));
    // The volume sits in the same directory as the session, so only its file name is written after
    // the header line.
    EXPECT_TRUE(session.text.startsWith("velmora-session 1\nvolume head_4x4x4.raw\n"))
        << session.text.toStdString();
    // Every session must end with an end line; the truncation cases depend on that.
    EXPECT_TRUE(session.text.endsWith("\nend\n"));

    SessionReader reader(session.path);
    ASSERT_TRUE(reader.read()) << reader.errorMessage().toStdString();
    expectScenesEqual(reader.scene(), scene);
}

// Moves the volume and the session together to another directory. This checks that a bare file
// name is resolved against the session's own directory, not against the directory it was written
// in.
TEST(SessionFile, VolumeBesideTheSessionMovesWithIt)
{
    ScratchDir first;
    ScratchDir second;
    touch(first.path("head_4x4x4.raw"));
    writeSession(unusualScene(first.path("head_4x4x4.raw")), first.path("view.vsession"));
    for (const QString& name : {QStringLiteral("head_4x4x4.raw"), QStringLiteral("view.vsession")})
        ASSERT_TRUE(QFile::rename(first.path(name), second.path(name)));

    SessionReader reader(second.path("view.vsession"));
    ASSERT_TRUE(reader.read()) << reader.errorMessage().toStdString();
    // Compared to the cleaned path in the new directory, because the reader returns cleaned paths.
    EXPECT_EQ(reader.scene().volumePath, QDir::cleanPath(second.path("head_4x4x4.raw")));
}

// Volume and session sit in different directories, so the volume is written as a full path. The
// space in its name must survive on a line whose key is separated by a space.
TEST(SessionFile, VolumeElsewhereIsKeptAbsolute)
{
    ScratchDir volumes;
    ScratchDir sessions;
    touch(volumes.path("head 4x4x4.raw")); // a space in the name
    const QString volume = QDir::cleanPath(volumes.path("head 4x4x4.raw"));
    const WrittenSession session =
        writeSession(unusualScene(volume), sessions.path("view.vsession"));
    // QFile::encodeName gives the path in the local 8-bit encoding, the same bytes the writer puts
    // after the volume key.
    EXPECT_TRUE(session.text.contains("\nvolume " + QFile::encodeName(volume) + '\n'));

    SessionReader reader(session.path);
    ASSERT_TRUE(reader.read()) << reader.errorMessage().toStdString();
    EXPECT_EQ(reader.scene().volumePath, volume);
}

// Each rotation is brought into (-180, 180] by whole turns. 190 - 360 = -170, -540 + 720 = 180
// (not -180), and 725 - 720 = 5.
TEST(SessionFile, TurnsBeyondHalfACircleAreWrittenAsTheSameTurn)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    Scene scene = unusualScene(dir.path("v.raw"));
    scene.pose.rotation[0] = 190.0;
    scene.pose.rotation[1] = -540.0;
    scene.pose.rotation[2] = 725.0;
    writeSession(scene, dir.path("s.vsession"));
    SessionReader reader(dir.path("s.vsession"));
    ASSERT_TRUE(reader.read()) << reader.errorMessage().toStdString();
    // EXPECT_DOUBLE_EQ allows a few units in the last place, because subtracting whole turns may
    // round.
    EXPECT_DOUBLE_EQ(reader.scene().pose.rotation[0], -170.0);
    EXPECT_DOUBLE_EQ(reader.scene().pose.rotation[1], 180.0);
    EXPECT_DOUBLE_EQ(reader.scene().pose.rotation[2], 5.0);
}

TEST(SessionFile, CameraCurvesAndCutAwayMayBeLeftOut)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    Scene scene = unusualScene(dir.path("v.raw"));
    // camera is a std::optional; reset means no camera was saved, and none should be written.
    scene.camera.reset();
    scene.gradientCurve.clear();
    scene.contextCurve.clear();
    // A default CutAway counts as no cut-away, so none of its three line kinds is written.
    scene.cutAway = CutAway {};
    const WrittenSession session = writeSession(scene, dir.path("s.vsession"));
    // Checks the whole text, so no camera line of any kind may appear.
    EXPECT_FALSE(session.text.contains("camera"));
    // Sessions written before there was a cut-away read as before.
    EXPECT_FALSE(session.text.contains("\ncrop "));
    EXPECT_FALSE(session.text.contains("\nclip-plane "));
    EXPECT_FALSE(session.text.contains("\nprojection "));

    SessionReader reader(session.path);
    ASSERT_TRUE(reader.read()) << reader.errorMessage().toStdString();
    // An absent camera must read back absent, not as a default camera.
    EXPECT_FALSE(reader.scene().camera.has_value());
    EXPECT_TRUE(reader.scene().cutAway == CutAway {});
    // A session without curve points reads back the default curves from CurveRules, not empty
    // ones.
    expectCurvesEqual(reader.scene().gradientCurve, velmora::curverules::defaultGradientCurve());
    expectCurvesEqual(reader.scene().contextCurve, velmora::curverules::defaultContextCurve());
}

namespace {

// One way of breaking a valid session, paired in the table below with the line number the refusal
// must name.
struct BadSession {
    const char* what;
    // Turns the good session's text into the bad one.
    QByteArray (*spoil)(QByteArray text);
    // Compared as a substring of the error, so it may be only the start of the full message.
    const char* message; // the refusal names this (with its line)
};

// Searching for a newline, then the key, then a space matches the key only as a whole word at the
// start of a line. The +1 steps past that newline. The line's own newline is kept, so line
// numbering does not shift. If the key is missing, indexOf gives -1, start becomes 0, and the
// first line is the one replaced.
QByteArray replaceLine(QByteArray text, const QByteArray& key, const QByteArray& line)
{
    const int start = text.indexOf('\n' + key + ' ') + 1;
    const int end = text.indexOf('\n', start);
    return text.replace(start, end - start, line);
}

// The line number of the first line starting with the key.
int lineOf(const QByteArray& text, const QByteArray& key)
{
    // Lines are numbered from 1. A key matches when it is followed by a space or fills the line
    // alone, as the end line does. Returns -1 when no line matches.
    const QList<QByteArray> lines = text.split('\n');
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(key + ' ') || lines[i] == key)
            return i + 1;
    return -1;
}

} // namespace

// Each case changes one thing in a good session, writes it under its own file name, and expects a
// refusal whose message names that file and the given line.
TEST(SessionFile, BadSessionsAreRefusedWithTheirLine)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    // Written with no file extension, so this file is never mistaken for one of the case files
    // below.
    const QByteArray good = writeSession(unusualScene(dir.path("v.raw")), dir.path("good")).text;
    const int zoomLine = lineOf(good, "zoom");
    const int endLine = lineOf(good, "end");
    // The good text ends in a newline, so this count equals its number of lines, and lines + 1 is
    // the first line added after it.
    const int lines = good.count('\n');

    // Expected lines follow from each edit. Truncating before end leaves endLine - 1 as the last
    // line, and the refusal points there. Duplicates inserted before end sit at endLine, which is
    // the line reported. Crop bounds and clip planes are checked against the volume only once
    // everything is read, so they are reported at the end line. In the view-up case, the value
    // given is exactly twice the direction from (1/3, 0, 512.125) to (0, -7.5, 0), which is (-1/3,
    // -7.5, -512.125).
    const std::vector<std::pair<BadSession, int>> cases = {
        {{"missing volume",
          [](QByteArray t) { return replaceLine(t, "volume", "volume gone_4x4x4.raw"); },
          "gone_4x4x4.raw does not exist"},
         2},
        {{"unknown version",
          [](QByteArray t) { return t.replace("velmora-session 1", "velmora-session 2"); },
          "session version \"2\" is not one this program reads"},
         1},
        {{"not a session", [](QByteArray) { return QByteArray("3\n0%0%\n"); },
          "not a Velmora session"},
         1},
        {{"zoom out of range", [](QByteArray t) { return replaceLine(t, "zoom", "zoom 9"); },
          "zoom expects a number, from 0.01 to 4, not \"9\""},
         zoomLine},
        {{"zoom not a number", [](QByteArray t) { return replaceLine(t, "zoom", "zoom nan"); },
          "zoom expects a number"},
         zoomLine},
        {{"a value too few",
          [](QByteArray t) { return replaceLine(t, "background", "background 0 0"); },
          "background expects 3 numbers, from 0 to 1"},
         lineOf(good, "background")},
        {{"truncated", [](QByteArray t) { return t.left(t.indexOf("\nend\n") + 1); },
          "the session breaks off after this line"},
         endLine - 1},
        {{"cut in the middle", [](QByteArray t) { return t.left(t.indexOf("\nzoom ") + 1); },
          "the session breaks off after this line"},
         zoomLine - 1},
        {{"a setting missing",
          [](QByteArray t) {
              // Removes from the newline before zoom up to the newline after it. The zoom line
              // vanishes, every later line moves up one, and end falls on endLine - 1. That is
              // where the missing setting is noticed.
              return t.remove(t.indexOf("\nzoom "),
                              t.indexOf('\n', t.indexOf("\nzoom ") + 1) - t.indexOf("\nzoom "));
          },
          "the setting \"zoom\" is missing"},
         endLine - 1},
        {{"half a camera",
          [](QByteArray t) {
              // Only the view-up line is removed; the other camera lines stay. The reader must
              // refuse a partial camera rather than fill in the gap.
              return t.remove(t.indexOf("\ncamera-view-up "),
                              t.indexOf('\n', t.indexOf("\ncamera-view-up ") + 1)
                                  - t.indexOf("\ncamera-view-up "));
          },
          "\"camera-view-up\" is missing (the camera's lines come all together"},
         endLine - 1},
        {{"unknown setting", [](QByteArray t) { return replaceLine(t, "zoom", "zoooom 1"); },
          "unknown setting \"zoooom\""},
         zoomLine},
        {{"a setting twice", [](QByteArray t) { return t.replace("\nend\n", "\nzoom 2\nend\n"); },
          "\"zoom\" is given twice"},
         endLine},
        {{"a flag that is no flag",
          [](QByteArray t) { return replaceLine(t, "dithering", "dithering 2"); },
          "dithering expects a flag, 0 or 1"},
         lineOf(good, "dithering")},
        {{"colour channel above 255",
          [](QByteArray t) {
              // Only the first colour channel is wrong, at 256, one past 255; the rest of the line
              // holds accepted values.
              return replaceLine(t, "transfer-function", "transfer-function 256 0 0 1 0 0 0 0 x");
          },
          "transfer-function colour expects 3 whole numbers, from 0 to 255"},
         lineOf(good, "transfer-function")},
        {{"opacity above 1",
          [](QByteArray t) {
              // The colour is now valid, and the fourth number, the opacity, is 1.5, just above
              // its limit of 1.
              return replaceLine(t, "transfer-function", "transfer-function 0 0 0 1.5 0 0 0 0 x");
          },
          "transfer-function expects an opacity from 0 to 1"},
         lineOf(good, "transfer-function")},
        {{"curve x beyond 1",
          [](QByteArray t) { return replaceLine(t, "gradient-point", "gradient-point 1.5 0"); },
          "gradient-point expects x from 0 to 1"},
         lineOf(good, "gradient-point")},
        {{"crop beyond the volume",
          [](QByteArray t) { return replaceLine(t, "crop", "crop 0 4 0 3 0 3"); },
          "the crop bounds x 0 4 are not within 0 to 3"},
         endLine},
        {{"crop not whole",
          [](QByteArray t) { return replaceLine(t, "crop", "crop 0 1.5 0 3 0 3"); },
          "\"crop\" expects six whole voxel indices, not \"0 1.5 0 3 0 3\""},
         lineOf(good, "crop")},
        {{"crop twice",
          [](QByteArray t) { return t.replace("\nend\n", "\ncrop 0 3 0 3 0 3\nend\n"); },
          "\"crop\" is given twice"},
         endLine},
        {{"clip plane without a direction",
          [](QByteArray t) { return replaceLine(t, "clip-plane", "clip-plane 1 1 1 0 0 0"); },
          "clip plane 1: its normal has no direction"},
         endLine},
        {{"unknown projection",
          [](QByteArray t) { return replaceLine(t, "projection", "projection max"); },
          "\"projection\" expects composite, mip, minip or average, not \"max\""},
         lineOf(good, "projection")},
        {{"text after the end", [](QByteArray t) { return t + "zoom 1\n"; },
          "text after the end line"},
         lines + 1},
        // Values each a number that together or alone give no picture.
        {{"zoom 0", [](QByteArray t) { return replaceLine(t, "zoom", "zoom 0"); },
          "zoom expects a number, from 0.01 to 4, not \"0\""},
         zoomLine},
        {{"zoom -0", [](QByteArray t) { return replaceLine(t, "zoom", "zoom -0"); },
          "zoom expects a number, from 0.01 to 4, not \"-0\""},
         zoomLine},
        {{"zoom 1e-300", [](QByteArray t) { return replaceLine(t, "zoom", "zoom 1e-300"); },
          "zoom expects a number, from 0.01 to 4, not \"1e-300\""},
         zoomLine},
        {{"camera on its focal point",
          [](QByteArray t) {
              // Equal to the focal point set in unusualScene, so the view direction has length
              // zero.
              return replaceLine(t, "camera-position", "camera-position 0 -7.5 0");
          },
          "the camera stands on its focal point"},
         lineOf(good, "camera-position")},
        {{"view-up along the view direction",
          [](QByteArray t) {
              // From (1/3, 0, 512.125) towards (0, -7.5, 0).
              return replaceLine(t, "camera-view-up",
                                 "camera-view-up -0.6666666666666666 -15 -1024.25");
          },
          "the camera's view-up lies along its view direction"},
         lineOf(good, "camera-view-up")},
        {{"view-up 0",
          [](QByteArray t) { return replaceLine(t, "camera-view-up", "camera-view-up 0 0 0"); },
          "the camera's view-up lies along its view direction (or is 0)"},
         lineOf(good, "camera-view-up")},
        {{"view angle 1e30",
          [](QByteArray t) {
              // Far beyond 170, the largest accepted view angle.
              return replaceLine(t, "camera-view-angle", "camera-view-angle 1e30");
          },
          "camera-view-angle expects a number, from 0.01 to 170, not \"1e30\""},
         lineOf(good, "camera-view-angle")},
        {{"view angle 179.99",
          [](QByteArray t) {
              // Just below 180 but still above the 170 limit, so it is refused.
              return replaceLine(t, "camera-view-angle", "camera-view-angle 179.99");
          },
          "camera-view-angle expects a number, from 0.01 to 170"},
         lineOf(good, "camera-view-angle")},
        {{"sample step 1e-300",
          [](QByteArray t) { return replaceLine(t, "sample-step", "sample-step 1e-300"); },
          "sample-step 0 is below 0.001, a thousandth of the smallest spacing"},
         lineOf(good, "sample-step")},
        {{"spacing 1e30",
          [](QByteArray t) { return replaceLine(t, "spacing", "spacing 1 1e30 1"); },
          "spacing expects 3 numbers, from 0.001 to 1000, not \"1 1e30 1\""},
         lineOf(good, "spacing")},
        {{"gradient point y 3e38",
          [](QByteArray t) { return replaceLine(t, "gradient-point", "gradient-point 0.5 3e38"); },
          "gradient-point expects x from 0 to 1 and y from 0 to 1, not \"0.5 3e38\""},
         lineOf(good, "gradient-point")},
        {{"context point y 5",
          [](QByteArray t) { return replaceLine(t, "context-point", "context-point 0.5 5"); },
          "context-point expects x from 0 to 1 and y from 0 to 4, not \"0.5 5\""},
         lineOf(good, "context-point")},
    };
    // Each case gets its own file, so the file name in the message shows which session was
    // refused.
    for (const auto& [bad, line] : cases) {
        const QString path = dir.path(QString::fromLatin1(bad.what) + ".vsession");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bad.spoil(good));
        file.close();
        SessionReader reader(path);
        EXPECT_FALSE(reader.read()) << bad.what;
        const std::string message = reader.errorMessage().toStdString();
        // The message must begin its location as "<what>.vsession, line N: ", so both the file and
        // the line are named.
        EXPECT_NE(message.find(QString::fromLatin1(bad.what).toStdString() + ".vsession, line "
                               + std::to_string(line) + ": "),
                  std::string::npos)
            << bad.what << ": " << message;
        EXPECT_NE(message.find(bad.message), std::string::npos) << bad.what << ": " << message;
    }
}

TEST(SessionFile, TooManyCurvePointsAreRefused)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    Scene scene = unusualScene(dir.path("v.raw"));
    // Formats the text in memory with the scratch directory as base, so no file is involved.
    QByteArray text = SessionWriter::format(scene, dir.path(""));
    QByteArray extra;
    for (int i = 0; i < velmora::curverules::maxCurvePoints; ++i)
        extra += "context-point 0.5 0.1\n";
    // Adds maxCurvePoints context points to the three already present, so the count exceeds the
    // limit whatever that limit is.
    text.replace("end\n", extra + "end\n");
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Constructed with an empty path because read then takes a device and a base directory.
    // Messages from that form begin with "line N: " and give no file name.
    SessionReader reader(QString {});
    EXPECT_FALSE(reader.read(buffer, dir.path("")));
    EXPECT_TRUE(reader.errorMessage().contains(QStringLiteral("more than 20 context points")))
        << reader.errorMessage().toStdString();
}

TEST(SessionFile, WriterReportsWhatItCannotWrite)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    Scene scene = unusualScene(dir.path("v.raw"));
    QString error;
    // The directory does not exist, so opening the file for writing fails.
    EXPECT_FALSE(SessionWriter(dir.path("missing/s.vsession")).write(scene, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write the session"))) << error.toStdString();

    // A line break in a name would split its line in two, so the writer refuses the scene.
    scene.transferFunctions[0].name = QStringLiteral("two\nlines");
    EXPECT_FALSE(SessionWriter(dir.path("s.vsession")).write(scene, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("holds a line break"))) << error.toStdString();
    // A refused scene must leave no file behind, not even a partial one.
    EXPECT_FALSE(QFile::exists(dir.path("s.vsession")));
}

TEST(SessionFile, FailedSaveKeepsThePreviousSession)
{
    // A 16 KiB filesystem, so a big enough session fills it. The test is skipped where such a
    // mount cannot be made.
    ScratchMount mount("size=16k");
    if (!mount.mounted())
        GTEST_SKIP() << mount.reason();
    touch(mount.path("v.raw"));
    Scene scene = unusualScene(mount.path("v.raw"));
    // The first save fits; its bytes are what must survive the failed save below.
    const QByteArray before = writeSession(scene, mount.path("s.vsession")).text;
    for (int i = 0; i < 400; ++i) // far more than the disk holds
        scene.transferFunctions.append(scene.transferFunctions[0]);
    QString error;
    EXPECT_FALSE(SessionWriter(mount.path("s.vsession")).write(scene, &error));
    QFile file(mount.path("s.vsession"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // After the failed write, the file on disk must still be byte for byte the earlier session.
    EXPECT_EQ(file.readAll(), before);
}

namespace {

// Builds two key point lists of different kinds: two lamp points and a depth-of-field list with
// two focal points. Each is converted to KeyPoints in the returned vector.
std::vector<velmora::keys::KeyPoints> twoFilms()
{
    std::vector<MLAnimPoint> lamp(2);
    lamp[0].lamp.angleDifference = 40;
    lamp[1].lamp.uprightAngle = 90;
    lamp[1].lamp.direction[0] = 1.0f;
    lamp[1].lamp.direction[2] = 0.0f;
    lamp[1].yRot = 45;
    lamp[1].frames = 12;
    DOFKeys focus;
    focus.focalPoints = {{1.5, 2.5, 3.5}, {10, 20, 30}};
    focus.endThickness = 12.5f;
    focus.frames = 40;
    return {lamp, focus};
}

} // namespace

// The key point lists go in as a third argument and must come back in the same order.
TEST(SessionFile, KeyPointListsAreKeptToo)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    const std::vector<velmora::keys::KeyPoints> films = twoFilms();
    QString error;
    ASSERT_TRUE(
        SessionWriter(dir.path("s.vsession")).write(unusualScene(dir.path("v.raw")), &error, films))
        << error.toStdString();
    SessionReader reader(dir.path("s.vsession"));
    ASSERT_TRUE(reader.read()) << reader.errorMessage().toStdString();
    ASSERT_EQ(reader.keyPointLists().size(), 2u);
    // Compared through their formatted text, so every field the key point writer puts out must
    // match.
    for (size_t i = 0; i < films.size(); ++i)
        EXPECT_EQ(KeyPointFileWriter::format(reader.keyPointLists()[i]),
                  KeyPointFileWriter::format(films[i]));
}

TEST(SessionFile, BadKeyPointListsAreRefusedAtTheirFirstLine)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    // A session with a single key point list, which makes its header line and its last point easy
    // to find.
    const QByteArray good =
        SessionWriter::format(unusualScene(dir.path("v.raw")), dir.path(""), {twoFilms()[0]});
    const int header = lineOf(good, "key-points");
    // Runs from the last key-point line to the end of the text, so it also takes in the final end
    // line.
    const QByteArray lastPoint = good.mid(good.lastIndexOf("\nkey-point ") + 1);
    const struct {
        const char* what;
        QByteArray text;
        int line;
        const char* message;
    } cases[] = {
        {"a point short", QByteArray(good).replace(lastPoint, "end\n"), header,
         "the key points below do not read"},
        {"a point without its list", QByteArray(good).replace("key-points ", "# key-points "),
         header + 1, "a key-point line without a key-points line"},
        {"the same kind twice",
         QByteArray(good).replace("\nend\n",
                                  "\n" + good.mid(good.indexOf("key-points ")).replace("end\n", "")
                                      + "end\n"),
         lineOf(good, "end"), "a second list of"},
    };
    for (const auto& c : cases) {
        QByteArray text = c.text;
        QBuffer buffer(&text);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        SessionReader reader(QString {});
        EXPECT_FALSE(reader.read(buffer, dir.path(""))) << c.what;
        const QString message = reader.errorMessage();
        // Buffer reads have no file name, so the message starts straight away with the line.
        EXPECT_TRUE(message.startsWith(QStringLiteral("line %1: ").arg(c.line)))
            << c.what << ": " << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.message)))
            << c.what << ": " << message.toStdString();
    }
}

// Editors add a byte-order mark, turn line ends into CRLF, put tabs between
// key and value and leave blanks around a line: the session means the same.
TEST(SessionFile, WhatEditorsDoToTheTextChangesNothing)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    const Scene scene = unusualScene(dir.path("v.raw"));
    const QByteArray good = writeSession(scene, dir.path("good.vsession")).text;
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"a byte-order mark", "\xEF\xBB\xBF" + good},
        {"CRLF line ends", QByteArray(good).replace("\n", "\r\n")},
        {"tabs between key and value",
         QByteArray(good).replace("\nzoom ", "\nzoom\t").replace("\nspacing ", "\nspacing \t ")},
        {"leading blanks", QByteArray(good).replace("\nzoom ", "\n  \tzoom ")},
        {"trailing blanks",
         QByteArray(good)
             .replace("\nend\n", " \nend\t\n")
             .replace("\nvolume v.raw\n", "\nvolume v.raw  \n")},
    };
    for (const auto& c : cases) {
        QByteArray text = c.text;
        QBuffer buffer(&text);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        SessionReader reader(QString {});
        // The text still reads "volume v.raw", which resolves against the base directory given
        // here.
        ASSERT_TRUE(reader.read(buffer, dir.path("")))
            << c.what << ": " << reader.errorMessage().toStdString();
        expectScenesEqual(reader.scene(), scene);
    }
}

// A line of binary bytes is named, not repeated: the message stays one
// short line of printable text.
TEST(SessionFile, BinaryLinesAreNotEchoed)
{
    ScratchDir dir;
    touch(dir.path("v.raw"));
    const QByteArray good = writeSession(unusualScene(dir.path("v.raw")), dir.path("g")).text;
    QByteArray binary;
    // Step 37 shares no factor with 256, so 3000 bytes run through every byte value. Newlines are
    // swapped for byte 1 so the binary stays on a single line.
    for (int n = 0; n < 3000; ++n)
        binary += char((n * 37 + 11) % 256 == '\n' ? 1 : (n * 37 + 11) % 256);
    // The binary appears once as the value of a known setting and once as a line of its own. The
    // message must be bounded in both cases.
    for (const QByteArray& text0 :
         {replaceLine(good, "zoom", "zoom " + binary),
          QByteArray(good).replace("\nend\n", "\n" + binary + "\nend\n")}) {
        QByteArray text = text0;
        QBuffer buffer(&text);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        SessionReader reader(QString {});
        EXPECT_FALSE(reader.read(buffer, dir.path("")));
        const QString message = reader.errorMessage();
        // 3000 bytes echoed back as they are would far exceed this, so the line must be shortened.
        EXPECT_LT(message.size(), 400) << message.toStdString();
        for (const QChar c : message)
            EXPECT_TRUE(c.isPrint())
                << "character " << c.unicode() << " in " << message.toStdString();
        // Unprintable bytes must appear as \x escapes, not as raw characters.
        EXPECT_TRUE(message.contains(QStringLiteral("\\x"))) << message.toStdString();
    }
}
