/*
 * Checks that the view's image saving writes a TIFF of the window's size, with the same pixels the
 * window shows, and that a depth-of-field save stores the averaged picture. It also checks the
 * status texts sent around each save, that TIFF is written whatever the extension, and that each
 * failed write is reported with the status cleared. readTiff turns a saved file back into
 * bottom-up RGB rows, so it can be compared value for value with what scene.grab() returns.
 */
#include "tests/render/StripedPlates.h"
#include "tests/support/TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringList>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkTIFFReader.h>

#include <gtest/gtest.h>

using namespace velmora::test;

namespace {

// The file's pixels as RGB values, rows bottom-up like the window's; empty
// when the file is no readable 8-bit RGB TIFF. The file keeps its top row
// first, as image viewers expect, and VTK's reader hands the rows over in
// file order, so they are turned back here.
std::vector<double> readTiff(const QString& path, int* width = nullptr, int* height = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    vtkNew<vtkTIFFReader> reader;
    // Missing or non-TIFF files fail here and give an empty result, which the callers test with
    // empty() or compare by size.
    if (!reader->CanReadFile(name.constData())) {
        return {};
    }
    reader->SetFileName(name.constData());
    reader->Update();
    vtkImageData* image = reader->GetOutput();
    if (image->GetScalarType() != VTK_UNSIGNED_CHAR || image->GetNumberOfScalarComponents() != 3) {
        return {};
    }
    int dims[3];
    image->GetDimensions(dims);
    // The size is reported only when both pointers are given; either one alone is ignored.
    if (width && height) {
        *width = dims[0];
        *height = dims[1];
    }
    const auto* bytes = static_cast<const unsigned char*>(image->GetScalarPointer());
    // Three values per pixel, so a 240-pixel row holds 720 values.
    const size_t rowValues = static_cast<size_t>(dims[0]) * 3;
    std::vector<double> pixels;
    // Walks the file's rows from last to first, so the file's bottom row comes out first: for a
    // height of 160, file row 159 becomes row 0.
    for (int row = dims[1] - 1; row >= 0; --row) {
        pixels.insert(pixels.end(), bytes + row * rowValues, bytes + (row + 1) * rowValues);
    }
    return pixels;
}

// Any channel value above 100 counts as bright.
bool anyBrightPixel(const std::vector<double>& image)
{
    for (double value : image) {
        if (value > 100.0) {
            return true;
        }
    }
    return false;
}

TEST(SaveImage, WritesTheRenderedViewAsTiffOfTheViewsSize)
{
    ScratchDir dir;
    PlateBox scene;
    scene.box.resize(240, 160);
    QSignalSpy status(&scene.box, &VTKBox::setRenderStatus);
    const QString path = dir.path("view.tif");
    QString error;
    ASSERT_TRUE(scene.box.saveImage(path, false, false, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    // A plain save announces itself twice and then clears the status with an empty text.
    EXPECT_EQ(statusTexts(status), QStringList({"saving Image", "saving Image", ""}));

    int width = 0;
    int height = 0;
    const std::vector<double> saved = readTiff(path, &width, &height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 160);
    EXPECT_TRUE(anyBrightPixel(saved)); // the plates, not an empty frame
    EXPECT_EQ(largestDifference(saved, scene.grab()), 0.0);
}

TEST(SaveImage, WithDepthOfFieldStoresTheAveragedImage)
{
    ScratchDir dir;
    PlateBox scene;
    scene.box.setLenseThickness(40.0);
    scene.box.setSamplePoints(4);
    QSignalSpy status(&scene.box, &VTKBox::setRenderStatus);
    ASSERT_TRUE(scene.box.saveImage(dir.path("dof.tif"), true, false));
    // One status per pass of the ring, four here as set above, then a clear, before the file is
    // saved.
    EXPECT_EQ(statusTexts(status),
              QStringList({"saving Image", "Rendering Velmora", "Render Velmora 1/4",
                           "Render Velmora 2/4", "Render Velmora 3/4", "Render Velmora 4/4", "",
                           "saving Image", ""}));
    const std::vector<double> saved = readTiff(dir.path("dof.tif"));

    // Rendering again with the same settings must give the saved pixels exactly.
    scene.box.renderDepthOfField(false);
    EXPECT_EQ(largestDifference(saved, scene.grab()), 0.0); // the ring is deterministic

    ASSERT_TRUE(scene.box.saveImage(dir.path("plain.tif"), false, false));
    // The plain save differs by more than 20 levels somewhere, which shows the stored image is not
    // a single pass.
    EXPECT_GT(largestDifference(saved, readTiff(dir.path("plain.tif"))), 20.0);
}

TEST(SaveImage, AnyExtensionStillGetsTiff)
{
    ScratchDir dir;
    PlateBox scene;
    // The name without any extension is written as TIFF too.
    for (const char* name : {"view.jpg", "view.png", "view"}) {
        const QString path = dir.path(name);
        ASSERT_TRUE(scene.box.saveImage(path, false, false)) << name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        const QByteArray magic = file.read(4);
        // The first four bytes are the TIFF byte-order mark, little-endian or big-endian.
        EXPECT_TRUE(magic == QByteArray("II*\0", 4) || magic == QByteArray("MM\0*", 4)) << name;
        EXPECT_FALSE(readTiff(path).empty()) << name;
    }
}

TEST(SaveImage, AFileThatCannotBeWrittenIsReported)
{
    ScratchDir dir;
    PlateBox scene;
    QDir().mkpath(dir.path("folder"));
    // A missing parent folder, an existing folder and an empty path must all fail.
    const QString cases[] = {dir.path("missing/view.tif"), dir.path("folder"), QString()};
    for (const QString& path : cases) {
        SCOPED_TRACE(path.toStdString());
        QSignalSpy status(&scene.box, &VTKBox::setRenderStatus);
        QString error;
        EXPECT_FALSE(scene.box.saveImage(path, false, false, &error));
        EXPECT_FALSE(error.isEmpty());
        // An empty path cannot appear in the message, so only the others are looked for.
        if (!path.isEmpty()) {
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
        }
        ASSERT_FALSE(status.isEmpty());
        EXPECT_EQ(status.last().at(0).toString(), QString()); // the status is cleared
    }
    // A failed save creates no missing folder and leaves an existing folder in place.
    EXPECT_FALSE(QFileInfo::exists(dir.path("missing")));
    EXPECT_TRUE(QFileInfo(dir.path("folder")).isDir());
}

} // namespace

namespace {

TEST(SaveImage, AFailedWriteLeavesTheExistingFileAsItWas)
{
    // A small mounted disk that fills up during the write; the test is skipped, with the mount's
    // reason, where mounting fails.
    ScratchMount disk("size=8k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    PlateBox scene;
    const QString path = disk.path("kept.tif");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier image");
    }
    // The view's image does not fit on the disk beside the old file.
    QString error;
    EXPECT_FALSE(scene.box.saveImage(path, false, false, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains("the disk is full")) << error.toStdString();
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier image"));
    // No partial or temporary file is left beside the kept one.
    EXPECT_EQ(
        QDir(disk.path(".")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {"kept.tif"});
}

} // namespace
