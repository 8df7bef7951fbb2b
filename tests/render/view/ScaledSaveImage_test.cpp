// Save Image above the view's size: the same framing cast whole in memory at
// 2 or 4 times the view's pixels, with depth of field too; the window keeps
// its picture, and a target that cannot be written is refused before any
// cast.
#include "core/files/ProtectedInputs.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "tests/render/StripedPlates.h"
#include "tests/support/TestFixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkTIFFReader.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::test;

namespace {

// A decoded TIFF: width, height and one double per colour value, three per pixel. A failed read
// leaves it 0 x 0 with no values.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<double> rgb; // rows bottom-up, like the window
};

// The TIFF's pixels, rows turned back to bottom-up (the file keeps the top row first).
Image readTiff(const QString& path)
{
    Image image;
    const QByteArray name = QFile::encodeName(path);
    vtkNew<vtkTIFFReader> reader;
    if (!reader->CanReadFile(name.constData()))
        return image;
    reader->SetFileName(name.constData());
    reader->Update();
    vtkImageData* data = reader->GetOutput();
    // Anything other than 8-bit RGB is returned as the empty image. The size assertions in the
    // tests then stop, and no foreign layout is read.
    if (data->GetScalarType() != VTK_UNSIGNED_CHAR || data->GetNumberOfScalarComponents() != 3)
        return image;
    int dims[3];
    data->GetDimensions(dims);
    image.width = dims[0];
    image.height = dims[1];
    const auto* bytes = static_cast<const unsigned char*>(data->GetScalarPointer());
    // Values in one stored row: 240 pixels wide gives 720. The loop walks the buffer from its last
    // row to row 0 and appends each row whole, so the stored row order is reversed.
    const size_t rowValues = static_cast<size_t>(dims[0]) * 3;
    for (int row = dims[1] - 1; row >= 0; --row)
        image.rgb.insert(image.rgb.end(), bytes + row * rowValues, bytes + (row + 1) * rowValues);
    return image;
}

// Each s x s block of the large image averaged into one pixel.
std::vector<double> downsampled(const Image& large, int scale)
{
    // The integer division drops any remainder. Callers pass images whose sizes are exact
    // multiples of scale, such as 240 x 180 at scale 2, giving 120 x 90.
    const int width = large.width / scale;
    const int height = large.height / scale;
    std::vector<double> small(static_cast<size_t>(width) * height * 3, 0.0);
    // Each large pixel adds into the block it falls in. At scale 2, pixel (5, 3) goes to small
    // pixel (2, 1). The sums are divided by scale * scale (4 here) below.
    for (int y = 0; y < large.height; ++y)
        for (int x = 0; x < large.width; ++x)
            for (int c = 0; c < 3; ++c)
                small[((y / scale) * width + x / scale) * 3 + c] +=
                    large.rgb[(static_cast<size_t>(y) * large.width + x) * 3 + c];
    for (double& value : small)
        value /= scale * scale;
    return small;
}

// The mean absolute difference per colour value, read over a's length. An empty a gives 1e9, so a
// missing picture fails every "less than" bound.
double meanDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return a.empty() ? 1e9 : sum / a.size();
}

// The mean of all colour values. An empty image gives 0, so a blank picture fails the "plates are
// in the picture" check.
double brightness(const std::vector<double>& image)
{
    double sum = 0.0;
    for (double value : image)
        sum += value;
    return image.empty() ? 0.0 : sum / image.size();
}

TEST(ScaledSaveImage, SameFramingWithMorePixelsAndTheWindowKeepsItsPicture)
{
    // Scale factors 2 and 4 without depth of field, and 2 with it. Each case builds its own
    // directory and scene.
    const struct {
        const char* what;
        int scale;
        bool depthOfField;
    } cases[] = {{"twice", 2, false}, {"four times", 4, false}, {"twice, depth of field", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        PlateBox scene;
        // With 120 x 90 the saved file must be 240 x 180 at scale 2 and 480 x 360 at scale 4.
        scene.box.resize(120, 90);
        scene.box.setLenseThickness(40.0);
        // Four sample points. The depth-of-field test below expects four numbered render passes
        // with this setting.
        scene.box.setSamplePoints(4);
        // The picture at the view's own size, then something else on screen,
        // so a saved picture could not come from the window.
        if (c.depthOfField)
            scene.box.renderDepthOfField(false);
        else
            scene.box.render();
        const std::vector<double> atViewSize = scene.grab();
        // The window is rendered with a blue background and then set back to black without
        // rendering. The screen keeps the blue picture, while the scene's settings again match the
        // reference.
        scene.box.setBackground(0.0f, 0.0f, 0.6f);
        scene.box.render();
        scene.box.setBackground(0.0f, 0.0f, 0.0f);
        const std::vector<double> shown = scene.grab();
        // The shown picture must differ from the reference by over 50 levels somewhere. Otherwise
        // a save that copied the window could pass the downsampled comparison.
        ASSERT_GT(largestDifference(shown, atViewSize), 50.0);

        const QString path = dir.path("large.tif");
        QString error;
        ASSERT_TRUE(scene.box.saveImage(path, c.depthOfField, false, &error, c.scale))
            << error.toStdString();
        const Image saved = readTiff(path);
        EXPECT_EQ(saved.width, 120 * c.scale);
        EXPECT_EQ(saved.height, 90 * c.scale);
        // The value count is width * height * 3 * scale squared. At scale 2 that is 120 * 90 * 3 *
        // 4 = 129600.
        ASSERT_EQ(saved.rgb.size(), size_t(120 * 90 * 3 * c.scale * c.scale));
        EXPECT_GT(brightness(atViewSize), 3.0) << "the plates are in the picture";
        // Averaging each scale x scale block of the saved picture must give back the view-size
        // picture within 2 levels on average. This shows the framing is the same and only the
        // pixel count grew.
        EXPECT_LT(meanDifference(downsampled(saved, c.scale), atViewSize), 2.0)
            << "mean difference in levels";
        // After the save, the window is identical to the blue picture shown before it.
        EXPECT_EQ(scene.grab(), shown) << "the window is as before";
        EXPECT_FALSE(scene.box.isWorking());
    }
}

TEST(ScaledSaveImage, DepthOfFieldBlursTheLargePictureToo)
{
    ScratchDir dir;
    PlateBox scene;
    scene.box.resize(120, 90);
    scene.box.setLenseThickness(40.0);
    scene.box.setSamplePoints(4);
    // Records every status text, in order, during the depth-of-field save.
    QSignalSpy status(&scene.box, &VTKBox::setRenderStatus);
    ASSERT_TRUE(scene.box.saveImage(dir.path("dof.tif"), true, false, nullptr, 2));
    // The texts are: announce the save, the render, the four depth-of-field passes, the save
    // again, then an empty text that clears the status.
    EXPECT_EQ(statusTexts(status),
              QStringList({"saving Image", "Rendering Velmora", "Render Velmora 1/4",
                           "Render Velmora 2/4", "Render Velmora 3/4", "Render Velmora 4/4",
                           "saving Image", ""}));
    ASSERT_TRUE(scene.box.saveImage(dir.path("plain.tif"), false, false, nullptr, 2));
    // The blurred and plain large pictures must differ by more than one level on average.
    EXPECT_GT(
        meanDifference(readTiff(dir.path("dof.tif")).rgb, readTiff(dir.path("plain.tif")).rgb),
        1.0);
}

TEST(ScaledSaveImage, ARefusedTargetIsReportedBeforeAnyCast)
{
    ScratchDir dir;
    PlateBox scene;
    // volume.raw is registered as a protected input, which makes it a refused save target. Because
    // the registration is made through a static call, it is cleared at the end of the test.
    velmora::ProtectedInputs::set(velmora::VolumeInput, {dir.path("volume.raw")});
    QFile volume(dir.path("volume.raw"));
    ASSERT_TRUE(volume.open(QIODevice::WriteOnly));
    volume.write("samples");
    volume.close();
    // The two refused targets: a file in a directory that does not exist, and the protected input.
    const QString cases[] = {dir.path("missing/view.tif"), dir.path("volume.raw")};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        // The cast count is taken per case. An unchanged count afterwards shows that the refusal
        // came before any cast.
        const int casts = scene.box.pipeline().getMapper()->GetNumberOfCasts();
        QString error;
        EXPECT_FALSE(scene.box.saveImage(path, false, false, &error, 2));
        EXPECT_TRUE(error.contains(path)) << error.toStdString();
        EXPECT_EQ(scene.box.pipeline().getMapper()->GetNumberOfCasts(), casts);
    }
    // Refusing the target does not create the missing directory.
    EXPECT_FALSE(QFileInfo::exists(dir.path("missing")));
    ASSERT_TRUE(volume.open(QIODevice::ReadOnly));
    // The protected file still holds exactly what was written.
    EXPECT_EQ(volume.readAll(), QByteArray("samples"));
    velmora::ProtectedInputs::set(velmora::VolumeInput, {});
}

TEST(ScaledSaveImage, ACastThatFailsIsReportedAndWritesNothing)
{
    ScratchDir dir;
    PlateBox scene;
    // A sample step far below the voxels: the mapper refuses to cast.
    scene.box.pipeline().getMapper()->SetSampleDistance(1e-7);
    const QString path = dir.path("large.tif");
    QString error;
    EXPECT_FALSE(scene.box.saveImage(path, false, false, &error, 2));
    // At scale 2, the expected 400 x 400 corresponds to a 200 x 200 view.
    EXPECT_TRUE(error.startsWith("Cannot save the image at 400 x 400 pixels: "))
        << error.toStdString();
    EXPECT_TRUE(error.contains("sample distance")) << error.toStdString();
    // A failed cast leaves no file, not even a partial one.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(scene.box.isWorking());
}

} // namespace
