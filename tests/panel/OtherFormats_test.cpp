// Opening the other volume formats from the main panel: the file dialog's
// second filter entry, each format opened from the menu like its raw
// original (samples, dimensions, companions by base name; a DICOM series by
// any of its files, its companions beside the folder), and bad files
// reported without touching the shown volume.
#include "tests/panel/PanelTestSupport.h"
#include "tests/volume/HostileVolumes.h"
#include "tests/volume/VolumeFixtures.h"
#include "transfer/widgets/contextOpacityViewer.h"
#include "transfer/widgets/gradientOpacityViewer.h"
#include "volume/VolumeFormat.h"

#include <QLabel>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkShortArray.h>
#include <vtkVolumeProperty.h>

namespace {

using namespace velmora::test;

// Fixture that writes the phantom as a raw volume in the scratch folder, with TFF and GOF
// companion files beside it.
class OtherFormats : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // Unequal spacing, so a format that dropped or swapped spacing would not match the raw
        // original.
        phantom.setSpacing(0.75, 0.875, 1.5);
        QString error;
        raw = phantom.writeTo(dir.path(""), &error);
        ASSERT_FALSE(raw.isEmpty()) << error.toStdString();
        writeText(dir.path("phantom.TFF"), "1\nbone%255%255%255%0.8%200%40%15%30\n");
        // The gradient file's last point is at 4096, the upper gradient range that each opened
        // format must show.
        writeText(dir.path("phantom.GOF"), "2\n16%0.5%\n4096%1%\n");
    }

    // Returns the samples of the mapper's input, or an empty array when that input is not image
    // data, so a wrong input fails the comparison instead of being dereferenced.
    QByteArray shownSamples()
    {
        auto* image = vtkImageData::SafeDownCast(panel->view()->pipeline().getMapper()->GetInput());
        return image ? samplesOf(image) : QByteArray();
    }

    PhantomVolume phantom {24, 20, 16, 16};
    QString raw;
};

// Shifts each sample down by 1024 for the NIfTI and DICOM copies; after opening, their samples are
// still expected to equal the raw original's.
double hounsfield(double sample)
{
    return sample - 1024.0;
}

TEST_F(OtherFormats, FileOpenOffersEveryFormatFirstThenRawVolumes)
{
    // Nothing is queued, so the dialog is cancelled; only its filter is inspected.
    panel->openFile(); // cancelled: nothing queued
    const QVector<DialogCall> calls = dialogs.callsOf(DialogCall::OpenFile);
    ASSERT_EQ(calls.size(), 1);
    // Qt separates filter entries with ";;", and exactly three are expected.
    const QStringList entries = calls[0].filter.split(";;");
    ASSERT_EQ(entries.size(), 3);
    // The default entry shows every volume the program opens, raw ones too.
    EXPECT_EQ(entries[0], velmora::volumeformat::fileDialogFilter());
    EXPECT_TRUE(entries[0].contains("*.raw") && entries[0].contains("*.dat")
                && entries[0].contains("*.nii.gz") && entries[0].contains("*.dcm"))
        << entries[0].toStdString();
    EXPECT_EQ(entries[1], "Volume (*.dat *.raw)");
    // DICOM files often have no extension.
    EXPECT_EQ(entries[2], "All files (*)");
    EXPECT_FALSE(panel->isVolumeLoaded());
}

TEST_F(OtherFormats, EachFormatOpensFromTheMenuLikeItsRawOriginal)
{
    ASSERT_TRUE(open(raw));
    const QByteArray expected = shownSamples();
    ASSERT_FALSE(expected.isEmpty());

    const vtkSmartPointer<vtkImageData> image = phantom.image();
    struct Case {
        const char* name;
        std::function<QString()> write;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"NIfTI",
         [&] {
             EXPECT_TRUE(writeNifti(convertedImage<short, vtkShortArray>(image, hounsfield),
                                    dir.path("phantom.nii.gz")));
             return dir.path("phantom.nii.gz");
         },
         "phantom.nii.gz"},
        {"MetaImage",
         [&] {
             EXPECT_TRUE(writeMetaImage(image, dir.path("phantom.mha"), false));
             return dir.path("phantom.mha");
         },
         "phantom.mha"},
        {"DICOM series, chosen by one of its files",
         [&] {
             DicomSeriesOptions options;
             // The files are numbered out of order, yet the opened samples must equal the raw
             // ones, so slice order must come from the series itself.
             options.fileNumbers = {5, 12, 0, 9, 3, 14, 1, 7, 10, 2, 15, 4, 8, 13, 6, 11};
             options.suffix = ".dcm";
             EXPECT_EQ(writeDicomSeries(convertedImage<short, vtkShortArray>(image, hounsfield),
                                        dir.path("phantom"), options),
                       "");
             // A file from the middle of the series is chosen, not the first one.
             return dir.path("phantom/IM0009.dcm");
         },
         "phantom"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clearCalls();
        ASSERT_TRUE(open(c.write()));
        // The status names the file, or the folder for the DICOM series.
        EXPECT_EQ(w<QLabel>("fileStatus")->text(), QString(c.shown) + " loaded");
        // Companions found by base name: no "Could not load" box.
        EXPECT_TRUE(dialogs.callsOf(DialogCall::Information).isEmpty());
        EXPECT_EQ(panel->view()->pipeline().getDimensions()[0], 24);
        // The samples must match the raw original's byte for byte.
        EXPECT_TRUE(shownSamples() == expected);
        vtkPiecewiseFunction* gradient =
            panel->view()->pipeline().getProperty()->GetGradientOpacity();
        EXPECT_DOUBLE_EQ(gradient->GetRange()[1], 4096.0);
    }
}

TEST_F(OtherFormats, BadFilesAreReportedAndTheShownVolumeStays)
{
    ASSERT_TRUE(open(raw));
    renders(); // the first picture
    // The shown input is kept, so each failed open can be checked to leave it in place.
    vtkDataSet* shown = panel->view()->pipeline().getMapper()->GetInput();
    // Four hundred 'x' bytes under a .nii name.
    writeText(dir.path("notes.nii"), QByteArray(400, 'x'));
    DicomSeriesOptions gap;
    // One slice is left out; with the phantom's z spacing of 1.5 the gap is 3 mm, as the expected
    // message states.
    gap.missingSlice = 3;
    ASSERT_EQ(writeDicomSeries(convertedImage<short, vtkShortArray>(phantom.image(), hounsfield),
                               dir.path("gap"), gap),
              "");
    const struct {
        QString path;
        const char* message;
    } cases[] = {
        {dir.path("notes.nii"),
         "Velmora - Renderer: Could not open notes.nii as NIfTI: it is not a NIfTI file."},
        {dir.path("gap/IM0001"),
         "Velmora - Renderer: Could not open gap as DICOM: its slices do not form one evenly "
         "spaced stack (a slice is missing or doubled: IM0005 lies 3 mm after IM0003, the "
         "stack's step is 1.5 mm)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs.clearCalls();
        EXPECT_FALSE(panel->openVolume(c.path));
        EXPECT_EQ(messages(DialogCall::Warning), QStringList {c.message});
        EXPECT_EQ(panel->view()->pipeline().getMapper()->GetInput(), shown);
        EXPECT_EQ(w<QLabel>("fileStatus")->text(), QFileInfo(raw).fileName() + " loaded");
        // A refused file renders nothing.
        EXPECT_EQ(renders(), 0);
    }
}

// The curve's points as text, to compare and to show.
QString pointsText(const QVector<CurvePoint>& points)
{
    // Every point is written as "(x, y) " in order, so two equal texts mean equal curves.
    QString text;
    for (const CurvePoint& p : points)
        text += QStringLiteral("(%1, %2) ").arg(p.x).arg(p.y);
    return text;
}

TEST_F(OtherFormats, HostileFilesAreRefusedWithTheirMessageAndTheShownVolumeStays)
{
    ASSERT_TRUE(open(raw));
    renders(); // the first picture
    vtkDataSet* shown = panel->view()->pipeline().getMapper()->GetInput();
    // Both curves are captured before the hostile files, so a refused open can be shown to leave
    // them untouched.
    const QString gradient = pointsText(w<gradientOpacityViewer>("gradientViewer")->points());
    const QString context = pointsText(w<contextOpacityViewer>("contextOTFViewer")->points());
    for (const hostile::Case& c : hostile::cases()) {
        // An empty message marks a file that must open, so it is not checked here.
        if (!*c.message)
            continue; // files that must open are the opener's and velmora-render's rows
        SCOPED_TRACE(c.name);
        // Each case writes into its own scratch folder.
        ScratchDir scratch;
        const QString volume = c.write(scratch.path(""));
        dialogs.clearCalls();
        EXPECT_FALSE(panel->openVolume(volume));
        EXPECT_EQ(messages(DialogCall::Warning),
                  QStringList {QStringLiteral("Velmora - Renderer: ") + QLatin1String(c.message)});
        EXPECT_TRUE(messages(DialogCall::Information).isEmpty());
        EXPECT_EQ(panel->view()->pipeline().getMapper()->GetInput(), shown);
        EXPECT_EQ(w<QLabel>("fileStatus")->text(), QFileInfo(raw).fileName() + " loaded");
        EXPECT_EQ(pointsText(w<gradientOpacityViewer>("gradientViewer")->points()), gradient);
        EXPECT_EQ(pointsText(w<contextOpacityViewer>("contextOTFViewer")->points()), context);
        EXPECT_EQ(renders(), 0);
    }
}

} // namespace
