/*
 * Converts between VTK piecewise functions and curve points by dividing positions and values by a
 * scale on the way in and multiplying on the way out.
 */
#include "transfer/model/CurveMapping.h"

#include <vtkPiecewiseFunction.h>

#include <cmath>

namespace velmora::curvemapping {

namespace {

// Rejects NaN, infinity, zero and negatives, each of which would make the divisions in toCurve
// give infinite or NaN points.
bool usable(float scale)
{
    return std::isfinite(scale) && scale > 0.0f;
}

} // namespace

std::optional<QVector<CurvePoint>> toCurve(vtkPiecewiseFunction* function, float positionScale,
                                           float valueScale, int maxFunctionPoints)
{
    // The size bound is checked before any node is read.
    if (!function || function->GetSize() > maxFunctionPoints || !usable(positionScale)
        || !usable(valueScale))
        return std::nullopt;
    QVector<CurvePoint> points;
    double node[4];
    for (int i = 0; i < function->GetSize(); ++i) {
        // Fills position, value, midpoint and sharpness; only the first two are kept.
        function->GetNodeValue(i, node);
        // With positionScale 64, a node at 16 becomes x 0.25.
        points.append({float(node[0] / positionScale), float(node[1] / valueScale)});
    }
    return points;
}

void fillFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                  float positionScale, float valueScale)
{
    // Adds to whatever points the function already holds.
    for (const CurvePoint& p : points)
        function->AddPoint(double(p.x) * positionScale, double(p.y) * valueScale);
}

} // namespace velmora::curvemapping
