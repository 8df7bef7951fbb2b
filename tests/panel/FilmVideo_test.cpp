// "Write video" beside the film folder: the film's frames become film.mp4 in
// the folder, at the chosen frame rate; a video that cannot be written is
// reported before the film; a cancelled film gets no video; the choice
// carries over to the next film.
#include "tests/panel/FilmFixture.h"
#include "tests/render/video/VideoDecoding.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <functional>

#include <sys/stat.h>

using namespace velmora::test;

namespace {

// Fixture for films written with the "Write video" choice ticked or not, all read back through
// decodeVideo.
class FilmVideo : public FilmFixture {
protected:
    // Two Magic Lamp key points, the second turned 40 degrees about z. Its `frames` is the film's
    // frame count: 5 gives five JPEGs and a five-frame video.
    void runMagicLampFilm(int frames)
    {
        std::vector<MLAnimPoint> points(2);
        points[1].zRot = 40;
        points[1].frames = frames;
        runFilm(points, "startAnimationButton", [this] { panel->MLAnimation(); });
    }

    // The video's fixed name inside the chosen film folder.
    QString video() const { return dir.path("film/film.mp4"); }
};

TEST_F(FilmVideo, ChosenVideoHoldsEveryFrameAtTheChosenRate)
{
    // The folder dialog's answer ticks "Write video" at 12 frames per second.
    dialogs.queueDirectoryChoice(true, 12);
    runMagicLampFilm(5);
    EXPECT_TRUE(messages(DialogCall::Warning).isEmpty())
        << messages(DialogCall::Warning).join('\n').toStdString();
    // The first dialog offers the choice unticked at 25 fps, within 1 to 120.
    const DialogCall folder = dialogs.callsOf(DialogCall::Directory).value(0);
    EXPECT_EQ(folder.choice.checkText, "Write video");
    EXPECT_EQ(folder.choice.numberText, "Frames per second:");
    EXPECT_FALSE(folder.choice.checked);
    EXPECT_EQ(folder.choice.number, 25);
    EXPECT_EQ(folder.choice.minimum, 1);
    EXPECT_EQ(folder.choice.maximum, 120);

    const DecodedVideo decoded = decodeVideo(video());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.frames.size(), 5u);
    EXPECT_EQ(decoded.codec, "h264");
    EXPECT_NEAR(decoded.framesPerSecond, 12.0, 1e-6);
    int width = 0;
    int height = 0;
    const std::vector<unsigned char> first =
        readJpegTopDown(dir.path("film/pic0000.jpg"), &width, &height);
    ASSERT_FALSE(first.empty());
    // An odd JPEG size is rounded up to even in the video, e.g. 301 pixels becomes 302.
    EXPECT_EQ(decoded.width, width + width % 2);
    EXPECT_EQ(decoded.height, height + height % 2);
    EXPECT_TRUE(w<QLabel>("renderStatus")->text().isEmpty());

    // The next film's folder dialog offers what this one was given.
    dialogs.clearCalls();
    // This film is not given a new choice, yet the dialog offers ticked and 12. The new two-frame
    // film replaces the old video.
    runMagicLampFilm(2);
    const DialogCall next = dialogs.callsOf(DialogCall::Directory).value(0);
    EXPECT_TRUE(next.choice.checked);
    EXPECT_EQ(next.choice.number, 12);
    EXPECT_EQ(decodeVideo(video()).frames.size(), 2u);
}

TEST_F(FilmVideo, DepthOfFieldFilmsGetTheirVideoToo)
{
    DOFKeys keys;
    keys.focalPoints = {{16, 12, 10}, {16, 12, 4}};
    keys.frames = 3;
    keys.samplePoints = 2;
    dialogs.queueDirectoryChoice(true, 25);
    runFilm(keys, "startButton", [this] { panel->DOFAnimation(); });
    EXPECT_TRUE(messages(DialogCall::Warning).isEmpty());
    EXPECT_EQ(decodeVideo(video()).frames.size(), 3u);
}

// No choice is queued, so the frames are still written but no video is.
TEST_F(FilmVideo, WithoutTheChoiceNoVideoIsWritten)
{
    runMagicLampFilm(2);
    EXPECT_TRUE(QFile::exists(dir.path("film/pic0001.jpg")));
    EXPECT_FALSE(QFile::exists(video()));
}

// The video's place is checked when the folder is chosen: a video that
// could not be written is reported before the film, and nothing is rendered.
TEST_F(FilmVideo, AVideoThatCannotBeWrittenIsReportedBeforeTheFilm)
{
    // Each case puts something at the video's path that cannot become the video, together with the
    // reason the warning must give.
    const struct {
        const char* what;
        std::function<void(const QString& video, const QString& volume)> setUp;
        const char* reason;
    } cases[] = {
        {"a folder named like the video",
         [](const QString& video, const QString&) { QDir().mkpath(video); }, "that is a folder"},
        {"a FIFO",
         [](const QString& video, const QString&) {
             ::mkfifo(QFile::encodeName(video).constData(), 0600);
         },
         "that is a FIFO"},
        {"a link to the shown volume",
         [](const QString& video, const QString& volume) { QFile::link(volume, video); },
         "that is the input file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is rebuilt for each case, so what one case left there cannot affect the next.
        QDir(dir.path("film")).removeRecursively();
        QDir().mkpath(dir.path("film"));
        c.setUp(video(), volume);
        dialogs.clearCalls();
        dialogs.queueDirectoryChoice(true, 25);
        runMagicLampFilm(3);
        const QStringList warnings = messages(DialogCall::Warning);
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_TRUE(warnings[0].contains("Cannot write the video " + video() + ": " + c.reason))
            << warnings[0].toStdString();
        // Neither pictures nor the steps file appear, showing the film never started.
        EXPECT_EQ(QDir(dir.path("film")).entryList({"pic*.jpg", "*.txt"}, QDir::Files),
                  QStringList());
    }
}

TEST_F(FilmVideo, ACancelledFilmGetsNoVideo)
{
    // Cancels as soon as the first frame is reported. Frame 5 and the video must then be absent,
    // with no warning.
    QObject::connect(panel->view(), &VTKBox::setRenderProgress, panel.get(), [this](int done, int) {
        if (done == 1)
            panel->view()->cancelWork();
    });
    dialogs.queueDirectoryChoice(true, 25);
    runMagicLampFilm(6);
    EXPECT_TRUE(messages(DialogCall::Warning).isEmpty());
    EXPECT_TRUE(QFile::exists(dir.path("film/pic0000.jpg")));
    EXPECT_FALSE(QFile::exists(dir.path("film/pic0005.jpg")));
    EXPECT_FALSE(QFile::exists(video()));
}

} // namespace
