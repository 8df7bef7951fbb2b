// The rules of the two opacity curves of the panel, apart from any widget:
// their default points, how a function read from a file becomes curve
// points, and how curve points become the function handed to the renderer.
//
// Both curves span the whole axis: x 0..1 is 0 to M (M the volume's maximum
// value), and a function read from a file is shown as it is used, held flat
// before its first and after its last point. Gradient curve: y is the opacity
// factor, and a function whose points stop short of M is used with (M, 1)
// after them. Context curve: y 1 stands for a context opacity of 0.25.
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

// A function as read from a file, as curve points over the whole axis: no
// value when that would take more points than a curve holds.
std::optional<QVector<CurvePoint>> gradientCurveFromFunction(vtkPiecewiseFunction* function,
                                                             float maxValue);
std::optional<QVector<CurvePoint>> contextCurveFromFunction(vtkPiecewiseFunction* function,
                                                            float maxValue);

// Adds the mapped curve points (and for a gradient curve that stops short of
// the axis end then (M, 1)).
void fillGradientFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                          float maxValue);
void fillContextFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                         float maxValue);

} // namespace velmora::curverules
