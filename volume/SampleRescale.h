// Applies the rescale a file gives its stored values (NIfTI's scl_slope and
// scl_inter, DICOM's Rescale Slope and Intercept per slice): value * slope +
// intercept, into one type for the whole volume so that the sample mapping
// treats every slice alike. Whole results that fit keep a 16-bit type
// (unsigned when the stored values are unsigned and the results stay
// non-negative, else signed: a CT volume stored as HU + 1024 with intercept
// -1024 becomes the signed Hounsfield units it holds); anything else becomes
// 32-bit floating point.
#pragma once

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <vector>

class vtkDataArray;

namespace velmora::samplerescale {

struct Rescale {
    double slope = 1.0;
    double intercept = 0.0;
    bool operator==(const Rescale& other) const
    {
        return slope == other.slope && intercept == other.intercept;
    }
};

// True for slope 1 and intercept 0.
bool isIdentity(const Rescale& rescale);

// The one-component `samples` rescaled; `rescales` holds one rescale per run
// of `runLength` samples (a slice), or one for all of them.
vtkSmartPointer<vtkDataArray> apply(vtkDataArray* samples, const std::vector<Rescale>& rescales,
                                    vtkIdType runLength);

} // namespace velmora::samplerescale
