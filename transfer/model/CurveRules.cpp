#include "transfer/model/CurveRules.h"

#include "transfer/model/CurveMapping.h"

#include <vtkPiecewiseFunction.h>

namespace velmora::curverules {

namespace {
// The context curve's top edge is a context opacity of 0.25.
constexpr float contextValueScale = 0.25f;

// VTK's functions hold their first value before their first point and their
// last value after their last: shown on the curve, so that the curve is the
// function over the whole axis and a point can be put anywhere on it.
// Only where the curve has room: a full curve read from a file is taken as
// it stands (its function is used flat beyond its ends all the same).
void extendToAxisStart(QVector<CurvePoint>& curve)
{
    if (!curve.isEmpty() && curve.first().x > 0.0f && curve.size() < maxCurvePoints)
        curve.prepend({0.0f, curve.first().y});
}

void extendToAxisEnd(QVector<CurvePoint>& curve, float y)
{
    if (curve.size() < maxCurvePoints)
        curve.append({1.0f, y});
}

bool reachesAxisEnd(const QVector<CurvePoint>& curve)
{
    return !curve.isEmpty() && curve.last().x >= 1.0f;
}
} // namespace

QVector<CurvePoint> defaultGradientCurve()
{
    // Rising to full opacity at a quarter of the axis, then full to its end.
    return {{0.0f, 0.0f}, {0.25f, 1.0f}, {1.0f, 1.0f}};
}

QVector<CurvePoint> defaultContextCurve()
{
    return {{0.0f, 0.0f}, {0.1f, 0.5f}, {1.0f, 0.5f}};
}

std::optional<QVector<CurvePoint>> gradientCurveFromFunction(vtkPiecewiseFunction* function,
                                                             float maxValue)
{
    auto curve = curvemapping::toCurve(function, maxValue, 1.0f, maxCurvePoints);
    if (!curve)
        return std::nullopt;
    // The function is used with (M, 1) after its points when they stop short of M.
    if (!reachesAxisEnd(*curve))
        extendToAxisEnd(*curve, 1.0f);
    extendToAxisStart(*curve);
    return curve;
}

std::optional<QVector<CurvePoint>> contextCurveFromFunction(vtkPiecewiseFunction* function,
                                                            float maxValue)
{
    auto curve = curvemapping::toCurve(function, maxValue, contextValueScale, maxCurvePoints);
    if (!curve)
        return std::nullopt;
    if (curve->isEmpty()) // no point: a context opacity of 0 everywhere
        return QVector<CurvePoint> {{0.0f, 0.0f}, {1.0f, 0.0f}};
    if (!reachesAxisEnd(*curve))
        extendToAxisEnd(*curve, curve->last().y);
    extendToAxisStart(*curve);
    return curve;
}

void fillGradientFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                          float maxValue)
{
    curvemapping::fillFunction(points, function, maxValue, 1.0f);
    if (!reachesAxisEnd(points))
        function->AddPoint(maxValue, 1.0);
}

void fillContextFunction(const QVector<CurvePoint>& points, vtkPiecewiseFunction* function,
                         float maxValue)
{
    curvemapping::fillFunction(points, function, maxValue, contextValueScale);
}

} // namespace velmora::curverules
