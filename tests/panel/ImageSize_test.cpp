// Save Image in the panel asks for the image's size first: the view's own or
// two and four times as many pixels a side. Cancelling that choice saves
// nothing; a larger size writes the larger picture and leaves the window's.
#include "tests/panel/PanelTestSupport.h"
#include "tests/panel/ViewPicture.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkTIFFReader.h>

using namespace velmora::test;

namespace {

// Fixture that opens a generated 32-voxel cube before each test and records the render window's
// size, from which every expected item text and file size is scaled.
class ImageSize : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // A fatal failure here ends SetUp, and gtest then skips the test body, so no test runs
        // with viewSize still {0, 0}.
        ASSERT_TRUE(open(writePhantom(dir, 32, 32, 32)));
        render();
        // The counts of renders and dialog calls are reset so that each test sees only what its
        // own saveImage causes.
        renders(); // forget the open's renders
        dialogs.clearCalls();
        // The size is read after the render, from the shown window, so it is the size that a scale
        // of 1 must reproduce.
        const int* size = panel->view()->GetRenderWindow()->GetSize();
        viewSize[0] = size[0];
        viewSize[1] = size[1];
    }

    // Width and height of the view's render window in pixels.
    int viewSize[2] = {0, 0};
};

TEST_F(ImageSize, OffersThreeSizesAndACancelledChoiceSavesNothing)
{
    const ViewPicture before = ViewPicture::of(panel->view());
    // No item is queued on dialogs, so the size choice comes back unchosen, as a cancel would.
    panel->saveImage(); // the size is not chosen
    const QVector<DialogCall> choices = dialogs.callsOf(DialogCall::Item);
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices[0].caption, "Save Image");
    EXPECT_EQ(choices[0].objectName, "image size dialog");
    const QString times = QString(QChar(0x00D7));
    // Expected text of one item: for scale 2 and a 400 by 300 view it is "2", the times character,
    // then "(800", the times character, and "600 pixels)".
    auto item = [&](int scale) {
        return QStringLiteral("%1%2 (%3 %2 %4 pixels)")
            .arg(scale)
            .arg(times)
            .arg(viewSize[0] * scale)
            .arg(viewSize[1] * scale);
    };
    EXPECT_EQ(choices[0].items, QStringList({item(1), item(2), item(4)}));
    // The preselected item is the first, the view's own size.
    EXPECT_EQ(choices[0].current, 0);
    EXPECT_TRUE(dialogs.callsOf(DialogCall::SaveFile).isEmpty());
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty());
    // Both the plain count and the count labelled "saving Image" are checked, so neither a window
    // render nor a render for saving happens on cancel.
    EXPECT_EQ(renders(), 0);
    EXPECT_EQ(renders("saving Image"), 0);
    EXPECT_EQ(largestDifference(ViewPicture::of(panel->view()), before), 0);
}

TEST_F(ImageSize, SizesBeyondTheLargestPictureAreNotOffered)
{
    // The width must make 4x exceed 8192 while 2x stays within it; the asserts below stop the test
    // if the layout gives another width.
    panel->resize(2700, 700); // the view is wider than a quarter of the largest side
    QApplication::processEvents();
    const int width = panel->view()->GetRenderWindow()->GetSize()[0];
    ASSERT_GT(4 * width, 8192);
    ASSERT_LE(2 * width, 8192);
    panel->saveImage();
    const QStringList items = dialogs.callsOf(DialogCall::Item).value(0).items;
    // Only the 1x and 2x items remain, and the second must name twice the width.
    ASSERT_EQ(items.size(), 2);
    EXPECT_TRUE(items[1].startsWith(QStringLiteral("2%1 (%2 ").arg(QChar(0x00D7)).arg(2 * width)))
        << items[1].toStdString();
}

TEST_F(ImageSize, TwiceTheSizeWritesTwiceThePixelsAndKeepsTheWindow)
{
    const ViewPicture before = ViewPicture::of(panel->view());
    // Index 1 picks the 2x item; the name is queued without an extension, and the file is then
    // looked for as large.tif.
    dialogs.queueItem(1);
    dialogs.queueSaveFileName(dir.path("large"));
    panel->saveImage();
    EXPECT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty())
        << messages(DialogCall::Warning).join('\n').toStdString();
    vtkNew<vtkTIFFReader> reader;
    const QByteArray name = QFile::encodeName(dir.path("large.tif"));
    ASSERT_TRUE(reader->CanReadFile(name.constData()));
    reader->SetFileName(name.constData());
    reader->Update();
    const ViewPicture saved = ViewPicture::of(reader->GetOutput());
    ASSERT_EQ(saved.width, 2 * viewSize[0]);
    ASSERT_EQ(saved.height, 2 * viewSize[1]);
    EXPECT_EQ(largestDifference(ViewPicture::of(panel->view()), before), 0);

    // Each 2 x 2 block averaged is the window's pixel within a level or two
    // (the file keeps its top row first, the window its bottom row).
    double difference = 0.0;
    // Saved rows are read bottom-up: with a 2x file of 800 by 600 for a 400 by 300 window, window
    // pixel (0, 0) is compared with saved rows 599 and 598, columns 0 and 1.
    for (int y = 0; y < before.height; ++y)
        for (int x = 0; x < before.width; ++x)
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int xx, int yy) {
                    return double(
                        saved.rgb[(size_t(saved.height - 1 - yy) * saved.width + xx) * 3 + c]);
                };
                const double mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1)
                                     + at(2 * x + 1, 2 * y + 1))
                    / 4;
                difference += std::abs(mean - before.rgb[(size_t(y) * before.width + x) * 3 + c]);
            }
    // The summed difference is divided by the number of channel values, so this is a mean per
    // channel level.
    EXPECT_LT(difference / before.rgb.size(), 2.0) << "mean difference in levels";
}

// Every offered size writes the size it names: a choice shifted by one (4x
// writing 2x, or 3x) shows here.
TEST_F(ImageSize, EachChoiceWritesTheSizeItNames)
{
    // Item index i must give scales[i]; a shifted choice makes the file's dimensions fail for
    // every index.
    const int scales[] = {1, 2, 4};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(scales[index]);
        const QString name = QStringLiteral("times%1").arg(scales[index]);
        dialogs.queueItem(index);
        dialogs.queueSaveFileName(dir.path(name));
        panel->saveImage();
        ASSERT_TRUE(dialogs.callsOf(DialogCall::Warning).isEmpty())
            << messages(DialogCall::Warning).join('\n').toStdString();
        vtkNew<vtkTIFFReader> reader;
        const QByteArray file = QFile::encodeName(dir.path(name + ".tif"));
        ASSERT_TRUE(reader->CanReadFile(file.constData()));
        reader->SetFileName(file.constData());
        reader->Update();
        const int* saved = reader->GetOutput()->GetDimensions();
        EXPECT_EQ(saved[0], scales[index] * viewSize[0]);
        EXPECT_EQ(saved[1], scales[index] * viewSize[1]);
    }
}

TEST_F(ImageSize, ARefusedTargetIsReportedAndNothingIsWritten)
{
    // Index 2 is the 4x item; the folder chosen does not exist, and not even its first part may be
    // created.
    dialogs.queueItem(2);
    dialogs.queueSaveFileName(dir.path("no/such/folder/large.tif"));
    panel->saveImage();
    const QStringList warnings = messages(DialogCall::Warning);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("folder does not exist")) << warnings[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path("no")));
}

TEST_F(ImageSize, SaveDialogsStartBesideTheVolumeThenWhereTheLastSaveWent)
{
    ASSERT_TRUE(QDir(dir.path(QString())).mkdir("shots"));
    dialogs.queueItem(0);
    dialogs.queueSaveFileName(dir.path("shots/first"));
    panel->saveImage();
    // The session dialog is cancelled, but its start path is still recorded, which is all this
    // test reads.
    dialogs.queueSaveFileName(QString()); // cancelled
    panel->saveSession();
    const QVector<DialogCall> asked = dialogs.callsOf(DialogCall::SaveFile);
    ASSERT_EQ(asked.size(), 2);
    // Paths are compared canonically, so two spellings of one folder compare equal.
    EXPECT_EQ(QDir(asked[0].startPath).canonicalPath(), QDir(dir.path(QString())).canonicalPath());
    EXPECT_EQ(QDir(asked[1].startPath).canonicalPath(), QDir(dir.path("shots")).canonicalPath());
    EXPECT_TRUE(QFile::exists(dir.path("shots/first.tif")));
}

} // namespace
