// velmora-render --preset and --list-presets: every built-in preset renders
// the generated CT phantom, and an unknown name is refused with the list.
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "transfer/files/TransferFunctionWriter.h"
#include "transfer/presets/HistogramPreset.h"
#include "transfer/presets/TransferPresets.h"

#include <QDir>
#include <QFile>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>

#include <gtest/gtest.h>

using velmora::test::ToolRun;

namespace {

class VelmoraRenderPresets : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 16-bit phantom the generator writes: 12-bit CT samples.
        const ToolRun generated = velmora::test::runTool(
            "velmora-generate", {"--size", "48", "--bits", "16", "--output-dir", scratch.path("")});
        ASSERT_EQ(generated.exitCode, 0) << generated.err.toStdString();
        volume = QDir(scratch.path("")).entryList({QStringLiteral("*.dat")}).value(0);
        ASSERT_FALSE(volume.isEmpty());
    }

    ToolRun render(const QStringList& arguments) const
    {
        return velmora::test::runTool("velmora-render",
                                      QStringList {"--size", "64", "64", "--rotate", "0", "30", "0"}
                                          + arguments + QStringList {volume},
                                      scratch.path(""));
    }

    // Pixels that are not the black background.
    int shownPixels(const QString& name) const
    {
        vtkNew<vtkPNGReader> reader;
        reader->SetFileName(QFile::encodeName(scratch.path(name)).constData());
        reader->Update();
        vtkImageData* image = reader->GetOutput();
        const auto* rgb = static_cast<const unsigned char*>(image->GetScalarPointer());
        int shown = 0;
        for (vtkIdType i = 0; rgb && i < image->GetNumberOfPoints(); ++i)
            shown += rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2] > 6;
        return shown;
    }

    velmora::test::ScratchDir scratch;
    QString volume;
};

TEST_F(VelmoraRenderPresets, ListNamesEveryPreset)
{
    const ToolRun listed = velmora::test::runTool("velmora-render", {"--list-presets"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QStringList names = velmora::presets::names();
    const QStringList shortNames = velmora::presets::shortNames();
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_TRUE(listed.out.contains(names[i])) << names[i].toStdString();
        EXPECT_TRUE(listed.out.contains(shortNames[i])) << shortNames[i].toStdString();
    }
}

TEST_F(VelmoraRenderPresets, EveryPresetRendersThePhantom)
{
    for (const QString& preset : velmora::presets::shortNames()) {
        const QString output = preset + QStringLiteral(".png");
        const ToolRun result = render({"--preset", preset, "--output", output});
        ASSERT_EQ(result.exitCode, 0) << preset.toStdString() << ": " << result.err.toStdString();
        // The preset replaces the missing .TFF: no complaint about it.
        EXPECT_FALSE(result.err.contains(QStringLiteral("Transfer Function File")))
            << result.err.toStdString();
        EXPECT_GT(shownPixels(output), 64 * 64 / 20) << preset.toStdString();
    }
}

TEST_F(VelmoraRenderPresets, PresetsDifferFromEachOtherAndFromTheDefault)
{
    ASSERT_EQ(render({"--output", "default.png"}).exitCode, 0);
    ASSERT_EQ(render({"--preset", "ct-bone", "--output", "bone.png"}).exitCode, 0);
    ASSERT_EQ(render({"--preset", "CT: skin and bone", "--output", "skin.png"}).exitCode, 0);
    auto bytes = [this](const char* name) {
        QFile file(scratch.path(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_NE(bytes("bone.png"), bytes("default.png"));
    EXPECT_NE(bytes("bone.png"), bytes("skin.png"));
}

// The renderer leaves the histogram out of a plain render but computes it for
// the preset derived from it: that preset must not fall back to the one
// transfer function it gives for a volume without a histogram.
TEST_F(VelmoraRenderPresets, TheHistogramPresetSeesTheVolumesHistogram)
{
    ASSERT_EQ(render({"--preset", "from-histogram", "--output", "derived.png"}).exitCode, 0);
    // The generated phantom_NxNxN.dat takes its companions by the name before
    // the dimensions.
    ASSERT_TRUE(TransferFunctionWriter(scratch.path("phantom.TFF"))
                    .write(velmora::presets::histogramTransferFunctions(nullptr)));
    const ToolRun without = render({"--output", "without.png"});
    ASSERT_EQ(without.exitCode, 0);
    ASSERT_FALSE(without.err.contains(QStringLiteral("Transfer Function File")))
        << without.err.toStdString();
    auto bytes = [this](const char* name) {
        QFile file(scratch.path(QLatin1String(name)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    EXPECT_GT(shownPixels("derived.png"), 64 * 64 / 20);
    EXPECT_FALSE(bytes("derived.png").isEmpty());
    EXPECT_TRUE(bytes("derived.png") != bytes("without.png"))
        << "the preset was derived from an empty histogram";
}

TEST_F(VelmoraRenderPresets, UnknownPresetIsRefusedWithTheList)
{
    const ToolRun result = render({"--preset", "bones", "--output", "x.png"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.contains(QStringLiteral("--preset expects one of ct-skin-and-bone")))
        << result.err.toStdString();
    EXPECT_FALSE(QFile::exists(scratch.path("x.png")));
}

} // namespace
