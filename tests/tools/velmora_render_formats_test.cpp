// velmora-render on every supported format: a phantom written as NIfTI,
// NRRD, MetaImage, VTK image data and as a DICOM series renders to the very
// pixels of its raw original (same samples, spacing, scale and companions),
// and a bad file ends the run with one line naming what is wrong.
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tests/volume/VolumeFixtures.h"
#include "volume/PhantomVolume.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <vtkImageData.h>
#include <vtkPNGReader.h>
#include <vtkShortArray.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

namespace fx = velmora::test;

// Each test gets a fresh scratch folder holding the raw phantom and its phantom.TFF companion, so
// every format written later in that folder under the base name "phantom" picks up the same
// transfer function.
class VelmoraRenderFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.valid());
        // The spacing is set before writeTo, so the raw file and every image later taken from
        // phantom.image() carry the same spacing.
        phantom.setSpacing(0.75, 0.875, 1.5); // exact in float and in decimal text
        QString error;
        // Passing an empty name makes the path the scratch folder itself; writeTo returns the
        // written file's path, and on failure an empty string with the reason in error.
        raw = phantom.writeTo(scratch.path(QString()), &error);
        ASSERT_FALSE(raw.isEmpty()) << error.toStdString();
        // Companions by base name: a translucent skin over dense bone, so the
        // image depends on the inner samples too.
        ASSERT_TRUE(fx::writeBytes(scratch.path("phantom.TFF"),
                                   "2\nskin%230%180%150%0.15%80%20%10%10\n"
                                   "bone%255%255%255%0.8%200%56%15%0\n"));
    }

    // Every run uses the same size and rotation, so the images can only differ through the volume
    // that was read. Running inside the scratch folder keeps relative names in messages short.
    fx::ToolRun render(const QString& volume, const QString& output) const
    {
        return fx::runTool(
            "velmora-render",
            {"--size", "96", "80", "--rotate", "30", "20", "0", "--output", output, volume},
            scratch.path(QString()));
    }

    // Compares decoded samples rather than PNG file bytes, so only the pixels count and not how
    // the encoder packed them.
    static QByteArray pixelsOf(const QString& png)
    {
        auto reader = vtkSmartPointer<vtkPNGReader>::New();
        reader->SetFileName(QFile::encodeName(png).constData());
        reader->Update();
        return fx::samplesOf(reader->GetOutput());
    }

    fx::ScratchDir scratch;
    PhantomVolume phantom {24, 20, 16, 16};
    // Path of the raw file from SetUp: the reference input every other format must match.
    QString raw;
};

// Shifts unsigned samples into signed shorts for the NIfTI and DICOM cases: sample 0 becomes
// -1024, and sample 1024 becomes 0. The test still expects these signed files to give the raw
// original's pixels.
double hounsfield(double sample)
{
    return sample - 1024.0;
}

TEST_F(VelmoraRenderFormats, EveryFormatRendersTheRawOriginalsImage)
{
    // The reference image is rendered first, from the raw file, with the same arguments as every
    // case.
    const QString rawImage = scratch.path("raw.png");
    const fx::ToolRun original = render(raw, rawImage);
    ASSERT_EQ(original.exitCode, 0) << original.err.toStdString();
    const QByteArray expected = pixelsOf(rawImage);
    // A picture with shading and colours, not a blank that anything would match.
    ASSERT_GT(QSet<char>(expected.begin(), expected.end()).size(), 30);

    // The unsigned image feeds MetaImage, NRRD and VTK; the shifted signed copy feeds NIfTI and
    // DICOM.
    const vtkSmartPointer<vtkImageData> image = phantom.image();
    const vtkSmartPointer<vtkImageData> signedImage =
        fx::convertedImage<short, vtkShortArray>(image, hounsfield);
    struct Case {
        const char* name;
        std::function<QString()> write;
    };
    // Writers run lazily inside the loop, one case at a time, all in the same folder as
    // phantom.TFF.
    const std::vector<Case> cases = {
        {"MetaImage",
         [&] {
             EXPECT_TRUE(fx::writeMetaImage(image, scratch.path("phantom.mha"), true));
             return scratch.path("phantom.mha");
         }},
        {"NIfTI",
         [&] {
             EXPECT_TRUE(fx::writeNifti(signedImage, scratch.path("phantom.nii.gz")));
             return scratch.path("phantom.nii.gz");
         }},
        {"NRRD",
         [&] {
             // A detached header: the samples go to phantom.samples as ushort, and the tool must
             // follow the header to them.
             EXPECT_TRUE(
                 fx::writeNrrd(image, scratch.path("phantom.nhdr"), "phantom.samples", "ushort"));
             return scratch.path("phantom.nhdr");
         }},
        {"VTK image data",
         [&] {
             EXPECT_TRUE(fx::writeVtkImage(image, scratch.path("phantom.vti")));
             return scratch.path("phantom.vti");
         }},
        {"DICOM series (companions beside the folder)",
         [&] {
             fx::DicomSeriesOptions options;
             // The sixteen numbers are a shuffle of 0 to 15, so file name order does not follow
             // slice order. The expected pixels come out only if the stack is not built in name
             // order.
             options.fileNumbers = {9, 3, 14, 0, 7, 12, 1, 10, 5, 15, 2, 8, 13, 4, 11, 6};
             // writeDicomSeries returns an error text, empty on success.
             EXPECT_EQ(fx::writeDicomSeries(signedImage, scratch.path("phantom"), options), "");
             // Only one slice file is passed; the companion sits beside the folder "phantom", not
             // inside it.
             return scratch.path("phantom/IM0001");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString output = scratch.path("format.png");
        // The same output name is reused across cases, so a leftover image from the previous case
        // could otherwise pass the comparison.
        QFile::remove(output);
        const fx::ToolRun r = render(c.write(), output);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // A missing companion would fall back to another transfer function; this check names that
        // cause directly instead of leaving only a pixel mismatch.
        EXPECT_FALSE(r.err.contains("Could not load Transfer Function File"))
            << r.err.toStdString();
        EXPECT_TRUE(pixelsOf(output) == expected);
    }
}

TEST_F(VelmoraRenderFormats, DefaultOutputIsNamedAfterTheFileOrTheSeriesFolder)
{
    // Without --output, the image name comes from the input: brain.nii.gz must give brain.tif,
    // with both extensions dropped.
    ASSERT_TRUE(fx::writeNifti(phantom.image(), scratch.path("brain.nii.gz")));
    fx::ToolRun r = fx::runTool("velmora-render", {"--size", "32", "32", "brain.nii.gz"},
                                scratch.path(QString()));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(scratch.path("brain.tif")));

    ASSERT_EQ(
        fx::writeDicomSeries(fx::convertedImage<short, vtkShortArray>(phantom.image(), hounsfield),
                             scratch.path("chest")),
        "");
    // With a trailing slash, the name is taken from the series folder, so chest/ gives chest.tif.
    r = fx::runTool("velmora-render", {"--size", "32", "32", "chest/"}, scratch.path(QString()));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(scratch.path("chest.tif")));
}

TEST_F(VelmoraRenderFormats, BadFilesEndTheRunWithTheirMessage)
{
    // Plain text behind a .mha name, so the MetaImage reader itself must reject it.
    ASSERT_TRUE(fx::writeBytes(scratch.path("notes.mha"), "just some text\n"));
    fx::DicomSeriesOptions gap;
    // Slice 4 is left out, so the remaining slices are unevenly spaced.
    gap.missingSlice = 4;
    ASSERT_EQ(
        fx::writeDicomSeries(fx::convertedImage<short, vtkShortArray>(phantom.image(), hounsfield),
                             scratch.path("gap"), gap),
        "");
    struct Case {
        QString volume;
        const char* message;
    };
    const std::vector<Case> cases = {
        {scratch.path("notes.mha"),
         "velmora-render: Could not open notes.mha as MetaImage: it is not a MetaImage file."},
        {scratch.path("gap"),
         "velmora-render: Could not open gap as DICOM: its slices do not "
         "form one evenly spaced stack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume.toStdString());
        const QString output = scratch.path("never.png");
        const fx::ToolRun r = render(c.volume, output);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message))) << r.err.toStdString();
        // A refused volume leaves no image behind.
        EXPECT_FALSE(QFileInfo::exists(output));
    }
}

} // namespace
