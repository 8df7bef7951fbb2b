// The display histogram and the scalar scale of a volume's samples, the same
// for every file format: 256 bins, square-root compressed, bin 0 (the
// background) cleared. 8-bit samples fall into the bin of their value with
// scale 1.0; 16-bit samples are scaled by 256 / largest sample (1.0 when all
// samples are 0) and the largest lands in bin 255.
#pragma once

#include <cstdint>

class vtkDataArray;

namespace velmora::volumehistogram {

// Fills `histogram` and returns the scale.
double compute(const unsigned char* samples, std::int64_t count, int histogram[256]);
double compute(const unsigned short* samples, std::int64_t count, int histogram[256]);

// The scale alone, as compute() returns it: a rendering needs it, while the
// bins are only for those who show or derive something from them. 8-bit
// samples need no pass over them; 16-bit ones one pass for the largest.
double scaleOf(const unsigned char* samples, std::int64_t count);
double scaleOf(const unsigned short* samples, std::int64_t count);

// The same for a volume's sample array (unsigned char or unsigned short;
// any other array, or none, gives empty bins and scale 1.0).
double compute(vtkDataArray* samples, int histogram[256]);
double scaleOf(vtkDataArray* samples);

} // namespace velmora::volumehistogram
