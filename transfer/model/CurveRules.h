// The rules of the two opacity curves of the panel, apart from any widget:
// their default points, how a function read from a file becomes curve
// points, and how curve points become the function handed to the renderer.
//
// Gradient curve: x 0..1 spans gradient magnitudes 0 to M/4 (M the volume's
// maximum value), y is the opacity factor, and the function always ends with
// (M, 1). Context curve: x 0..1 spans the samples 0 to M and y 1 stands for a
// context opacity of 0.25.
#pragma once

#include "transfer/model/CurvePoint.h"

#include <QVector>

#include <optional>

class vtkPiecewiseFunction;

namespace velmora::curverules {

// The most points either curve holds.
constexpr int maxCurvePoints = 20;

QVector<CurvePoint> defaultGradientCurve();
QVector<CurvePoint> defaultContextCurve();

// A function as read from a file, as curve points: no value when it would
// give more points than a curve holds. The gradient function's last point
// (the appended (M, 1)) is dropped.
std::optional<QVector<CurvePoint>> gradientCurveFromFunction(vtkPiecewiseFunction* function,
                                                             float maxValue);
std::optional<QVector<CurvePoint>> contextCurveFromFunction(vtkPiecewiseFunction* function,
                                                            float maxValue);

// Adds the mapped curve points (and for the gradient curve then (M, 1)).
void fillGradientFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                          float maxValue);
void fillContextFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                         float maxValue);

} // namespace velmora::curverules
