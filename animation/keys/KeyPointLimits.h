// Limits of the animation key points, shared by the editors, the key-point
// file and the film loops.
#pragma once

namespace velmora::keys {

// Key points of an F+C, dithering or Magic Lamp film, the start point included.
constexpr int kMaxKeyPoints = 30;
// Focal points of a depth-of-field film.
constexpr int kMaxFocalPoints = 20;

// Frames of the segment that ends at a key point.
constexpr int kMinSegmentFrames = 2;
constexpr int kMaxSegmentFrames = 250;

// Volume rotation angles (degrees) and volume scale of a key point.
constexpr int kMinRotation = -180;
constexpr int kMaxRotation = 180;
// A scale of 0 would collapse the volume to a point; the editors' zoom
// sliders go down to this.
constexpr float kMinZoom = 0.01f;
constexpr float kMaxZoom = 4.0f;

// Dithering distance and size, Magic Lamp cone angle and transfer factor.
constexpr float kMaxDitheringValue = 2.0f;
constexpr float kMaxLampAngle = 90.0f;
constexpr float kMaxTransferFactor = 1.0f;
// The direction editor's angles, whole degrees.
constexpr int kMaxEditorAngle = 359;

// Depth of field: lens thickness ramp, frames of the whole film, camera
// positions averaged per frame.
constexpr float kMaxThickness = 50.0f;
constexpr int kMinFilmFrames = 2;
constexpr int kMaxFilmFrames = 1002;
constexpr int kMinSamplePoints = 2;
constexpr int kMaxSamplePoints = 32;
// Coordinates of a depth-of-field focal point (world units). Picked on the
// volume, they lie within its bounds; far outside, every frame is black.
constexpr float kMaxFocalCoordinate = 1.0e7f;

} // namespace velmora::keys
