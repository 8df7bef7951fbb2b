// The three slice orientations and how each lays the volume's axes on the
// picture. Each is a true view from outside the volume, never a mirror, and
// the axial one is the 3D view's start pose (x to the right, y up, seen from
// +z), so a slice looks as the raw volume does in the 3D view:
// - axial: slices along z; x to the right, y up, seen from +z;
// - coronal: slices along y; x to the right, z up, seen from -y;
// - sagittal: slices along x; y to the right, z up, seen from +x.
// For a volume in the scanners' order (x towards the patient's left, y
// towards the back, z towards the head, as DICOM stores it) that is: axial
// seen from the head with the patient's left on the right and the front at
// the bottom; coronal seen from the front with the patient's left on the
// right and the head up; sagittal seen from the patient's left with the
// front on the left and the head up.
#pragma once

#include <QString>

#include <array>
#include <optional>

enum class SliceOrientation { Axial, Coronal, Sagittal };

// The volume axes (0 = x, 1 = y, 2 = z) of a slice: across the slices, to
// the picture's right and up the picture. Index and position grow along
// each: column 0 is the left edge, row 0 the bottom one.
struct SliceAxes {
    int normal;
    int horizontal;
    int vertical;
};

// The anatomical directions at a slice's edges, one letter each (R/L
// right/left, A/P front/back, S/I head/feet), for a volume whose axes run
// towards the patient's left, back and head (x, y, z: the scanners' order).
struct EdgeLabels {
    char left;
    char right;
    char bottom;
    char top;
};

namespace velmora::slices {

SliceAxes axesOf(SliceOrientation orientation);

// The patient's direction towards which an axis grows (`towardsHigher`) or
// shrinks, in the scanners' order: x towards L, y towards P, z towards S.
char directionLetter(int axis, bool towardsHigher);
EdgeLabels edgeLabelsOf(SliceOrientation orientation);

// The three orientations, axial first.
const std::array<SliceOrientation, 3>& orientations();

// "axial", "coronal", "sagittal": the command line's names.
QString nameOf(SliceOrientation orientation);
// "Axial", "Coronal", "Sagittal": the views' captions.
QString captionOf(SliceOrientation orientation);
// The orientation for a command-line name (any letter case); none otherwise.
std::optional<SliceOrientation> orientationNamed(const QString& name);

} // namespace velmora::slices
