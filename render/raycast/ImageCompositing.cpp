/*
 * Composites premultiplied RGBA floats over an opaque background into RGB bytes, rounding with
 * unitToByte.
 */
#include "render/raycast/ImageCompositing.h"

#include "render/raycast/ImageAccumulator.h"

void CompositeOverBackground(const float* rgba, std::size_t pixels, const double background[3],
                             unsigned char* rgb)
{
    for (std::size_t i = 0; i < pixels; ++i, rgba += 4, rgb += 3) {
        // The background's share: alpha 0.25 leaves 0.75, so colour 0.2 over white gives 0.95, or
        // byte 242.
        const double clear = 1.0 - rgba[3];
        rgb[0] = unitToByte(rgba[0] + clear * background[0]);
        rgb[1] = unitToByte(rgba[1] + clear * background[1]);
        rgb[2] = unitToByte(rgba[2] + clear * background[2]);
    }
}

void BackgroundBytes(const double background[3], unsigned char rgb[3])
{
    for (int c = 0; c < 3; ++c) {
        rgb[c] = unitToByte(background[c]);
    }
}
