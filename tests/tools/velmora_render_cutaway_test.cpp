// velmora-render --crop, --clip and --mode: each changes the picture as
// asked, a cut that cannot give a picture of this volume is refused naming
// its value, and a crop keeps what lies inside the box bit for bit where no
// ray crossed the cut.
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"

#include <QFile>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGReader.h>

#include <gtest/gtest.h>

#include <vector>

using velmora::test::split;
using velmora::test::ToolRun;

namespace {

// With a CT preset, so the projections' extreme and mean values are told
// apart by colour (the default transfer function shows every value alike).
class VelmoraRenderCutAway : public velmora::test::PhantomToolTest {
protected:
    ToolRun render(const QStringList& options, const QString& output) const
    {
        return velmora::test::runTool("velmora-render",
                                      split("--size 64 64 --parallel --preset ct-skin-and-bone")
                                          + options + QStringList {"--output", output, volume},
                                      scratch.path(""));
    }

    // RGB bytes of a PNG in the scratch folder; empty when unreadable.
    QByteArray pixels(const QString& name) const
    {
        vtkNew<vtkPNGReader> reader;
        reader->SetFileName(QFile::encodeName(scratch.path(name)).constData());
        reader->Update();
        const auto* rgb = static_cast<const char*>(reader->GetOutput()->GetScalarPointer());
        return rgb ? QByteArray(rgb, int(reader->GetOutput()->GetNumberOfPoints() * 3))
                   : QByteArray();
    }

    static int differing(const QByteArray& a, const QByteArray& b)
    {
        int count = 0;
        for (int i = 0; i < std::min(a.size(), b.size()); ++i)
            count += a[i] != b[i] ? 1 : 0;
        return count;
    }
};

TEST_F(VelmoraRenderCutAway, EachCutAndProjectionChangesThePicture)
{
    ASSERT_EQ(render({}, scratch.path("plain.png")).exitCode, 0);
    const QByteArray plain = pixels("plain.png");
    ASSERT_FALSE(plain.isEmpty());
    // The phantom is 32 x 24 x 20 voxels.
    const std::vector<const char*> cuts = {
        "--crop 0 15 0 23 0 19",
        "--crop 0 31 0 23 0 9",
        "--clip 0 0 10 0 0 -1",
        "--clip 16 12 10 1 1 0 --clip 16 12 10 -1 1 0",
        "--mode mip",
        "--mode minip",
        "--mode average",
        "--mode mip --crop 8 23 6 17 5 14",
    };
    std::vector<QByteArray> pictures;
    for (const char* cut : cuts) {
        const ToolRun r = render(split(cut), scratch.path("cut.png"));
        ASSERT_EQ(r.exitCode, 0) << cut << ": " << r.err.toStdString();
        pictures.push_back(pixels("cut.png"));
        EXPECT_GT(differing(pictures.back(), plain), 100) << cut;
    }
    for (size_t i = 0; i < pictures.size(); ++i)
        for (size_t j = i + 1; j < pictures.size(); ++j)
            EXPECT_NE(pictures[i], pictures[j]) << cuts[i] << " and " << cuts[j];
}

TEST_F(VelmoraRenderCutAway, ACropOfTheWholeVolumeIsNoCut)
{
    ASSERT_EQ(render({}, scratch.path("plain.png")).exitCode, 0);
    ASSERT_EQ(render(split("--crop 0 31 0 23 0 19"), scratch.path("whole.png")).exitCode, 0);
    EXPECT_EQ(pixels("whole.png"), pixels("plain.png"));
}

TEST_F(VelmoraRenderCutAway, CutsThatKeepNothingAreRefusedNamingTheValue)
{
    struct Case {
        const char* options;
        const char* message;
    };
    const Case cases[] = {
        {"--crop 0 32 0 23 0 19", "the crop bounds x 0 32 are not within 0 to 31"},
        {"--crop 10 5 0 23 0 19", "the crop bounds x 10 5"},
        {"--clip 0 0 100 0 0 1", "clip plane 1: it keeps nothing of the volume"},
    };
    for (const Case& c : cases) {
        const QString output = scratch.path("refused.png");
        const ToolRun r = render(split(c.options), output);
        EXPECT_NE(r.exitCode, 0) << c.options;
        EXPECT_TRUE(r.err.contains(QLatin1String(c.message)))
            << c.options << " -> " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(output)) << c.options;
    }
}

} // namespace
