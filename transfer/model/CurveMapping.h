// Mapping between a curve widget's points (x and y in 0..1) and the piecewise
// function it stands for: function position = x * positionScale, function
// value = y * valueScale.
#pragma once

#include "transfer/model/CurvePoint.h"

#include <QVector>

#include <optional>

class vtkPiecewiseFunction;

namespace velmora::curvemapping {

// The function's points as curve points; no value when the function is
// missing, has more than maxFunctionPoints points, or a scale is not a
// positive finite number.
std::optional<QVector<CurvePoint>> toCurve(vtkPiecewiseFunction* function, float positionScale,
                                           float valueScale, int maxFunctionPoints);

// Adds the curve's points to the function.
void fillFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                  float positionScale, float valueScale);

} // namespace velmora::curvemapping
