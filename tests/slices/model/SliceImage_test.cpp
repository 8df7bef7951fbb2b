// Slice pictures: every pixel shows the sample of its voxel mapped through
// window and level, each orientation lays the axes as documented (never
// mirrored), and anisotropic spacing stretches the picture instead of
// squashing it.
#include "slices/model/SliceGeometry.h"
#include "slices/model/SliceImage.h"
#include "tests/slices/SliceTestVolume.h"

#include <gtest/gtest.h>

#include <vtkImageData.h>

namespace slices = velmora::slices;
using velmora::test::expectedGrey;
using velmora::test::pixelAt;
using velmora::test::sampleAt;

namespace {

// The documented layout: the axis across the slices, to the right, up.
struct Layout {
    SliceOrientation orientation;
    int normal;
    int horizontal;
    int vertical;
};

const Layout layouts[] = {
    {SliceOrientation::Axial, 2, 0, 1},
    {SliceOrientation::Coronal, 1, 0, 2},
    {SliceOrientation::Sagittal, 0, 1, 2},
};

// Every slice of every orientation equals its samples through window/level.
void expectEveryPixelIsItsSample(vtkImageData* volume, double window, double level)
{
    int dimensions[3];
    volume->GetDimensions(dimensions);
    const slices::GreyMapping mapping(window, level);
    for (const Layout& layout : layouts) {
        for (int index = 0; index < dimensions[layout.normal]; ++index) {
            const auto picture = slices::sliceImage(volume, layout.orientation, index, mapping);
            ASSERT_TRUE(picture);
            int size[3];
            picture->GetDimensions(size);
            ASSERT_EQ(size[0], dimensions[layout.horizontal]);
            ASSERT_EQ(size[1], dimensions[layout.vertical]);
            for (int row = 0; row < size[1]; ++row)
                for (int column = 0; column < size[0]; ++column) {
                    int voxel[3];
                    voxel[layout.normal] = index;
                    voxel[layout.horizontal] = column;
                    voxel[layout.vertical] = row;
                    ASSERT_EQ(pixelAt(picture, column, row),
                              expectedGrey(sampleAt(volume, voxel), window, level))
                        << slices::nameOf(layout.orientation).toStdString() << " slice " << index
                        << " at " << column << ", " << row;
                }
        }
    }
}

TEST(SliceImage, EqualSpacingShowsEverySampleThroughWindowAndLevel)
{
    const int dimensions[3] = {5, 4, 3};
    const double spacing[3] = {0.8, 0.8, 0.8};
    expectEveryPixelIsItsSample(velmora::test::distinctVolume(dimensions, spacing, true), 256, 128);
    expectEveryPixelIsItsSample(velmora::test::distinctVolume(dimensions, spacing, true), 60, 40);
    // 16-bit samples beyond 4096, a narrow window: black, a ramp and white.
    const auto sixteen = velmora::test::distinctVolume(dimensions, spacing, false, 97);
    expectEveryPixelIsItsSample(sixteen, 4000, 5000);
    expectEveryPixelIsItsSample(sixteen, 1, 3000.5);
}

TEST(SliceImage, AnisotropicSpacingStretchesToSquarePixelsOfTheFinerSpacing)
{
    const int dimensions[3] = {4, 3, 2};
    const double spacing[3] = {1.0, 2.0, 3.0};
    const auto volume = velmora::test::distinctVolume(dimensions, spacing, true);
    const slices::GreyMapping identity(256, 128); // 8-bit: grey = sample, nearly
    struct Case {
        SliceOrientation orientation;
        int index;
        int width, height;
        double pixelSize;
        // pixel (column, row) -> the voxel it must show
        int column, row;
        int voxel[3];
    };
    const Case cases[] = {
        // axial: x at 1 mm, y at 2 mm: each y sample two rows high
        {SliceOrientation::Axial, 1, 4, 6, 1.0, 3, 0, {3, 0, 1}},
        {SliceOrientation::Axial, 1, 4, 6, 1.0, 3, 1, {3, 0, 1}},
        {SliceOrientation::Axial, 1, 4, 6, 1.0, 2, 2, {2, 1, 1}},
        {SliceOrientation::Axial, 1, 4, 6, 1.0, 0, 5, {0, 2, 1}},
        // coronal: x at 1 mm, z at 3 mm: each z sample three rows high
        {SliceOrientation::Coronal, 2, 4, 6, 1.0, 1, 2, {1, 2, 0}},
        {SliceOrientation::Coronal, 2, 4, 6, 1.0, 1, 3, {1, 2, 1}},
        // sagittal: y at 2 mm, z at 3 mm: 2 mm pixels, 3 x 3 of them
        {SliceOrientation::Sagittal, 3, 3, 3, 2.0, 2, 0, {3, 2, 0}},
        {SliceOrientation::Sagittal, 3, 3, 3, 2.0, 0, 1, {3, 0, 1}}, // centre at 3 mm: z 1
        {SliceOrientation::Sagittal, 3, 3, 3, 2.0, 1, 2, {3, 1, 1}},
    };
    for (const Case& c : cases) {
        const auto picture = slices::sliceImage(volume, c.orientation, c.index, identity);
        ASSERT_TRUE(picture);
        int size[3];
        picture->GetDimensions(size);
        EXPECT_EQ(size[0], c.width);
        EXPECT_EQ(size[1], c.height);
        EXPECT_DOUBLE_EQ(picture->GetSpacing()[0], c.pixelSize);
        EXPECT_DOUBLE_EQ(picture->GetSpacing()[1], c.pixelSize);
        EXPECT_EQ(pixelAt(picture, c.column, c.row),
                  expectedGrey(sampleAt(volume, c.voxel), 256, 128))
            << slices::nameOf(c.orientation).toStdString() << " " << c.column << ", " << c.row;
    }
}

TEST(SliceImage, RefusesSlicesOutsideTheVolumeAndOtherSampleTypes)
{
    const int dimensions[3] = {3, 2, 4};
    const double spacing[3] = {1, 1, 1};
    const auto volume = velmora::test::distinctVolume(dimensions, spacing, true);
    const slices::GreyMapping mapping(256, 128);
    EXPECT_FALSE(slices::sliceImage(volume, SliceOrientation::Axial, 4, mapping));
    EXPECT_FALSE(slices::sliceImage(volume, SliceOrientation::Coronal, -1, mapping));
    EXPECT_TRUE(slices::sliceImage(volume, SliceOrientation::Sagittal, 2, mapping));
    EXPECT_FALSE(slices::sliceImage(volume, SliceOrientation::Sagittal, 3, mapping));
    EXPECT_FALSE(slices::sliceImage(nullptr, SliceOrientation::Axial, 0, mapping));

    auto floats = vtkSmartPointer<vtkImageData>::New();
    floats->SetDimensions(3, 2, 4);
    floats->AllocateScalars(VTK_FLOAT, 1);
    EXPECT_FALSE(slices::sliceImage(floats, SliceOrientation::Axial, 0, mapping));
}

TEST(SliceGeometry, AVeryLongThinSliceGetsLargerPixelsNotAHugePicture)
{
    const int dimensions[3] = {20000, 3, 1};
    const double spacing[3] = {1.0, 0.01, 1.0};
    const slices::SliceGeometry axial(dimensions, spacing, SliceOrientation::Axial);
    EXPECT_EQ(axial.width(), slices::SliceGeometry::largestSide);
    EXPECT_EQ(axial.height(), 1);
    // The last pixel's centre lies at 8191.5 / 8192 of the 20000 samples.
    EXPECT_EQ(axial.sampleColumn(axial.width() - 1), 19998);
    EXPECT_EQ(axial.sampleColumn(-5), 0);
    EXPECT_EQ(axial.sampleColumn(1 << 20), 19999);
}

TEST(SliceGeometry, SampleCentresAndPixelsAgree)
{
    const int dimensions[3] = {7, 5, 9};
    const double spacing[3] = {0.5, 1.5, 2.0};
    for (SliceOrientation orientation : slices::orientations()) {
        const slices::SliceGeometry geometry(dimensions, spacing, orientation);
        const SliceAxes axes = geometry.axes();
        for (int i = 0; i < dimensions[axes.horizontal]; ++i)
            EXPECT_EQ(geometry.sampleColumn(int(geometry.columnOfSample(i))), i);
        for (int i = 0; i < dimensions[axes.vertical]; ++i)
            EXPECT_EQ(geometry.sampleRow(int(geometry.rowOfSample(i))), i);
        EXPECT_EQ(geometry.sliceCount(), dimensions[axes.normal]);
    }
}

} // namespace
