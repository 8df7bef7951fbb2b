// The phantom generator: tissue layout, sample types, file naming, a write
// that reads back through the raw reader, no symmetry under 90-degree turns
// or mirrors, and refusal of bad requests.
#include "volume/PhantomVolume.h"

#include "volume/RawVolumeReader.h"
#include "volume/VolumeFileName.h"

#include "tests/support/TestFixtures.h"

#include <QDir>
#include <QFileInfo>

#include <vtkImageData.h>
#include <vtkType.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

using velmora::test::ScratchDir;

TEST(PhantomVolume, ImageHasTheRequestedSizeTypeSpacingAndTissues)
{
    for (int bits : {8, 16}) {
        SCOPED_TRACE(bits);
        PhantomVolume phantom(40, 32, 48, bits);
        phantom.setSpacing(0.5, 1.0, 2.0);
        vtkSmartPointer<vtkImageData> image = phantom.image();
        ASSERT_NE(image, nullptr);
        int dims[3];
        image->GetDimensions(dims);
        EXPECT_EQ(dims[0], 40);
        EXPECT_EQ(dims[1], 32);
        EXPECT_EQ(dims[2], 48);
        EXPECT_EQ(image->GetScalarType(), bits == 8 ? VTK_UNSIGNED_CHAR : VTK_UNSIGNED_SHORT);
        EXPECT_DOUBLE_EQ(image->GetSpacing()[0], 0.5);
        EXPECT_DOUBLE_EQ(image->GetSpacing()[2], 2.0);
        EXPECT_DOUBLE_EQ(image->GetOrigin()[1], 0.0);

        // The full scale follows the bit depth, 255 for 8-bit and 4095 for 16-bit samples, and
        // each tissue value is its fraction of that scale rounded with qRound, as the centre check
        // shows for Brain.
        const int full = bits == 8 ? 255 : 4095;
        EXPECT_EQ(phantom.fullScale(), full);
        EXPECT_EQ(image->GetScalarComponentAsDouble(0, 0, 0, 0), 0) << "corner is air";
        // (20, 16, 24) is the centre of the 40x32x48 grid, each index being half of its size.
        EXPECT_EQ(image->GetScalarComponentAsDouble(20, 16, 24, 0),
                  qRound(PhantomVolume::Brain * full))
            << "centre is brain";

        // Walking out from the centre along x meets bone, soft tissue, skin, air.
        QVector<double> seen;
        // The ray runs from the centre to the last x index, 39. A fraction is recorded only when
        // it differs from the last one kept, so the layer order is compared without caring how
        // thick each layer is.
        for (int i = 20; i < 40; ++i) {
            const double fraction = phantom.fractionAt(i, 16, 24);
            if (seen.isEmpty() || seen.last() != fraction)
                seen.append(fraction);
            // Checks on every step that image() and valueAt give the same sample, so the two paths
            // through the generator cannot drift apart.
            EXPECT_EQ(image->GetScalarComponentAsDouble(i, 16, 24, 0), phantom.valueAt(i, 16, 24));
        }
        const QVector<double> layers = {PhantomVolume::Brain, PhantomVolume::Bone,
                                        PhantomVolume::SoftTissue, PhantomVolume::Skin,
                                        PhantomVolume::Air};
        // Exact equality means no layer may be missing, repeated or out of order on this ray, and
        // the ray must reach air before it leaves the grid.
        EXPECT_EQ(seen, layers);
    }
}

TEST(PhantomVolume, DenseSphereReachesTheFullScale)
{
    PhantomVolume phantom(64, 64, 64, 16);
    int dense = 0;
    for (int k = 0; k < 64; ++k)
        for (int j = 0; j < 64; ++j)
            for (int i = 0; i < 64; ++i)
                dense += phantom.valueAt(i, j, k) == 4095;
    // Counts samples at 4095, the 16-bit full scale. More than 100 of the 262144 voxels must reach
    // it, so the dense sphere is more than a single point.
    EXPECT_GT(dense, 100);
}

// Index maps of the 90-degree turns about each axis and the mirrors.
using IndexMap = std::function<void(int n, const int in[3], int out[3])>;

TEST(PhantomVolume, NoQuarterTurnOrMirrorMapsThePhantomOntoItself)
{
    const int n = 32;
    // Each map sends (i, j, k) to a voxel inside the n-cubed grid. The form m - 1 - p reflects an
    // index; with m = 32, index 0 goes to 31 and index 31 to 0.
    PhantomVolume phantom(n, n, n, 8);
    const struct {
        const char* name;
        IndexMap map;
    } transforms[] = {
        {"turn about x",
         [](int m, const int p[3], int q[3]) {
             q[0] = p[0];
             q[1] = m - 1 - p[2];
             q[2] = p[1];
         }},
        {"turn about y",
         [](int m, const int p[3], int q[3]) {
             q[0] = p[2];
             q[1] = p[1];
             q[2] = m - 1 - p[0];
         }},
        {"turn about z",
         [](int m, const int p[3], int q[3]) {
             q[0] = m - 1 - p[1];
             q[1] = p[0];
             q[2] = p[2];
         }},
        {"half turn about z",
         [](int m, const int p[3], int q[3]) {
             q[0] = m - 1 - p[0];
             q[1] = m - 1 - p[1];
             q[2] = p[2];
         }},
        {"mirror x",
         [](int m, const int p[3], int q[3]) {
             q[0] = m - 1 - p[0];
             q[1] = p[1];
             q[2] = p[2];
         }},
        {"mirror y",
         [](int m, const int p[3], int q[3]) {
             q[0] = p[0];
             q[1] = m - 1 - p[1];
             q[2] = p[2];
         }},
        {"mirror z",
         [](int m, const int p[3], int q[3]) {
             q[0] = p[0];
             q[1] = p[1];
             q[2] = m - 1 - p[2];
         }},
    };
    for (const auto& t : transforms) {
        int differing = 0;
        for (int k = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i) {
                    const int p[3] = {i, j, k};
                    int q[3];
                    t.map(n, p, q);
                    // Counts voxels whose value differs from that of their mapped partner. For n =
                    // 32, the bar below is 32768 / 100 = 327 in integer division.
                    differing += phantom.valueAt(i, j, k) != phantom.valueAt(q[0], q[1], q[2]);
                }
        // Clearly visible, not a rounding seam: at least 1% of the voxels.
        EXPECT_GT(differing, n * n * n / 100) << t.name;
    }
}

// What an opaque rendering shows of the skin alone: the outline seen along
// each axis must change when mirrored across either axis of the view.
TEST(PhantomVolume, OutlineSeenAlongEachAxisIsNotMirrorSymmetric)
{
    const int n = 32;
    PhantomVolume phantom(n, n, n, 8);
    for (int view = 0; view < 3; ++view) {
        // u and v are the other two axes in cyclic order. For example, view 0 gives u = 1 and v =
        // 2, and view 2 gives u = 0 and v = 1.
        const int u = (view + 1) % 3;
        const int v = (view + 2) % 3;
        QVector<bool> outline(n * n, false);
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b)
                for (int depth = 0; depth < n; ++depth) {
                    int p[3];
                    p[view] = depth;
                    p[u] = a;
                    p[v] = b;
                    // Any sample that is not air along the depth marks the pixel. The outline is
                    // therefore the projection of the whole phantom, not just of its skin voxels.
                    if (phantom.valueAt(p[0], p[1], p[2]) != 0)
                        outline[a * n + b] = true;
                }
        int mirroredU = 0;
        int mirroredV = 0;
        for (int a = 0; a < n; ++a)
            for (int b = 0; b < n; ++b) {
                // Each mismatching pair is met from both sides, since n is even and no index is
                // its own mirror. The threshold of 4 therefore asks for at least two pixel pairs
                // that differ.
                mirroredU += outline[a * n + b] != outline[(n - 1 - a) * n + b];
                mirroredV += outline[a * n + b] != outline[a * n + (n - 1 - b)];
            }
        EXPECT_GE(mirroredU, 4) << "view along axis " << view;
        EXPECT_GE(mirroredV, 4) << "view along axis " << view;
    }
}

TEST(PhantomVolume, WrittenFileIsNamedByTheRulesAndReadsBackSampleForSample)
{
    struct Case {
        int dims[3];
        int bits;
        double spacing[3];
        const char* fileName;
    };
    // The names show the rules: 8-bit samples get .raw and 16-bit samples get .dat. Spacing other
    // than unit is added after the dimensions as three values joined by hyphens.
    const Case cases[] = {
        {{16, 12, 8}, 8, {1, 1, 1}, "phantom_16x12x8.raw"},
        {{16, 12, 8}, 16, {1, 1, 1}, "phantom_16x12x8.dat"},
        {{9, 7, 5}, 16, {0.5, 0.5, 2}, "phantom_9x7x5_0.5-0.5-2.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        ScratchDir dir;
        PhantomVolume phantom(c.dims[0], c.dims[1], c.dims[2], c.bits);
        phantom.setSpacing(c.spacing[0], c.spacing[1], c.spacing[2]);
        EXPECT_EQ(phantom.fileName(), c.fileName);
        // Starts as "stale" so that the empty check below proves a successful writeTo clears the
        // message.
        QString error = "stale";
        const QString path = phantom.writeTo(dir.path(""), &error);
        ASSERT_EQ(path, QDir(dir.path("")).filePath(c.fileName));
        EXPECT_TRUE(error.isEmpty());

        const VolumeFileName name(path);
        ASSERT_TRUE(name.hasDimensions());
        // The reader gets its dimensions and spacing from the file name alone, so the name must
        // carry everything needed to read the file back.
        RawVolumeReader reader(path, name.dimensions(), name.spacing());
        ASSERT_EQ(reader.getError(), RawVolumeReader::NoError);
        // getMaxValue is one past the full scale: 256 for 8-bit samples and 4096 for 16-bit
        // samples.
        EXPECT_EQ(reader.getMaxValue(), c.bits == 8 ? 256 : 4096);
        vtkImageData* image = reader.getImage();
        EXPECT_DOUBLE_EQ(image->GetSpacing()[2], c.spacing[2]);
        int mismatches = 0;
        for (int k = 0; k < c.dims[2]; ++k)
            for (int j = 0; j < c.dims[1]; ++j)
                for (int i = 0; i < c.dims[0]; ++i)
                    mismatches +=
                        image->GetScalarComponentAsDouble(i, j, k, 0) != phantom.valueAt(i, j, k);
        EXPECT_EQ(mismatches, 0);
    }
}

TEST(PhantomVolume, BadRequestsAreRefusedWithAMessageAndWriteNothing)
{
    struct Case {
        int dims[3];
        int bits;
        double spacing[3];
        const char* messagePart;
    };
    // 2048 cubed is 8 GiB of 8-bit samples, and 65536 cubed is 2^48 samples. Both must be refused
    // as too large rather than allocated.
    const Case cases[] = {
        {{0, 8, 8}, 8, {1, 1, 1}, "at least 1"},
        {{8, -8, 8}, 16, {1, 1, 1}, "at least 1"},
        {{8, 8, 8}, 12, {1, 1, 1}, "8 or 16"},
        {{2048, 2048, 2048}, 8, {1, 1, 1}, "too large"},
        {{65536, 65536, 65536}, 8, {1, 1, 1}, "too large"},
        {{8, 8, 8}, 8, {0, 1, 1}, "spacing"},
        {{8, 8, 8}, 8, {1, -1, 1}, "spacing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messagePart);
        ScratchDir dir;
        PhantomVolume phantom(c.dims[0], c.dims[1], c.dims[2], c.bits);
        phantom.setSpacing(c.spacing[0], c.spacing[1], c.spacing[2]);
        QString error;
        // A refused request yields a reason from isValid and a null image(). writeTo then returns
        // an empty path with its own message and leaves the directory without files.
        EXPECT_FALSE(phantom.isValid(&error));
        EXPECT_TRUE(error.contains(c.messagePart)) << error.toStdString();
        EXPECT_EQ(phantom.image(), nullptr);
        // Cleared so the check below sees a message that writeTo wrote itself, not the one left by
        // isValid.
        error.clear();
        EXPECT_TRUE(phantom.writeTo(dir.path(""), &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(QDir(dir.path("")).entryList(QDir::Files).isEmpty());
    }
}

TEST(PhantomVolume, WritingIntoAMissingDirectoryFailsWithAMessage)
{
    ScratchDir dir;
    QString error;
    // writeTo must not create missing directories. The check that "no" does not exist shows that
    // not even the first level was made.
    EXPECT_TRUE(PhantomVolume(4, 4, 4).writeTo(dir.path("no/such/dir"), &error).isEmpty());
    EXPECT_TRUE(error.contains("does not exist")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.path("no")));
}

} // namespace
