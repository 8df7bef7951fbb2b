// The sample mapping of the formats that are neither 8- nor 16-bit unsigned:
// Hounsfield units shifted and clamped, linear scaling of every other type,
// unsigned data passed through untouched, multi-component data refused.
#include "volume/SampleMapping.h"

#include <vtkCharArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIntArray.h>
#include <vtkShortArray.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using velmora::samplemapping::toVolumeSamples;

// Builds a one-column or multi-column array from a flat list: the tuple count is the list size
// divided by `components`, and SetValue fills by flat index. For example, six values with three
// components become two tuples, {1,2,3} and {4,5,6}.
template <typename ArrayType, typename T>
vtkSmartPointer<ArrayType> arrayOf(const std::vector<T>& values, int components = 1)
{
    auto array = vtkSmartPointer<ArrayType>::New();
    array->SetNumberOfComponents(components);
    array->SetNumberOfTuples(vtkIdType(values.size()) / components);
    for (std::size_t n = 0; n < values.size(); ++n)
        array->SetValue(vtkIdType(n), values[n]);
    return array;
}

// Reads only component 0 of each tuple and casts it to int, which is enough for the
// single-component unsigned short results these tests compare.
std::vector<int> valuesOf(vtkDataArray* array)
{
    std::vector<int> values;
    for (vtkIdType n = 0; n < array->GetNumberOfTuples(); ++n)
        values.push_back(int(array->GetComponent(n, 0)));
    return values;
}

// Each value has 1024 added and is then held to 0..4095. For example, -3024 becomes -2000 and then
// 0, -1000 becomes 24, 3071 becomes exactly 4095, and 3072 becomes 4096 and is clamped to 4095.
TEST(SampleMapping, HounsfieldUnitsAreShiftedBy1024AndClampedTo12Bits)
{
    QString error;
    const auto mapped = toVolumeSamples(arrayOf<vtkShortArray>(std::vector<short> {
                                            -3024, -1025, -1024, -1000, 0, 3071, 3072, 32767}),
                                        &error);
    ASSERT_NE(mapped, nullptr) << error.toStdString();
    EXPECT_EQ(mapped->GetDataType(), VTK_UNSIGNED_SHORT);
    EXPECT_EQ(valuesOf(mapped), (std::vector<int> {0, 0, 0, 24, 1024, 4095, 4095, 4095}));
}

// A CT series rescaled to 32-bit or floating-point values holds Hounsfield
// units all the same: shifted and clamped, never stretched to its range.
TEST(SampleMapping, ValuesTheFileCallsHounsfieldUnitsAreShiftedWhateverTheirType)
{
    // The third argument says the file declares Hounsfield units. For ints, -2000+1024 is clamped
    // to 0 and 64511+1024=65535 is clamped to 4095. For doubles, -999.6 gives 24.4, shown as 24;
    // 40.4 gives 1064; NaN maps to 0.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QString error;
    const auto ints = arrayOf<vtkIntArray>(std::vector<int> {-2000, -1000, 0, 64511});
    EXPECT_TRUE(velmora::samplemapping::mapsAsHounsfield(ints, true));
    EXPECT_FALSE(velmora::samplemapping::mapsAsHounsfield(ints, false));
    auto mapped = toVolumeSamples(ints, &error, true);
    ASSERT_NE(mapped, nullptr) << error.toStdString();
    EXPECT_EQ(valuesOf(mapped), (std::vector<int> {0, 24, 1024, 4095}));
    mapped = toVolumeSamples(arrayOf<vtkDoubleArray>(std::vector<double> {-999.6, nan, 40.4}),
                             &error, true);
    ASSERT_NE(mapped, nullptr) << error.toStdString();
    EXPECT_EQ(valuesOf(mapped), (std::vector<int> {24, 0, 1064}));
    // Unsigned samples stay as stored: nothing says they are HU + 1024.
    const auto words = arrayOf<vtkUnsignedShortArray>(std::vector<unsigned short> {0, 65535});
    EXPECT_FALSE(velmora::samplemapping::mapsAsHounsfield(words, true));
    // Smart pointers compare by address, so the unsigned input comes back as the very same array
    // object, not a converted copy.
    EXPECT_EQ(toVolumeSamples(words, &error, true), words);
}

TEST(SampleMapping, OtherTypesAreScaledLinearlyFromTheirRangeTo4095)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        vtkSmartPointer<vtkDataArray> input;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"float", arrayOf<vtkFloatArray>(std::vector<float> {-1.0f, 0.0f, 1.0f}), {0, 2048, 4095}},
        {"double with NaN and infinities",
         arrayOf<vtkDoubleArray>(std::vector<double> {2.0, nan, 6.0, inf, -inf, 4.0}),
         {0, 0, 4095, 4095, 0, 2048}},
        {"signed 32-bit",
         arrayOf<vtkIntArray>(std::vector<int> {-100000, 100000, 0}),
         {0, 4095, 2048}},
        {"signed 8-bit", arrayOf<vtkCharArray>(std::vector<char> {-128, 127}), {0, 4095}},
        {"one value everywhere", arrayOf<vtkFloatArray>(std::vector<float> {7.5f, 7.5f}), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto mapped = toVolumeSamples(c.input, &error);
        ASSERT_NE(mapped, nullptr) << error.toStdString();
        EXPECT_EQ(mapped->GetDataType(), VTK_UNSIGNED_SHORT);
        EXPECT_EQ(valuesOf(mapped), c.expected);
    }
}

TEST(SampleMapping, UnsignedSamplesPassThroughUntouched)
{
    QString error;
    const auto bytes = arrayOf<vtkUnsignedCharArray>(std::vector<unsigned char> {0, 7, 255});
    // Again an address comparison: unsigned 8-bit input is returned as the same object.
    EXPECT_EQ(toVolumeSamples(bytes, &error), bytes);
    // Above the nominal 12-bit range too, as the raw reader keeps them.
    const auto words = arrayOf<vtkUnsignedShortArray>(std::vector<unsigned short> {0, 65535});
    EXPECT_EQ(toVolumeSamples(words, &error), words);
}

// A three-component array of two tuples is refused with a message naming the component count. A
// null array is refused with its own message rather than crashing.
TEST(SampleMapping, DataWithSeveralValuesPerVoxelIsRefused)
{
    QString error;
    EXPECT_EQ(toVolumeSamples(
                  arrayOf<vtkUnsignedCharArray>(std::vector<unsigned char> {1, 2, 3, 4, 5, 6}, 3),
                  &error),
              nullptr);
    EXPECT_TRUE(error.startsWith("it holds 3 values per voxel")) << error.toStdString();
    EXPECT_EQ(toVolumeSamples(nullptr, &error), nullptr);
    EXPECT_EQ(error, "it holds no samples");
}

} // namespace
