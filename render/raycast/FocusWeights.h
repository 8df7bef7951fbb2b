// Weights that blend the spherical focus region into its context.
//
// For a sample at p, d is the squared distance from the centre in units of
// the radius. The focus fades with w = min(d, 1)^transferCoefficient, and
// beyond the reduction offset everything is dimmed by
// red = (1 / (d - offset + 1))^factor, never below 0.2.
#pragma once

#include <cfloat>
#include <cmath>

class FocusWeights {
public:
    FocusWeights() = default;
    FocusWeights(const float center[3], float radius, float transferCoefficient,
                 float reductionOffset, float reductionFactor)
        : center_ {center[0], center[1], center[2]}, transferCoefficient_(transferCoefficient),
          reductionOffset_(reductionOffset), reductionFactor_(reductionFactor)
    {
        // A radius of 0 (or one so small that 1/r^2 overflows) leaves no focus
        // at all: every sample counts as far outside the sphere.
        const float inverse = radius > 0.0f ? 1.0f / (radius * radius) : 0.0f;
        zeroRadius_ = !(radius > 0.0f) || !std::isfinite(inverse);
        inverseRadiusSquared_ = zeroRadius_ ? 0.0f : inverse;
    }

    // Squared distance from the centre in units of the radius.
    float normalisedDistance(const float p[3]) const
    {
        if (zeroRadius_)
            return FLT_MAX;
        const float dx = center_[0] - p[0];
        const float dy = center_[1] - p[1];
        const float dz = center_[2] - p[2];
        return (dx * dx + dy * dy + dz * dz) * inverseRadiusSquared_;
    }

    // Transfer weight w (0 at the centre, 1 on and outside the sphere) and the
    // reduction red of the sample at p.
    void evaluate(const float p[3], float* w, float* red) const
    {
        float d = normalisedDistance(p);
        float reduction = 1.0f;
        if (d > reductionOffset_) {
            const float base = 1.0f / (d - reductionOffset_ + 1.0f);
            reduction = reductionFactor_ == 1.0f ? base : std::pow(base, reductionFactor_);
            if (reduction < 0.2f)
                reduction = 0.2f;
        }
        if (d > 1.0f)
            d = 1.0f;
        *w = transferCoefficient_ == 2.0f ? d * d : std::pow(d, transferCoefficient_);
        *red = reduction;
    }

private:
    float center_[3] = {128.0f, 128.0f, 128.0f};
    float inverseRadiusSquared_ = 1.0f / (64.0f * 64.0f);
    bool zeroRadius_ = false;
    float transferCoefficient_ = 2.0f;
    float reductionOffset_ = 1.0f;
    float reductionFactor_ = 1.0f;
};
