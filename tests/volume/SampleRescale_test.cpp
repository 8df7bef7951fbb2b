// Rescaled samples land in the one type every result fits, slice by slice
// with each slice's own slope and intercept.
#include "volume/SampleRescale.h"

#include <vtkDataArray.h>
#include <vtkIntArray.h>
#include <vtkShortArray.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedShortArray.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

using velmora::samplerescale::Rescale;

// Writes each value through SetComponent as a double, so one helper fills any array type. The
// array keeps its default single component.
template <typename ArrayType>
vtkSmartPointer<vtkDataArray> arrayOf(const std::vector<double>& values)
{
    auto array = vtkSmartPointer<ArrayType>::New();
    array->SetNumberOfTuples(vtkIdType(values.size()));
    for (size_t n = 0; n < values.size(); ++n)
        array->SetComponent(vtkIdType(n), 0, values[n]);
    return array;
}

// `runLength` 0 applies the single rescale to every value. Otherwise each run of that many tuples
// takes the next rescale: with 2, values 1,2 use {1,0}, values 3,4 use {2,-10} to give -4,-2, and
// values 5,6 use {1,7} to give 12,13. The type follows the results: 4195 still fits unsigned
// short, -1024..1976 needs short, and 1.5 or 70000 need float.
TEST(SampleRescale, ResultsLandInTheTypeTheyAllFit)
{
    const struct {
        const char* what;
        vtkSmartPointer<vtkDataArray> stored;
        std::vector<Rescale> rescales;
        vtkIdType runLength;
        int type;
        std::vector<double> expected;
    } cases[] = {
        {"unsigned, shifted up, stays unsigned",
         arrayOf<vtkUnsignedShortArray>({0, 1, 4095}),
         {{1, 100}},
         0,
         VTK_UNSIGNED_SHORT,
         {100, 101, 4195}},
        {"unsigned HU + 1024 with intercept -1024 becomes signed HU",
         arrayOf<vtkUnsignedShortArray>({0, 1024, 3000}),
         {{1, -1024}},
         0,
         VTK_SHORT,
         {-1024, 0, 1976}},
        {"a slope that is not whole gives floating point",
         arrayOf<vtkShortArray>({-2, 0, 3}),
         {{0.5, 0}},
         0,
         VTK_FLOAT,
         {-1, 0, 1.5}},
        {"whole results beyond 16 bits give floating point",
         arrayOf<vtkIntArray>({0, 70000}),
         {{1, 0}},
         0,
         VTK_FLOAT,
         {0, 70000}},
        {"each slice its own rescale",
         arrayOf<vtkShortArray>({1, 2, 3, 4, 5, 6}),
         {{1, 0}, {2, -10}, {1, 7}},
         2,
         VTK_SHORT,
         {1, 2, -4, -2, 12, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vtkSmartPointer<vtkDataArray> result =
            velmora::samplerescale::apply(c.stored, c.rescales, c.runLength);
        EXPECT_EQ(result->GetDataType(), c.type);
        // The tuple count is asserted before indexing, so a short result stops the test instead of
        // reading past its end.
        ASSERT_EQ(result->GetNumberOfTuples(), vtkIdType(c.expected.size()));
        for (size_t n = 0; n < c.expected.size(); ++n)
            EXPECT_EQ(result->GetComponent(vtkIdType(n), 0), c.expected[n]) << n;
    }
}

} // namespace
