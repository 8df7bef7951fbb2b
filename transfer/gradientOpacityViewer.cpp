#include "transfer/gradientOpacityViewer.h"

#include "transfer/CurveMapping.h"

#include <vtkPiecewiseFunction.h>

namespace {

// Curve x 1 is a gradient magnitude of a quarter of the maximum value.
constexpr float positionScale = 0.25f;

} // namespace

gradientOpacityViewer::gradientOpacityViewer(QWidget* parent, const char* name)
    : curveViewer(parent, name)
{
    reset();
}

void gradientOpacityViewer::reset()
{
    setPoints({{0.0f, 0.0f}, {1.0f, 1.0f}});
}

bool gradientOpacityViewer::setFunction(vtkPiecewiseFunction* function, float maxValue)
{
    // One point more than the curve: the (M, 1) every saved function ends with.
    const auto curve = velmora::curvemapping::toCurve(function, maxValue * positionScale, 1.0f,
                                                      maxPoints + 1);
    if (!curve)
        return false;
    QVector<CurvePoint> points = *curve;
    if (!points.isEmpty())
        points.removeLast();
    setPoints(points);
    setModified();
    return true;
}

void gradientOpacityViewer::fillFunction(vtkPiecewiseFunction* function, float maxValue) const
{
    velmora::curvemapping::fillFunction(points(), function, maxValue * positionScale, 1.0f);
    function->AddPoint(maxValue, 1.0);
}
