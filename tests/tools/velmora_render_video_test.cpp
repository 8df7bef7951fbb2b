// velmora-render --film ... --video: the film's frames also as an MP4 video
// that decodes back to them, and a video that cannot be written reported
// like a frame that cannot, the frames kept.
#include "animation/keys/KeyFrameValues.h"
#include "animation/keys/KeyPointFileWriter.h"
#include "tests/render/video/VideoDecoding.h"
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tools/FilmOptions.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <vtkImageData.h>
#include <vtkJPEGReader.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

using velmora::test::split;
using velmora::test::ToolRun;

namespace {

TEST(VideoOptions, BelongToAFilmWithAVideo)
{
    // Each row pairs an argument line with the start of the error takeFilmOptions must report; the
    // rows cover an option given without the one it belongs to, rates of 0 and 121 just outside 1
    // to 120, and a comma used as the decimal mark.
    const char* bad[][2] = {
        {"--video f.mp4 v.raw", "--video applies only to --film"},
        {"--film f.vkp --output-dir out --fps 10 v.raw", "--fps applies only to --video"},
        {"--film f.vkp --output-dir out --video-from out", "--video-from makes a video"},
        {"--video-from out --video f.mp4", "--video applies only to --film"},
        {"--film f.vkp --output-dir out --video f.mp4 --fps 0 v.raw",
         "--fps expects a frame rate from 1 to 120"},
        {"--film f.vkp --output-dir out --video f.mp4 --fps 121 v.raw",
         "--fps expects a frame rate from 1 to 120"},
        {"--film f.vkp --output-dir out --video f.mp4 --fps 29,97 v.raw",
         "--fps expects a frame rate from 1 to 120"},
    };
    // Each row gets fresh arguments, options and error text, so nothing left over from one row can
    // satisfy the next row's checks.
    for (const auto& c : bad) {
        QStringList arguments = split(c[0]);
        velmora::cli::FilmOptions film;
        QString error;
        EXPECT_FALSE(velmora::cli::takeFilmOptions(&arguments, &film, &error)) << c[0];
        // Only the start of the message is compared, so detail the parser appends after it does
        // not break the test.
        EXPECT_TRUE(error.startsWith(QLatin1String(c[1]))) << c[0] << " -> " << error.toStdString();
    }
    // A fractional rate, as NTSC's exact fraction.
    QStringList arguments = split("--film f.vkp --output-dir out --video f.mp4 --fps 29.97 v.raw");
    velmora::cli::FilmOptions film;
    QString error;
    // ASSERT rather than EXPECT, because reading framesPerSecond below only makes sense if parsing
    // succeeded and filled it.
    ASSERT_TRUE(velmora::cli::takeFilmOptions(&arguments, &film, &error)) << error.toStdString();
    ASSERT_TRUE(film.framesPerSecond);
    // 29.97 is kept as the exact fraction 30000/1001 rather than a rounded decimal.
    EXPECT_EQ(film.framesPerSecond->numerator, 30000);
    EXPECT_EQ(film.framesPerSecond->denominator, 1001);
}

// A Magic Lamp film of twelve frames: the lamp sweeps while the volume turns.
std::vector<MLAnimPoint> twelveFrameFilm()
{
    // Two key points: the second copies the first, then changes the lamp direction and yRot, and
    // its frames of 12 is what SetUp checks yields a twelve-frame film.
    std::vector<MLAnimPoint> points(2);
    points[0].lamp.direction[2] = 1.0f;
    points[0].lamp.angleDifference = 40;
    // Copying first keeps angleDifference and the z direction of points[0], so only the fields set
    // below differ between the two points.
    points[1] = points[0];
    points[1].lamp.direction[0] = 0.6f;
    points[1].lamp.direction[2] = 0.8f;
    points[1].yRot = 45;
    points[1].frames = 12;
    return points;
}

// Each test gets the twelve-frame key file and an empty frames folder inside the inherited scratch
// area, and renders the inherited volume.
class VelmoraRenderVideo : public velmora::test::PhantomToolTest {
protected:
    void SetUp() override
    {
        // The base SetUp must run first, since the scratch paths used below come from it.
        PhantomToolTest::SetUp();
        const std::vector<MLAnimPoint> points = twelveFrameFilm();
        // Every later check for 12 frames rests on this count.
        ASSERT_EQ(velmora::keys::filmFrameCount(points.data(), int(points.size())), 12);
        keyFile = scratch.path("film.vkp");
        ASSERT_TRUE(KeyPointFileWriter(keyFile).write(points));
        frames = scratch.path("frames");
        // The folder exists before any run, so framesWritten() can list it even when a run renders
        // nothing.
        QDir().mkpath(frames);
    }

    // Renders the film at 63 by 47 into frames, with a video at 12 frames per second, running the
    // tool in the scratch folder.
    ToolRun run(const QString& video) const
    {
        // An odd size: the video pads it to an even one.
        return velmora::test::runTool("velmora-render",
                                      {"--size", "63", "47", "--film", keyFile, "--output-dir",
                                       frames, "--video", video, "--fps", "12", volume},
                                      scratch.path(QString()));
    }

    QStringList framesWritten() const
    {
        // Sorting by name makes index i match the ith video frame, given zero-padded names such as
        // pic0011.jpg.
        return QDir(frames).entryList({QStringLiteral("pic*.jpg")}, QDir::Files, QDir::Name);
    }

    QString keyFile;
    QString frames;
};

TEST_F(VelmoraRenderVideo, FilmBecomesAVideoOfItsFrames)
{
    const ToolRun result = run(scratch.path("film.mp4"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("wrote the video"))) << result.out.toStdString();
    const QStringList jpegs = framesWritten();
    // Twelve JPEGs, one per film frame, alongside the video.
    ASSERT_EQ(jpegs.size(), 12);

    const velmora::test::DecodedVideo video = velmora::test::decodeVideo(scratch.path("film.mp4"));
    ASSERT_TRUE(video.ok);
    EXPECT_EQ(video.codec, QStringLiteral("h264"));
    // The 63 by 47 frames are padded up to 64 by 48 in the video.
    EXPECT_EQ(video.width, 64);
    EXPECT_EQ(video.height, 48);
    EXPECT_DOUBLE_EQ(video.framesPerSecond, 12.0);
    ASSERT_EQ(video.frames.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        int width = 0;
        int height = 0;
        // framePsnr compares decoded frame i with its JPEG against a floor of 35, and reports the
        // JPEG's own size. That size must stay 63 by 47, so the padding is in the video only.
        EXPECT_GE(
            velmora::test::framePsnr(video, size_t(i), frames + "/" + jpegs[i], &width, &height),
            35.0)
            << "frame " << i;
        ASSERT_EQ(width, 63);
        ASSERT_EQ(height, 47);
    }
}

// Frames already on disk (a film split over a farm, say) become a video
// without a volume; a folder with a frame missing is refused, not shortened.
TEST_F(VelmoraRenderVideo, VideoFromFramesOnDisk)
{
    // This run leaves the twelve frames that the second step reads back from disk.
    ASSERT_EQ(run(scratch.path("film.mp4")).exitCode, 0);
    const QString again = scratch.path("again.mp4");
    // No volume and no --size: --video-from needs only the folder, a rate and the output.
    ToolRun result = velmora::test::runTool(
        "velmora-render", {"--video-from", frames, "--fps", "29.97", "--output", again});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains("12 frames, 29.97 per second")) << result.out.toStdString();
    const velmora::test::DecodedVideo video = velmora::test::decodeVideo(again);
    ASSERT_TRUE(video.ok);
    // 29.97 on the command line reaches the file as 30000/1001.
    EXPECT_DOUBLE_EQ(video.framesPerSecond, 30000.0 / 1001.0);
    ASSERT_EQ(video.frames.size(), 12u);
    // The last frame, pic0011.jpg, is checked to show the sequence reached its end.
    EXPECT_GE(velmora::test::framePsnr(video, 11, frames + "/pic0011.jpg"), 35.0);

    // Removing frame 5 leaves a gap between pic0004.jpg and pic0006.jpg.
    ASSERT_TRUE(QFile::remove(frames + "/pic0005.jpg"));
    const QString gap = scratch.path("gap.mp4");
    result = velmora::test::runTool("velmora-render", {"--video-from", frames, "--output", gap});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("frame 5 is missing")) << result.err.toStdString();
    // A refused folder leaves no partial output file behind.
    EXPECT_FALSE(QFile::exists(gap));
    result = velmora::test::runTool("velmora-render",
                                    {"--video-from", scratch.path("none"), "--output", gap});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains("is not a folder")) << result.err.toStdString();
    // Only --output and --fps go with it.
    result =
        velmora::test::runTool("velmora-render", {"--video-from", frames, "--output", gap, volume});
    // Exit code 2 marks a misuse of options, distinct from the 1 for a failure while working.
    EXPECT_EQ(result.exitCode, 2);
}

// A video that cannot be written is found before the film: nothing is
// rendered for a film whose video would be lost.
TEST_F(VelmoraRenderVideo, VideoThatCannotBeWrittenIsReportedBeforeTheFilm)
{
    // A small scratch mount that can be made read-only; when it cannot be mounted, the test is
    // skipped rather than failed.
    velmora::test::ScratchMount readOnly("size=64k");
    if (!readOnly.mounted())
        GTEST_SKIP() << readOnly.reason();
    ASSERT_TRUE(readOnly.makeReadOnly());
    const ToolRun result = run(readOnly.path("film.mp4"));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("cannot write the video ")
                                    + readOnly.path("film.mp4")
                                    + QStringLiteral(": the file system is read-only")))
        << result.err.toStdString();
    // No frames at all: the video's destination is checked before rendering starts.
    EXPECT_EQ(framesWritten().size(), 0);
    EXPECT_FALSE(QFile::exists(readOnly.path("film.mp4")));
}

// The writer is a module beside the program: a program without it reports
// the video like any other that cannot be written, and keeps the frames.
TEST_F(VelmoraRenderVideo, AMissingVideoWriterIsReportedAndTheFramesStay)
{
    // A folder that holds only a copy of the program, with no writer module beside it.
    const QString alone = scratch.path("alone");
    ASSERT_TRUE(QDir().mkpath(alone));
    const QString program = alone + "/velmora-render";
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render"), program));
    QProcess process;
    process.setWorkingDirectory(scratch.path(QString()));
    process.start(program,
                  {"--size", "63", "47", "--film", keyFile, "--output-dir", frames, "--video",
                   scratch.path("film.mp4"), volume});
    // waitForFinished takes milliseconds, so the run gets two minutes.
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 1);
    // The message names the folder where the writer was looked for.
    EXPECT_TRUE(err.contains(QStringLiteral("cannot write the video ") + scratch.path("film.mp4")
                             + QStringLiteral(": the video writer ") + alone))
        << err.toStdString();
    // Unlike the read-only case, all twelve frames are rendered and kept.
    EXPECT_EQ(framesWritten().size(), 12);
    EXPECT_FALSE(QFile::exists(scratch.path("film.mp4")));
}

// A run without a video loads none of the video libraries (the dynamic
// loader lists every library it loads).
TEST_F(VelmoraRenderVideo, ARunWithoutAVideoLoadsNoVideoLibrary)
{
    // LD_DEBUG=files makes the glibc dynamic loader trace each library it loads to standard error.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    const ToolRun result = velmora::test::runTool(
        "velmora-render", {"--size", "32", "32", "--output", "one.png", volume},
        scratch.path(QString()), environment);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // libQt5Core must appear, or there was no trace and the checks below would pass without
    // testing anything.
    ASSERT_TRUE(result.err.contains(QStringLiteral("libQt5Core"))) << "no loader trace";
    // None of the FFmpeg libraries or the writer module may appear in the trace.
    for (const char* library : {"libavcodec", "libavformat", "libswscale", "velmora-film-video"})
        EXPECT_FALSE(result.err.contains(QLatin1String(library))) << library;
}

// Three processes render the film together, and a single video must still hold all twelve frames.
TEST_F(VelmoraRenderVideo, UnderMpirunTheVideoHoldsEveryProcesssFrames)
{
    const QString mpirun = QStandardPaths::findExecutable(QStringLiteral("mpirun"));
    if (mpirun.isEmpty())
        GTEST_SKIP() << "mpirun is not installed (Debian package openmpi-bin)";
    QProcess process;
    process.setWorkingDirectory(scratch.path(QString()));
    // --allow-run-as-root and --oversubscribe let three processes start as root or on a machine
    // with fewer cores.
    process.start(mpirun,
                  {"--allow-run-as-root", "--oversubscribe", "-np", "3",
                   QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render"), "--size", "63", "47",
                   "--film", keyFile, "--output-dir", frames, "--video", scratch.path("split.mp4"),
                   volume});
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Exactly one process reports writing the video.
    EXPECT_EQ(out.count("wrote the video"), 1) << out.toStdString(); // rank 0 alone
    const velmora::test::DecodedVideo video = velmora::test::decodeVideo(scratch.path("split.mp4"));
    ASSERT_TRUE(video.ok);
    ASSERT_EQ(video.frames.size(), 12u);
    const QStringList jpegs = framesWritten();
    ASSERT_EQ(jpegs.size(), 12);
    // Every frame, whichever process rendered it, must match its place in the video.
    for (int i = 0; i < 12; ++i)
        EXPECT_GE(velmora::test::framePsnr(video, size_t(i), frames + "/" + jpegs[i]), 35.0)
            << "frame " << i;
}

} // namespace
