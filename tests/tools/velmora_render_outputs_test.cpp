// velmora-render's outputs follow the program's one output rule: the image,
// a film's video, frames and log never replace an input of the run (the
// volume and each file it was read from, its companions, the key points, the
// session), through any link, and never go into a FIFO or a device; a target
// that cannot be written is named before anything is rendered. A film
// stopped by SIGTERM says so in its log and leaves no scratch file.
#include "animation/keys/KeyFrameValues.h"
#include "animation/keys/KeyPointFileWriter.h"
#include "scene/files/SessionWriter.h"
#include "scene/model/Scene.h"
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tests/volume/HostileVolumes.h"
#include "tests/volume/VolumeFixtures.h"
#include "transfer/model/CurveRules.h"
#include "volume/VolumeFileName.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

namespace fx = velmora::test;
namespace hostile = velmora::test::hostile;

// An unreadable or missing file yields "<missing>" rather than empty bytes, so a file that the run
// deletes no longer compares equal to what it held before.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Every ".velmora-" scratch or probe file below `folder`.
QStringList scratchFilesIn(const QString& folder)
{
    // Hidden and system entries are listed, because scratch names start with a dot. Symlinked
    // folders are not descended, so a link cannot loop or lead outside the folder.
    QStringList found;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden
                                                             | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1String(".velmora-")))
            found << entry.filePath();
        else if (entry.isDir() && !entry.isSymLink())
            found << scratchFilesIn(entry.filePath());
    }
    return found;
}

QStringList framesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("pic*.jpg")}, QDir::Files);
}

// A turning film of about `frames` frames (at most 250 between two points).
std::vector<DithAnimPoint> ditheringPoints(int frames)
{
    // Each new point copies the last one and swings yRot to 90 or back to -90, with at most 250
    // frames per step. For example, 600 frames leaves 600, 350 and 100 in turn, giving steps of
    // 250, 250 and 100 and four points. The minimum of 2 keeps even a tiny request a real segment.
    std::vector<DithAnimPoint> points(1);
    for (int left = frames; left > 0; left -= 250) {
        DithAnimPoint next = points.back();
        next.yRot = next.yRot == 90 ? -90 : 90;
        next.frames = std::max(2, std::min(250, left));
        points.push_back(next);
    }
    return points;
}

// The scratch folder of one row: the phantom with a transfer function
// companion, key points, a session of the phantom and an empty film folder.
struct RunFolder {
    fx::ScratchDir dir;
    QString volume;
    QString companion;
    QString keys;
    QString session;
    QString film;

    RunFolder()
    {
        volume = hostile::smallPhantom(8).writeTo(dir.path(QString()));
        // The companion path is derived from the volume's name, the way the tool looks it up, so
        // the table can use it as an input.
        companion = VolumeFileName(volume).transferFunctionFile();
        hostile::put(companion, "1\nbone%255%255%255%0.8%200%40%15%30\n");
        keys = dir.path("film.vkp");
        // A two-frame film keeps the video cases short if a refusal ever fails to happen.
        KeyPointFileWriter(keys).write(ditheringPoints(2));
        film = dir.path("film");
        // The film folder starts empty, so any pic*.jpg found later came from the run.
        QDir().mkpath(film);
        Scene scene;
        scene.volumePath = volume;
        // Copies the three dimensions of an identical phantom into the scene.
        std::copy_n(hostile::smallPhantom(8).image()->GetDimensions(), 3, scene.dimensions);
        scene.viewSize[0] = 24;
        scene.viewSize[1] = 16;
        scene.gradientCurve = velmora::curverules::defaultGradientCurve();
        scene.contextCurve = velmora::curverules::defaultContextCurve();
        session = dir.path("view.vsession");
        QString error;
        // The write error is not checked here; the test asserts that the session file exists
        // instead.
        SessionWriter(session).write(scene, &error);
    }

    QString path(const char* name) const { return dir.path(QString::fromUtf8(name)); }

    // A case's file: VOLUME, COMPANION, an absolute path or a name in the folder.
    QString resolve(const char* name) const
    {
        const QString text = QString::fromUtf8(name);
        if (text == QLatin1String("VOLUME"))
            return volume;
        if (text == QLatin1String("COMPANION"))
            return companion;
        // Relative names are resolved in the run folder; absolute ones such as /dev/null pass
        // through.
        return text.startsWith(QLatin1Char('/')) ? text : dir.path(text);
    }

    QStringList image(const QString& output, const QString& from) const
    {
        return {"--size", "24", "16", "--output", output, from};
    }
    QStringList image(const QString& output) const { return image(output, volume); }

    // The film reads keys, writes frames to film, and writes the video to output.
    QStringList video(const QString& output, const QString& from) const
    {
        return {"--size",       "24", "16",      "--film", keys,
                "--output-dir", film, "--video", output,   from};
    }
    QStringList video(const QString& output) const { return video(output, volume); }
};

// One refusal: how to call the tool, the path the message must name, part of the reason, and the
// file whose bytes must survive.
struct OutputCase {
    const char* name;
    // The run's arguments; may set up more files first.
    std::function<QStringList(RunFolder&)> arguments;
    const char* target; // named in the message (RunFolder::resolve)
    const char* reason; // part of the message
    const char* kept; // a file whose bytes must stay (RunFolder::resolve); "" for none
};

class OutputRule : public ::testing::TestWithParam<OutputCase> { };

TEST_P(OutputRule, RefusesBeforeRenderingAndKeepsTheFile)
{
    const OutputCase& c = GetParam();
    RunFolder run;
    // Several cases use the session file, so setup must have produced it.
    ASSERT_TRUE(QFileInfo(run.session).isFile());
    const QStringList arguments = c.arguments(run);
    // An empty kept means a FIFO, device or folder case with no file to compare.
    const QString kept = *c.kept ? run.resolve(c.kept) : QString();
    const QByteArray before = kept.isEmpty() ? QByteArray() : bytesOf(kept);
    // Runs in the folder, so the relative names in arguments resolve there.
    const fx::ToolRun r = fx::runTool("velmora-render", arguments, run.path(""));

    EXPECT_EQ(r.exitCode, 1) << "-1 is a hang or a crash; " << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(run.resolve(c.target))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QLatin1String(c.reason))) << r.err.toStdString();
    // An empty stdout is taken as the sign that nothing was written.
    EXPECT_EQ(r.out, QString()) << "nothing was written";
    if (!kept.isEmpty()) {
        EXPECT_EQ(bytesOf(kept), before);
    }
    // No frame means the refusal came before the film started.
    EXPECT_EQ(framesIn(run.film), QStringList()) << "the film must not start";
    // Any probe or scratch file left anywhere below the folder fails the case.
    EXPECT_EQ(scratchFilesIn(run.path("")), QStringList());
}

QString fifoAt(const QString& path)
{
    // The EXPECT only records a failure; the path is returned either way.
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

INSTANTIATE_TEST_SUITE_P(
    Table, OutputRule,
    ::testing::Values(
        OutputCase {"the volume as the image", [](RunFolder& f) { return f.image(f.volume); },
                    "VOLUME", "that is the input file", "VOLUME"},
        OutputCase {"the volume through a symbolic link",
                    [](RunFolder& f) {
                        // The symbolic link gives the volume a new name, so a plain comparison of
                        // names would miss it.
                        QFile::link(f.volume, f.path("alias.png"));
                        return f.image(f.path("alias.png"));
                    },
                    "alias.png", "that is the input file", "VOLUME"},
        OutputCase {"the transfer function companion as the image",
                    [](RunFolder& f) { return f.image(f.companion); }, "COMPANION",
                    "that is the input file", "COMPANION"},
        OutputCase {"the volume as the video", [](RunFolder& f) { return f.video(f.volume); },
                    "VOLUME", "that is the input file", "VOLUME"},
        OutputCase {"the key points as the video", [](RunFolder& f) { return f.video(f.keys); },
                    "film.vkp", "that is the input file", "film.vkp"},
        OutputCase {"the companion through a hard link as the video",
                    [](RunFolder& f) {
                        ::link(QFile::encodeName(f.companion).constData(),
                               QFile::encodeName(f.path("copy.mp4")).constData());
                        // A hard link shares the companion's file under a new name; the refusal
                        // must notice that it is the same file.
                        return f.video(f.path("copy.mp4"));
                    },
                    "copy.mp4", "that is the input file", "COMPANION"},
        OutputCase {"a slice of a DICOM series as the video",
                    [](RunFolder& f) {
                        // The series is written first; one of its slices is then chosen as the
                        // video's target.
                        return f.video(f.path("series/IM0002"), hostile::series(f.path("")));
                    },
                    "series/IM0002", "that is the input file", "series/IM0002"},
        OutputCase {"an NRRD's detached data file as the video",
                    [](RunFolder& f) {
                        fx::writeNrrd(hostile::smallPhantom(8).image(), f.path("head.nhdr"),
                                      "head.samples", "uchar");
                        // The header is the input and its data file is the target, so the data
                        // file counts as an input too.
                        return f.video(f.path("head.samples"), f.path("head.nhdr"));
                    },
                    "head.samples", "that is the input file", "head.samples"},
        OutputCase {"the session as its own image",
                    [](RunFolder& f) {
                        // A session run without a volume: the image would overwrite the session it
                        // was read from.
                        return QStringList {"--session", f.session, "--output", f.session};
                    },
                    "view.vsession", "that is the input file", "view.vsession"},
        OutputCase {"the film log onto the key points",
                    [](RunFolder& f) {
                        const QString keys = f.film + "/animationSteps.txt";
                        // Moves the key points to the log's own name in the film folder, so
                        // writing the log would replace the film's input; the message names the
                        // folder.
                        QFile::rename(f.keys, keys);
                        return QStringList {"--size", "24",           "16",   "--film",
                                            keys,     "--output-dir", f.film, f.volume};
                    },
                    "film", "that is the input file", "film/animationSteps.txt"},
        OutputCase {"a FIFO as the image",
                    [](RunFolder& f) { return f.image(fifoAt(f.path("pipe.png"))); }, "pipe.png",
                    "FIFO", ""},
        OutputCase {"a FIFO as the video",
                    [](RunFolder& f) { return f.video(fifoAt(f.path("pipe.mp4"))); }, "pipe.mp4",
                    "FIFO", ""},
        OutputCase {"a device as the image", [](RunFolder& f) { return f.image("/dev/null"); },
                    "/dev/null", "that is a device", ""},
        OutputCase {"a device as the video", [](RunFolder& f) { return f.video("/dev/full"); },
                    "/dev/full", "that is a device", ""},
        OutputCase {"a missing folder for the image",
                    [](RunFolder& f) { return f.image(f.path("missing/view.png")); },
                    "missing/view.png", "the folder does not exist", ""},
        OutputCase {"a missing folder for the video",
                    [](RunFolder& f) { return f.video("/nonexistent/dir/film.mp4"); },
                    "/nonexistent/dir/film.mp4", "the folder does not exist", ""},
        OutputCase {"a folder named like the video",
                    [](RunFolder& f) {
                        // A folder takes the video's name, so no file can be written at that path.
                        QDir().mkpath(f.path("film.mp4"));
                        return f.video(f.path("film.mp4"));
                    },
                    "film.mp4", "that is a folder", ""},
        OutputCase {"a folder named like the image",
                    [](RunFolder& f) {
                        QDir().mkpath(f.path("view.png"));
                        return f.image(f.path("view.png"));
                    },
                    "view.png", "that is a folder", ""},
        OutputCase {"a folder that takes no files",
                    [](RunFolder& f) { return f.video("/proc/film.mp4"); }, "/proc/film.mp4",
                    "no file can be created in that folder", ""}),
    [](const auto& info) {
        // Characters other than letters and digits become underscores, so each row's description
        // can serve as its test name.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// SIGTERM during a film: the frames written stay, the log ends with the
// line saying how far the film got, no scratch file is left, and the run
// fails.
TEST(OutputRule, AFilmStoppedBySigtermSaysSoInItsLog)
{
    RunFolder run;
    // A 2000-frame film keeps the process rendering long enough to be signalled partway through.
    ASSERT_TRUE(KeyPointFileWriter(run.keys).write(ditheringPoints(2000)));
    QProcess process;
    process.setWorkingDirectory(run.path(""));
    process.start(QStringLiteral(VELMORA_TOOLS_DIR "/velmora-render"),
                  {"--size", "96", "64", "--film", run.keys, "--output-dir", run.film, run.volume});
    ASSERT_TRUE(process.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Polls in 5 ms steps until two frames exist, 60 s pass or the process ends.
    while (framesIn(run.film).size() < 2 && waited.elapsed() < 60000
           && !process.waitForFinished(5)) { }
    // A film that already finished cannot show how an interruption is handled.
    ASSERT_EQ(process.state(), QProcess::Running)
        << "the film ended before the signal: " << process.readAllStandardError().toStdString();
    process.terminate(); // SIGTERM
    ASSERT_TRUE(process.waitForFinished(60000));

    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // A normal exit with code 1 shows the tool handled SIGTERM and reported failure, rather than
    // being killed by the signal.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 1);
    const std::vector<DithAnimPoint> points = ditheringPoints(2000);
    // The total comes from the same key points, so the log line can be checked against exact
    // numbers.
    const int total = velmora::keys::filmFrameCount(points.data(), int(points.size()));
    const int written = framesIn(run.film).size();
    EXPECT_LT(written, total);
    const QByteArray log = bytesOf(run.film + "/animationSteps.txt");
    EXPECT_TRUE(log.endsWith(QStringLiteral("The film stopped after %1 of %2 frames.\n")
                                 .arg(written)
                                 .arg(total)
                                 .toUtf8()))
        << log.right(200).toStdString() << err.toStdString();
    // The interrupted run must still clean up its scratch files.
    EXPECT_EQ(scratchFilesIn(run.path("")), QStringList());
    EXPECT_TRUE(err.contains(QLatin1String("interrupted"))) << err.toStdString();
}

} // namespace
