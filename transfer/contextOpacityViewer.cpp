/*
 * Curve editor for context opacity. It converts between its curve points and a piecewise function,
 * with values scaled by valueScale, and draws a grey histogram behind the curve.
 */
#include "transfer/contextOpacityViewer.h"

#include "transfer/CurveMapping.h"

#include <QPainter>
#include <vtkPiecewiseFunction.h>

namespace {

// The curve's top edge is a context opacity of 0.25.
constexpr float valueScale = 0.25f;

} // namespace

contextOpacityViewer::contextOpacityViewer(QWidget* parent, const char* name)
    : curveViewer(parent, name)
{
    reset();
}

void contextOpacityViewer::reset()
{
    // Default curve: zero at the left end, rising to half height by 0.1 and flat from there to the
    // right end.
    setPoints({{0.0f, 0.0f}, {0.1f, 0.5f}, {1.0f, 0.5f}});
    // Cleared after the reset so that the default curve does not count as an edit.
    clearModified();
}

bool contextOpacityViewer::setFunction(vtkPiecewiseFunction* function, float maxValue)
{
    const auto curve = velmora::curvemapping::toCurve(function, maxValue, valueScale, maxPoints);
    // When the function cannot be turned into a curve, the current points are kept and false is
    // returned.
    if (!curve)
        return false;
    setPoints(*curve);
    return true;
}

void contextOpacityViewer::fillFunction(vtkPiecewiseFunction* function, float maxValue) const
{
    velmora::curvemapping::fillFunction(points(), function, maxValue, valueScale);
}

void contextOpacityViewer::setHistogram(const int* bins)
{
    histogram_.prepare(bins);
    // The histogram is only drawn in paintBehindCurve, so a repaint is requested to show the new
    // bins.
    update();
}

void contextOpacityViewer::paintBehindCurve(QPainter& painter)
{
    histogram_.draw(painter, width(), height(), QColor(150, 150, 150));
}
