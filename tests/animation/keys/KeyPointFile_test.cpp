// Key-point files: every kind of film saved and loaded back, and bad files
// refused with a message that says what is wrong.
#include "animation/keys/KeyPointFileReader.h"
#include "animation/keys/KeyPointFileWriter.h"
#include "core/MagicLampDirection.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace velmora::keys;

namespace {

// Wraps the bytes in a read-only QBuffer so the reader parses text without a file; returns what
// read() reports.
bool readText(KeyPointFileReader& reader, QByteArray text)
{
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    return reader.read(buffer);
}

// Formats the points, reads the text back, and requires that formatting what was read gives the
// same bytes, so the round trip is exact. An empty file name works because the text comes from a
// buffer.
KeyPoints readBack(const KeyPoints& points)
{
    KeyPointFileReader reader {QString()};
    const QByteArray text = KeyPointFileWriter::format(points);
    EXPECT_TRUE(readText(reader, text)) << reader.errorMessage().toStdString() << "\n"
                                        << text.toStdString();
    EXPECT_EQ(KeyPointFileWriter::format(reader.keyPoints()), text);
    return reader.keyPoints();
}

// Only point 1 carries unusual values. 5e-05 and 1.5e+07 test exponent notation, and 3.99 and 250
// sit at or near the upper bounds of zoom and frames that the reader checks.
std::vector<FCAnimPoint> fcPoints()
{
    std::vector<FCAnimPoint> points(3);
    FCAnimPoint& p = points[1];
    p.viewFocalPoint[0] = 102.4f;
    p.volumeSize[2] = 139;
    p.region.center[1] = 31.5f;
    p.region.radius = 16;
    p.coefficients.transferCoefficient = 2.5f;
    p.coefficients.ksc = 0.125f;
    p.coefficients.kss = -3;
    p.coefficients.kse = 5e-05f;
    p.coefficients.reductionOffset = 1.5e+07f;
    p.coefficients.reductionFactor = 0;
    p.xRot = -180;
    p.xRotClockwise = false;
    p.yRot = 180;
    p.zRot = 33;
    p.zRotClockwise = false;
    p.zoom = 3.99f;
    p.frames = 250;
    points[2].frames = 17;
    return points;
}

} // namespace

TEST(KeyPointFile, FocusContextPointsReadBack)
{
    // std::get throws if the read file comes back as another kind of film.
    const auto points = std::get<std::vector<FCAnimPoint>>(readBack(fcPoints()));
    ASSERT_EQ(points.size(), 3u);
    const FCAnimPoint& p = points[1];
    EXPECT_EQ(p.viewFocalPoint[0], 102.4f);
    EXPECT_EQ(p.volumeSize[2], 139);
    EXPECT_EQ(p.region.center[1], 31.5f);
    EXPECT_EQ(p.coefficients.kss, -3.0f);
    EXPECT_EQ(p.coefficients.kse, 5e-05f);
    EXPECT_EQ(p.coefficients.reductionOffset, 1.5e+07f);
    EXPECT_EQ(p.xRot, -180);
    EXPECT_FALSE(p.xRotClockwise);
    // yRot's sense was never set, so its default reads back as clockwise.
    EXPECT_TRUE(p.yRotClockwise);
    EXPECT_EQ(p.zoom, 3.99f);
    EXPECT_EQ(p.frames, 250);
    EXPECT_EQ(points[2].frames, 17);
}

TEST(KeyPointFile, TextHasAHeaderAndOnePercentSeparatedLinePerPoint)
{
    std::vector<DithAnimPoint> points(2);
    points[0].dithering.context = true;
    points[1].dithering.distance = 0.5f;
    points[1].xRot = -90;
    points[1].frames = 25;
    // The header names the kind and the point count. Each point is one line of 14 fields, each
    // ending in "%". Distance comes first, xRot is seventh and frames is last; point 0 keeps the
    // default 2 frames.
    EXPECT_EQ(KeyPointFileWriter::format(points),
              QByteArray("Dithering 2\n"
                         "1%1%1%0%0%0%0%1%0%1%0%1%1%2%\n"
                         "0.5%1%0%0%0%0%-90%1%0%1%0%1%1%25%\n"));
}

TEST(KeyPointFile, DitheringPointsReadBack)
{
    std::vector<DithAnimPoint> written(2);
    written[0].dithering.secondRow = true;
    written[0].dithering.secondRowStructure = true;
    written[1].dithering.size = 2.0f;
    written[1].dithering.structure = true;
    const auto points = std::get<std::vector<DithAnimPoint>>(readBack(written));
    EXPECT_TRUE(points[0].dithering.secondRowStructure);
    EXPECT_TRUE(points[1].dithering.structure);
    EXPECT_EQ(points[1].dithering.size, 2.0f);
}

TEST(KeyPointFile, MagicLampDirectionFollowsTheStoredAngles)
{
    std::vector<MLAnimPoint> written(2);
    written[1].lamp.sideAngle = 90;
    written[1].lamp.uprightAngle = 359;
    // The direction is not written. On reading it is rebuilt from sideAngle and uprightAngle with
    // magicLampDirection, so 0.25 is lost.
    written[1].lamp.direction[0] = 0.25f; // not what the angles say: not stored
    written[1].lamp.angleDifference = 90;
    written[1].lamp.transferFactor = 0.35f;
    written[1].lamp.backside = true;
    const auto points = std::get<std::vector<MLAnimPoint>>(readBack(written));
    float expected[3];
    velmora::magicLampDirection(90, 359, expected);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(points[1].lamp.direction[i], expected[i]);
    EXPECT_EQ(points[0].lamp.direction[2], 1.0f);
    EXPECT_EQ(points[1].lamp.transferFactor, 0.35f);
    EXPECT_TRUE(points[1].lamp.backside);
}

TEST(KeyPointFile, DepthOfFieldKeysReadBackWithTheirFilmSettings)
{
    DOFKeys written;
    written.focalPoints = {{1.5, -2, 3e+06}, {0, 0, 0.000125}};
    written.startThickness = 50;
    written.endThickness = 0.1f;
    written.frames = 1002;
    written.samplePoints = 32;
    written.fixedPoint = true;
    EXPECT_EQ(KeyPointFileWriter::format(written),
              QByteArray("DepthOfField 2\n50%0.1%1002%32%1%\n1.5%-2%3e+06%\n0%0%0.000125%\n"));
    const DOFKeys keys = std::get<DOFKeys>(readBack(written));
    EXPECT_EQ(keys.focalPoints, written.focalPoints);
    EXPECT_EQ(keys.endThickness, 0.1f);
    EXPECT_EQ(keys.frames, 1002);
    EXPECT_EQ(keys.samplePoints, 32);
    EXPECT_TRUE(keys.fixedPoint);

    // Zero focal points is a valid film: header, settings line and nothing else.
    EXPECT_TRUE(std::get<DOFKeys>(readBack(DOFKeys())).focalPoints.empty());
}

TEST(KeyPointFile, SavesToAndLoadsFromAFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("film.vkp"));
    ASSERT_TRUE(KeyPointFileWriter(name).write(fcPoints()));
    KeyPointFileReader reader(name);
    ASSERT_TRUE(reader.read()) << reader.errorMessage().toStdString();
    EXPECT_EQ(KeyPointFileWriter::format(reader.keyPoints()),
              KeyPointFileWriter::format(fcPoints()));

    // Writing into a folder that does not exist fails instead of creating it.
    EXPECT_FALSE(KeyPointFileWriter(dir.filePath(QStringLiteral("no/such/folder/film.vkp")))
                     .write(fcPoints()));
    KeyPointFileReader missing(dir.filePath(QStringLiteral("missing.vkp")));
    EXPECT_FALSE(missing.read());
    EXPECT_EQ(missing.errorMessage(), QStringLiteral("The file cannot be opened."));
}

// A FIFO in place of the file is refused at once instead of waiting for a
// writer that never comes; blank lines after the last record are no fault.
TEST(KeyPointFile, OnlyRegularFilesAreReadAndTrailingBlankLinesAreAllowed)
{
    QTemporaryDir dir;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("film.fifo")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    KeyPointFileReader fromFifo(QFile::decodeName(fifo));
    EXPECT_FALSE(fromFifo.read());
    EXPECT_EQ(fromFifo.errorMessage(), QStringLiteral("The file cannot be opened."));

    KeyPointFileReader reader {QString()};
    // 0.01 is the smallest zoom accepted. Empty and whitespace-only lines after the last record
    // are skipped.
    EXPECT_TRUE(readText(reader, "Dithering 1\n0.5%1%0%0%0%0%-90%1%0%1%0%1%0.01%25%\n\n  \n"))
        << reader.errorMessage().toStdString();
}

TEST(KeyPointFile, BadFilesAreRefusedWithAClearMessage)
{
    const QByteArray dith = "0.5%1%0%0%0%0%-90%1%0%1%0%1%1%25%\n";
    // 31 copies of a valid point, one more than a key-point film may have.
    QByteArray thirtyOne = "Dithering 31\n";
    for (int i = 0; i < 31; ++i)
        thirtyOne += dith;
    struct Case {
        const char* what;
        QByteArray text;
        const char* message;
    };
    const Case cases[] = {
        {"empty", "", "Line 1 must name the kind of animation"},
        {"count only", "2\n" + dith + dith, "Line 1 must name the kind of animation"},
        {"unknown kind", "Velmora 2\n" + dith + dith, "Line 1 must name the kind"},
        {"count not a number", "Dithering two\n" + dith + dith, "Line 1 must name"},
        {"no points", "Dithering 0\n",
         "The file announces 0 points; 3D Dithering animations have 1 to 30."},
        {"negative count", "MagicLamp -1\n",
         "The file announces -1 points; Magic Lamp animations have 1 to 30."},
        {"31 points", thirtyOne,
         "The file announces 31 points; 3D Dithering animations have 1 to 30."},
        {"21 focal points", "DepthOfField 21\n0%0%2%2%0%\n",
         "The file announces 21 points; Depth of Field animations have 0 to 20."},
        {"huge count", "FocusContext 99999999999\n", "Line 1 must name"},
        {"missing point", "Dithering 2\n" + dith, "The file ends before line 3 (a key point)."},
        {"missing settings", "DepthOfField 0\n",
         "The file ends before line 2 (the film settings)."},
        {"field missing", "Dithering 1\n0.5%1%0%0%0%0%-90%1%0%1%0%1%1%\n",
         "Line 2 must hold the 14 fields of a key point, each followed by \"%\"."},
        {"field too many", "Dithering 1\n0.5%1%0%0%0%0%-90%1%0%1%0%1%1%2%2%\n",
         "Line 2 must hold the 14 fields"},
        {"text after the last field", "Dithering 1\n0.5%1%0%0%0%0%-90%1%0%1%0%1%1%2%x\n",
         "Line 2 must hold the 14 fields"},
        {"distance too large", "Dithering 1\n2.5%1%0%0%0%0%-90%1%0%1%0%1%1%2%\n",
         "Line 2: distance is \"2.5\", which is not a number from 0 to 2."},
        {"not a number", "Dithering 1\n0.5%big%0%0%0%0%-90%1%0%1%0%1%1%2%\n",
         "Line 2: size is \"big\", which is not a number from 0 to 2."},
        {"nan", "Dithering 1\nnan%1%0%0%0%0%-90%1%0%1%0%1%1%2%\n", "Line 2: distance is \"nan\""},
        {"switch 2", "Dithering 1\n0.5%1%2%0%0%0%-90%1%0%1%0%1%1%2%\n",
         "Line 2: context is \"2\", which is not 0 or 1."},
        {"rotation 181", "Dithering 1\n0.5%1%0%0%0%0%181%1%0%1%0%1%1%2%\n",
         "Line 2: xRot is \"181\", which is not a whole number from -180 to 180."},
        {"rotation not whole", "Dithering 1\n0.5%1%0%0%0%0%1.5%1%0%1%0%1%1%2%\n",
         "Line 2: xRot is \"1.5\""},
        {"zoom 5", "Dithering 1\n0.5%1%0%0%0%0%0%1%0%1%0%1%5%2%\n",
         "Line 2: zoom is \"5\", which is not a number from 0.01 to 4."},
        {"zoom 0", "Dithering 1\n0.5%1%0%0%0%0%0%1%0%1%0%1%0%2%\n",
         "Line 2: zoom is \"0\", which is not a number from 0.01 to 4."},
        {"one frame", "Dithering 1\n0.5%1%0%0%0%0%0%1%0%1%0%1%1%1%\n",
         "Line 2: frames is \"1\", which is not a whole number from 2 to 250."},
        {"bad second point", "Dithering 2\n" + dith + "0.5%1%0%0%0%0%0%1%0%1%0%1%1%251%\n",
         "Line 3: frames is \"251\""},
        {"lamp angle 360", "MagicLamp 1\n30%0.5%0%0%1%0%1%0%1%1%2%0%360%\n",
         "Line 2: sideAngle is \"360\", which is not a whole number from 0 to 359."},
        {"thickness 51", "DepthOfField 0\n51%0%2%2%0%\n",
         "Line 2: startThickness is \"51\", which is not a number from 0 to 50."},
        {"1003 frames", "DepthOfField 0\n0%0%1003%2%0%\n", "Line 2: frames is \"1003\""},
        {"focal point beyond float", "DepthOfField 1\n0%0%2%2%0%\n1e39%0%0%\n",
         "Line 3: x is \"1e39\""},
        {"focal point far outside any volume", "DepthOfField 1\n0%0%2%2%0%\n0%1e30%0%\n",
         "Line 3: y is \"1e30\", which is not a number from -1e+07 to 1e+07."},
        {"garbage after the last point", "Dithering 1\n" + dith + "\nleft over\n",
         "Line 4 follows the last record; the file announces 1 points."},
        {"a point more than announced", "Dithering 1\n" + dith + dith,
         "Line 3 follows the last record"},
        {"garbage after the focal points", "DepthOfField 0\n0%0%2%2%0%\n1%2%3%\n",
         "Line 3 follows the last record; the file announces 0 points."},
        {"focal point short", "DepthOfField 1\n0%0%2%2%0%\n1%2%\n",
         "Line 3 must hold the 3 fields of a focal point"},
        {"wrong kind of record", "FocusContext 1\n" + dith,
         "Line 2 must hold the 24 fields of a key point"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyPointFileReader reader {QString()};
        EXPECT_FALSE(readText(reader, c.text));
        EXPECT_TRUE(reader.errorMessage().startsWith(QString::fromUtf8(c.message)))
            << reader.errorMessage().toStdString();
    }
}

TEST(KeyPointFile, AFailedReadKeepsThePointsOfTheLastGoodOne)
{
    KeyPointFileReader reader {QString()};
    ASSERT_TRUE(readText(reader, KeyPointFileWriter::format(fcPoints())));
    // The text announces 2 points but holds only 1, so the read fails; the points from the earlier
    // good read must stay in place.
    EXPECT_FALSE(readText(reader, "Dithering 2\n0.5%1%0%0%0%0%-90%1%0%1%0%1%1%25%\n"));
    EXPECT_EQ(KeyPointFileWriter::format(reader.keyPoints()),
              KeyPointFileWriter::format(fcPoints()));
}
