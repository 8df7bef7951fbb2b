// The pixel grid of a slice picture. Pixels are square, of the smaller of the
// two in-plane spacings, so a slice keeps its true proportions; each pixel
// shows the sample whose cell holds the pixel's centre (nearest neighbour:
// the picture holds only real sample values, never blends of them). With
// equal in-plane spacing every sample is exactly one pixel.
//
// Sample i of an axis covers [i, i + 1) x spacing in mm; the picture covers
// the same extent, rounded to whole pixels. No side grows beyond
// largestSide: a slice far longer than wide at a fine spacing gets larger
// pixels instead.
#pragma once

#include "slices/model/SliceOrientation.h"

namespace velmora::slices {

class SliceGeometry {
public:
    static constexpr int largestSide = 8192;

    // `dimensions` and `spacing` of the volume; a spacing that is not above
    // 0 or not finite is taken as 1.
    SliceGeometry(const int dimensions[3], const double spacing[3], SliceOrientation orientation);

    SliceOrientation orientation() const { return orientation_; }
    const SliceAxes& axes() const { return axes_; }

    // The picture's size in pixels and a pixel's side in mm.
    int width() const { return width_; }
    int height() const { return height_; }
    double pixelSize() const { return pixelSize_; }

    // Number of slices in this orientation.
    int sliceCount() const { return counts_[0]; }

    // The sample index along the horizontal (vertical) axis a pixel column
    // (row, counted from the bottom) shows; pixels outside the picture give
    // the nearest edge sample.
    int sampleColumn(int column) const { return sampleAt(column, 1); }
    int sampleRow(int row) const { return sampleAt(row, 2); }

    // The centre of a sample along the horizontal (vertical) axis, in pixels
    // from the left (bottom) edge.
    double columnOfSample(int index) const { return centreOf(index, 1); }
    double rowOfSample(int index) const { return centreOf(index, 2); }

private:
    // part: 0 normal, 1 horizontal, 2 vertical.
    int sampleAt(int pixel, int part) const;
    double centreOf(int index, int part) const;

    SliceOrientation orientation_;
    SliceAxes axes_;
    int counts_[3]; // samples along normal, horizontal, vertical
    double spacings_[3];
    double pixelSize_ = 1.0;
    int width_ = 1;
    int height_ = 1;
};

} // namespace velmora::slices
