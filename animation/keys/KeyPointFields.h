// The fields of the key-point file's records, in the order they are stored,
// with their names and limits. One list serves the writer and the reader: a
// `Fields` visitor gets real(name, value, min, max), integer(name, value, min,
// max) and flag(name, value) for every field in turn, with `value` a const
// reference for the writer and a reference for the reader.
#pragma once

#include "animation/keys/DOFKeys.h"
#include "animation/keys/DithAnimPoint.h"
#include "animation/keys/FCAnimPoint.h"
#include "animation/keys/KeyPointLimits.h"
#include "animation/keys/MLAnimPoint.h"

#include <cfloat>
#include <climits>
#include <type_traits>

namespace velmora::keys {

// The pose and segment fields the F+C, dithering and Magic Lamp points share.
template <class Point, class Fields>
void visitPoseFields(Point& p, Fields& f)
{
    f.integer("xRot", p.xRot, kMinRotation, kMaxRotation);
    f.flag("xRotClockwise", p.xRotClockwise);
    f.integer("yRot", p.yRot, kMinRotation, kMaxRotation);
    f.flag("yRotClockwise", p.yRotClockwise);
    f.integer("zRot", p.zRot, kMinRotation, kMaxRotation);
    f.flag("zRotClockwise", p.zRotClockwise);
    f.real("zoom", p.zoom, kMinZoom, kMaxZoom);
    f.integer("frames", p.frames, kMinSegmentFrames, kMaxSegmentFrames);
}

template <class Point, class Fields>
void visitFCFields(Point& p, Fields& f)
{
    for (auto& v : p.viewFocalPoint)
        f.real("viewFocalPoint", v, -FLT_MAX, FLT_MAX);
    for (auto& v : p.volumeSize)
        f.integer("volumeSize", v, 0, INT_MAX);
    for (auto& v : p.region.center)
        f.real("middle", v, -FLT_MAX, FLT_MAX);
    f.real("radius", p.region.radius, 0, FLT_MAX);
    f.real("transfC", p.coefficients.transferCoefficient, -FLT_MAX, FLT_MAX);
    f.real("ksc", p.coefficients.ksc, -FLT_MAX, FLT_MAX);
    f.real("kss", p.coefficients.kss, -FLT_MAX, FLT_MAX);
    f.real("kse", p.coefficients.kse, -FLT_MAX, FLT_MAX);
    f.real("redOffset", p.coefficients.reductionOffset, -FLT_MAX, FLT_MAX);
    f.real("redFactor", p.coefficients.reductionFactor, -FLT_MAX, FLT_MAX);
    visitPoseFields(p, f);
}

template <class Point, class Fields>
void visitDithFields(Point& p, Fields& f)
{
    f.real("distance", p.dithering.distance, 0, kMaxDitheringValue);
    f.real("size", p.dithering.size, 0, kMaxDitheringValue);
    f.flag("context", p.dithering.context);
    f.flag("structure", p.dithering.structure);
    f.flag("sec_row", p.dithering.secondRow);
    f.flag("sec_row_structure", p.dithering.secondRowStructure);
    visitPoseFields(p, f);
}

// The direction is not stored: it follows from the two angles.
template <class Point, class Fields>
void visitMLFields(Point& p, Fields& f)
{
    f.real("angle", p.lamp.angleDifference, 0, kMaxLampAngle);
    f.real("transferFactor", p.lamp.transferFactor, 0, kMaxTransferFactor);
    f.flag("backside", p.lamp.backside);
    visitPoseFields(p, f);
    f.integer("uprightAngle", p.lamp.uprightAngle, 0, kMaxEditorAngle);
    f.integer("sideAngle", p.lamp.sideAngle, 0, kMaxEditorAngle);
}

template <class Keys, class Fields>
void visitDOFSettings(Keys& k, Fields& f)
{
    f.real("startThickness", k.startThickness, 0, kMaxThickness);
    f.real("endThickness", k.endThickness, 0, kMaxThickness);
    f.integer("frames", k.frames, kMinFilmFrames, kMaxFilmFrames);
    f.integer("samplePoints", k.samplePoints, kMinSamplePoints, kMaxSamplePoints);
    f.flag("fixedPoint", k.fixedPoint);
}

template <class FocalPoint, class Fields>
void visitFocalPoint(FocalPoint& point, Fields& f)
{
    f.real("x", point[0], -kMaxFocalCoordinate, kMaxFocalCoordinate);
    f.real("y", point[1], -kMaxFocalCoordinate, kMaxFocalCoordinate);
    f.real("z", point[2], -kMaxFocalCoordinate, kMaxFocalCoordinate);
}

// The fields of any key-point record, for code written once for every kind.
template <class Point, class Fields>
void visitFields(Point& p, Fields& f)
{
    using Record = std::remove_const_t<Point>;
    if constexpr (std::is_same_v<Record, FCAnimPoint>)
        visitFCFields(p, f);
    else if constexpr (std::is_same_v<Record, DithAnimPoint>)
        visitDithFields(p, f);
    else
        visitMLFields(p, f);
}

} // namespace velmora::keys
