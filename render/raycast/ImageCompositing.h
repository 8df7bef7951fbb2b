// The cast image as the user sees it: premultiplied RGBA floats composited
// once, in floating point, over an opaque background and rounded to bytes.
// The window, a capture, a saved file and the command-line renderer all show
// these bytes, so they agree to the level.
#pragma once

#include <cstddef>

// Writes `pixels` RGB bytes: colour + (1 - alpha) * background per channel,
// rounded to nearest and clamped to [0, 255].
void CompositeOverBackground(const float* rgba, std::size_t pixels, const double background[3],
                             unsigned char* rgb);

// The background alone as bytes, rounded the same way.
void BackgroundBytes(const double background[3], unsigned char rgb[3]);
