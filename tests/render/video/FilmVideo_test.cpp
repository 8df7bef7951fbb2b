// Film videos: JPEG frames become an H.264 MP4 of as many frames, padded to
// an even size, that decode back to the frames; a video that cannot be
// written is reported and the frames stay.
#include "render/capture/WindowImageWriter.h"
#include "render/video/FilmVideo.h"
#include "tests/render/video/VideoDecoding.h"
#include "tests/support/TestFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vtkImageData.h>
#include <vtkJPEGReader.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace velmora::test;

namespace {

// A smooth picture with a disc that moves with the frame number: enough
// structure for the encoder's motion search, odd in both sides.
vtkSmartPointer<vtkImageData> framePicture(int frame, int width, int height)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(width, height, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
    // The disc's centre starts at x = 10 and moves 4 pixels per frame, so over 12 frames it runs
    // from 10 to 54, inside the 75-pixel width; its radius is 9 pixels.
    const double cx = 10 + 4 * frame;
    const double cy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* p = pixels + (size_t(y) * width + x) * 3;
            const bool disc = std::hypot(x - cx, y - cy) < 9;
            // Outside the disc the red and green ramps stay within a byte for the sizes the tests
            // use: at x = 74 red is 40 + 148 = 188, and at y = 50 green is 30 + 150 = 180.
            p[0] = disc ? 230 : static_cast<unsigned char>(40 + 2 * x);
            p[1] = disc ? 200 : static_cast<unsigned char>(30 + 3 * y);
            p[2] = disc ? 40 : 120;
        }
    return image;
}

// A rendered-looking picture: a shaded sphere with a soft rim and a fine
// grain (as a volume's texture) over a dark background, moving and turning
// its light with the frame number.
vtkSmartPointer<vtkImageData> spherePicture(int frame, int width, int height)
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(width, height, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* pixels = static_cast<unsigned char*>(image->GetScalarPointer());
    // The sphere's radius is 0.35 of the height, 84 pixels at 240; its centre moves 3 pixels per
    // frame, and the light's x part grows by 0.05 per frame.
    const double radius = height * 0.35;
    const double cx = width * 0.4 + 3 * frame;
    const double cy = height * 0.5;
    const double light[3] = {-0.5 + 0.05 * frame, -0.5, 0.7};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x - cx) / radius;
            const double v = (y - cy) / radius;
            const double r2 = u * u + v * v;
            // (1 − √r2) · radius is the signed distance in pixels inside the sphere's edge;
            // clamped to 0..1 it gives a one-pixel soft rim, so a pixel half a pixel inside the
            // edge gets cover 0.5.
            const double cover = std::clamp((1.0 - std::sqrt(r2)) * radius, 0.0, 1.0);
            // w is the depth part of the sphere's unit normal, and it is zero on and outside the
            // edge.
            const double w = std::sqrt(std::max(0.0, 1.0 - r2));
            // The grain multiplies the shade by a value between 0.7 and 1.0 that shifts with the
            // frame number.
            const double grain = 0.85 + 0.15 * std::sin(x * 0.9) * std::sin(y * 0.7 + frame);
            // The shade is 0.2 ambient plus 0.8 times the light's dot product with the normal,
            // clipped at zero on the side facing away.
            const double shade =
                grain * (0.2 + 0.8 * std::max(0.0, u * light[0] + v * light[1] + w * light[2]));
            const double sphere[3] = {250 * shade, 225 * shade, 175 * shade};
            const double back[3] = {20, 24, 40 + 20.0 * y / height};
            unsigned char* p = pixels + (size_t(y) * width + x) * 3;
            // Each channel blends from the background to the sphere by cover and is rounded to the
            // nearest integer.
            for (int c = 0; c < 3; ++c)
                p[c] = static_cast<unsigned char>(
                    std::lround(back[c] + (sphere[c] - back[c]) * cover));
        }
    return image;
}

using Picture = vtkSmartPointer<vtkImageData> (*)(int, int, int);

// Names the frames pic0000.jpg, pic0001.jpg and so on, with four zero-padded digits, so they sort
// in frame order; a failed write is reported but its path is still returned.
QStringList writeFrames(const QString& folder, int count, int width, int height,
                        Picture picture = framePicture)
{
    QStringList paths;
    for (int frame = 0; frame < count; ++frame) {
        const QString path = folder + QStringLiteral("/pic%1.jpg").arg(frame, 4, 10, QChar('0'));
        QString error;
        EXPECT_TRUE(WindowImageWriter(WindowImageWriter::Format::Jpeg)
                        .writeImage(picture(frame, width, height), path, &error))
            << error.toStdString();
        paths << path;
    }
    return paths;
}

} // namespace

TEST(FilmVideo, TwelveOddFramesBecomeAPaddedVideoOfTheSameFrames)
{
    ScratchDir dir;
    // dir.path("") is the scratch folder itself.
    const QStringList frames = writeFrames(dir.path(""), 12, 75, 51);
    QString error;
    ASSERT_TRUE(velmora::video::writeFilmVideo(frames, dir.path("film.mp4"), 12, &error))
        << error.toStdString();

    const DecodedVideo video = decodeVideo(dir.path("film.mp4"));
    ASSERT_TRUE(video.ok);
    EXPECT_EQ(video.codec, QStringLiteral("h264"));
    EXPECT_EQ(video.pixelFormat, QStringLiteral("yuv420p"));
    // Each odd side gains one pixel: 75×51 becomes 76×52.
    EXPECT_EQ(video.width, 76);
    EXPECT_EQ(video.height, 52);
    EXPECT_DOUBLE_EQ(video.framesPerSecond, 12.0);
    ASSERT_EQ(video.frames.size(), 12u);
    // framePsnr compares only the JPEG's own 75×51 area, so the padding column and row are not
    // scored.
    for (int i = 0; i < 12; ++i)
        EXPECT_GE(framePsnr(video, size_t(i), frames[i]), 35.0) << "frame " << i;
}

// The lowest PSNR of a film's video against its JPEG frames.
double lowestPsnr(const QStringList& frames, int framesPerSecond)
{
    // Each call writes into its own scratch folder, so the videos at different rates never
    // overwrite each other.
    ScratchDir dir;
    QString error;
    EXPECT_TRUE(
        velmora::video::writeFilmVideo(frames, dir.path("film.mp4"), framesPerSecond, &error))
        << error.toStdString();
    const DecodedVideo video = decodeVideo(dir.path("film.mp4"));
    EXPECT_DOUBLE_EQ(video.framesPerSecond, framesPerSecond);
    EXPECT_EQ(video.frames.size(), size_t(frames.size()));
    // The start is above any PSNR psnr can return, since identical pictures give 99.
    double lowest = 1000;
    // The loop stops at the shorter of the two lists, so a short video cannot index past its
    // frames; the count mismatch is already reported above.
    for (int i = 0; i < frames.size() && size_t(i) < video.frames.size(); ++i)
        lowest = std::min(lowest, framePsnr(video, size_t(i), frames[i]));
    return lowest;
}

// Films are looked at frame by frame as much as played: the frames of a fast
// film are as good as those of a slow one, and good enough not to be told
// from the JPEGs.
TEST(FilmVideo, QualityIsVisuallyLosslessAndTheSameAtEveryRate)
{
    ScratchDir dir;
    // The same twelve 320×240 sphere frames are encoded at every rate.
    const QStringList frames = writeFrames(dir.path(""), 12, 320, 240, spherePicture);
    double lowest[3];
    const int rates[3] = {1, 30, 120};
    for (int i = 0; i < 3; ++i) {
        lowest[i] = lowestPsnr(frames, rates[i]);
        std::printf("%d frames per second: lowest PSNR %.2f dB\n", rates[i], lowest[i]);
        EXPECT_GE(lowest[i], 40.0) << rates[i] << " frames per second";
    }
    // The frames at 1 and at 120 frames per second must be within 0.5 dB of each other.
    EXPECT_NEAR(lowest[0], lowest[2], 0.5) << "the quality follows the frame rate";
}

TEST(FilmVideo, FractionalRatesKeepEveryFrameOnItsTime)
{
    ScratchDir dir;
    const QStringList frames = writeFrames(dir.path(""), 6, 64, 48);
    QString error;
    // 30000/1001 is about 29.97 frames per second, and the decoded rate must equal that exact
    // fraction.
    ASSERT_TRUE(velmora::video::writeFilmVideo(frames, dir.path("film.mp4"),
                                               velmora::video::FrameRate {30000, 1001}, &error))
        << error.toStdString();
    const DecodedVideo video = decodeVideo(dir.path("film.mp4"));
    ASSERT_TRUE(video.ok);
    EXPECT_DOUBLE_EQ(video.framesPerSecond, 30000.0 / 1001.0);
    EXPECT_EQ(video.frames.size(), 6u);
}

TEST(FilmVideo, EvenFramesKeepTheirSize)
{
    ScratchDir dir;
    // 64 and 48 are even, so no padding is expected.
    const QStringList frames = writeFrames(dir.path(""), 3, 64, 48);
    QString error;
    ASSERT_TRUE(velmora::video::writeFilmVideo(frames, dir.path("film.mp4"), 25, &error))
        << error.toStdString();
    const DecodedVideo video = decodeVideo(dir.path("film.mp4"));
    EXPECT_EQ(video.width, 64);
    EXPECT_EQ(video.height, 48);
    EXPECT_EQ(video.frames.size(), 3u);
}

TEST(FilmVideo, ReadOnlyTargetIsReportedAndTheFramesStay)
{
    ScratchMount mount("size=4m");
    // The test is skipped, with the mount's reason, wherever the scratch mount cannot be made.
    if (!mount.mounted())
        GTEST_SKIP() << mount.reason();
    ScratchDir frameDir;
    const QStringList frames = writeFrames(frameDir.path(""), 4, 33, 21);
    // The frames live outside the mount, so only the target becomes read-only.
    ASSERT_TRUE(mount.makeReadOnly());
    QString error;
    EXPECT_FALSE(velmora::video::writeFilmVideo(frames, mount.path("film.mp4"), 25, &error));
    EXPECT_TRUE(
        error.startsWith(QStringLiteral("cannot write the video ") + mount.path("film.mp4")))
        << error.toStdString();
    // A failed write leaves no partial file behind.
    EXPECT_FALSE(QFile::exists(mount.path("film.mp4")));
    for (const QString& frame : frames)
        EXPECT_TRUE(QFile::exists(frame));
}

TEST(FilmVideo, MissingOrMismatchedFramesAreReported)
{
    ScratchDir dir;
    QStringList frames = writeFrames(dir.path(""), 3, 32, 20);
    QString error;
    QStringList withGap = frames;
    // A missing path is placed in the middle of the list, between real frames.
    withGap.insert(1, dir.path("pic9999.jpg"));
    EXPECT_FALSE(velmora::video::writeFilmVideo(withGap, dir.path("a.mp4"), 25, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("pic9999.jpg is missing"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(dir.path("a.mp4")));

    ScratchDir other;
    // frames still holds the three 32×20 frames; one 30×20 frame is appended from another folder.
    frames << writeFrames(other.path(""), 1, 30, 20);
    EXPECT_FALSE(velmora::video::writeFilmVideo(frames, dir.path("b.mp4"), 25, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("is 30x20 pixels, the first was 32x20")))
        << error.toStdString();

    // A target that is one of the frames is refused, and that JPEG stays in place.
    EXPECT_FALSE(velmora::video::writeFilmVideo(frames, frames[0], 25, &error));
    EXPECT_TRUE(QFile::exists(frames[0]));
}
