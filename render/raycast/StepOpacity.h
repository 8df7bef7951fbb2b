// Opacity of one sample for the distance between samples.
//
// Every opacity the kernel composes (the scalar opacity table, and with it
// the gradient opacity, the methods' context and the dithering lines) means
// the opacity of one reference length of material (see
// VolumeRayCastMapper::GradientReferenceLength). A ray that samples every
// `exponent` reference lengths lets each sample stand for that much material:
// a sample of opacity a becomes 1 - (1 - a)^exponent, so the same material
// hides the same amount whatever the step. The correction has to apply to a
// sample's whole opacity: correcting the scalar table alone leaves the
// product with the gradient opacity (and the context terms) counting once per
// sample, and finer steps then look denser.
#pragma once

#include <cmath>

namespace stepopacity {

// Corrects a sample's premultiplied colour and its opacity in place. An
// exponent of 1 changes nothing (callers skip the call then, so pictures at
// a step of one reference length keep their bits).
inline void correct(float exponent, float colour[3], float* alpha)
{
    const float a = *alpha;
    if (a <= 0.0f || a >= 1.0f)
        return;
    const float corrected = 1.0f - std::pow(1.0f - a, exponent);
    const float scale = corrected / a;
    for (int ch = 0; ch < 3; ++ch)
        colour[ch] *= scale;
    *alpha = corrected;
}

} // namespace stepopacity
