#include "transfer/model/CurveRules.h"

#include "transfer/model/CurveMapping.h"

#include <vtkPiecewiseFunction.h>

namespace velmora::curverules {

namespace {
// Curve x 1 of the gradient curve is a gradient magnitude of a quarter of M.
constexpr float gradientPositionScale = 0.25f;
// The context curve's top edge is a context opacity of 0.25.
constexpr float contextValueScale = 0.25f;
} // namespace

QVector<CurvePoint> defaultGradientCurve()
{
    return {{0.0f, 0.0f}, {1.0f, 1.0f}};
}

QVector<CurvePoint> defaultContextCurve()
{
    return {{0.0f, 0.0f}, {0.1f, 0.5f}, {1.0f, 0.5f}};
}

std::optional<QVector<CurvePoint>> gradientCurveFromFunction(vtkPiecewiseFunction* function,
                                                             float maxValue)
{
    // One point more than the curve: the (M, 1) every saved function ends with.
    auto curve =
        curvemapping::toCurve(function, maxValue * gradientPositionScale, 1.0f, maxCurvePoints + 1);
    if (curve && !curve->isEmpty())
        curve->removeLast();
    return curve;
}

std::optional<QVector<CurvePoint>> contextCurveFromFunction(vtkPiecewiseFunction* function,
                                                            float maxValue)
{
    return curvemapping::toCurve(function, maxValue, contextValueScale, maxCurvePoints);
}

void fillGradientFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                          float maxValue)
{
    curvemapping::fillFunction(points, function, maxValue * gradientPositionScale, 1.0f);
    function->AddPoint(maxValue, 1.0);
}

void fillContextFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                         float maxValue)
{
    curvemapping::fillFunction(points, function, maxValue, contextValueScale);
}

} // namespace velmora::curverules
