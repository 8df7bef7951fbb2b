/*
 * Builds a slice picture's pixel grid: the constructor reorders dimensions and spacing into
 * normal, horizontal and vertical parts and picks one square pixel size, which sampleAt and
 * centreOf use to convert between pixels and sample indices through millimetres.
 */
#include "slices/model/SliceGeometry.h"

#include <algorithm>
#include <cmath>

namespace velmora::slices {

namespace {

double usableSpacing(double spacing)
{
    return std::isfinite(spacing) && spacing > 0.0 ? spacing : 1.0;
}

int pixelsFor(double extent, double pixelSize)
{
    return std::clamp(static_cast<int>(std::lround(extent / pixelSize)), 1,
                      SliceGeometry::largestSide);
}

} // namespace

SliceGeometry::SliceGeometry(const int dimensions[3], const double spacing[3],
                             SliceOrientation orientation)
    : orientation_(orientation), axes_(axesOf(orientation))
{
    const int parts[3] = {axes_.normal, axes_.horizontal, axes_.vertical};
    for (int part = 0; part < 3; ++part) {
        counts_[part] = std::max(dimensions[parts[part]], 1);
        spacings_[part] = usableSpacing(spacing[parts[part]]);
    }
    const double extentAcross = counts_[1] * spacings_[1];
    const double extentUp = counts_[2] * spacings_[2];
    // The finer in-plane spacing, unless a side would then exceed largestSide; 100 samples of 0.5
    // mm across by 200 of 1 mm up give 0.5 mm pixels and a 100 by 400 picture.
    pixelSize_ = std::max(std::min(spacings_[1], spacings_[2]),
                          std::max(extentAcross, extentUp) / largestSide);
    width_ = pixelsFor(extentAcross, pixelSize_);
    height_ = pixelsFor(extentUp, pixelSize_);
}

int SliceGeometry::sampleAt(int pixel, int part) const
{
    const double millimetres = (pixel + 0.5) * pixelSize_;
    const double index = std::floor(millimetres / spacings_[part]);
    // Clamping makes pixels outside the picture show the nearest edge sample.
    return static_cast<int>(std::clamp(index, 0.0, double(counts_[part] - 1)));
}

double SliceGeometry::centreOf(int index, int part) const
{
    return (index + 0.5) * spacings_[part] / pixelSize_;
}

} // namespace velmora::slices
