/*
 * Specialises the shared curve viewer for the context opacity curve. Conversions to and from a
 * piecewise function go through the curve rules, and a display histogram prepared from the
 * volume's bins is painted behind the points.
 */
#include "transfer/widgets/contextOpacityViewer.h"

#include "transfer/model/CurveRules.h"

#include <QPainter>

using namespace velmora;

contextOpacityViewer::contextOpacityViewer(QWidget* parent, const char* name)
    : curveViewer(parent, name)
{
    reset();
}

void contextOpacityViewer::reset()
{
    setPoints(curverules::defaultContextCurve());
    // Clearing the flag after setPoints means a freshly reset curve reports no change.
    clearModified();
}

bool contextOpacityViewer::setFunction(vtkPiecewiseFunction* function, float maxValue)
{
    const auto curve = curverules::contextCurveFromFunction(function, maxValue);
    if (!curve)
        return false;
    setPoints(*curve);
    return true;
}

void contextOpacityViewer::fillFunction(vtkPiecewiseFunction* function, float maxValue) const
{
    curverules::fillContextFunction(points(), function, maxValue);
}

void contextOpacityViewer::setHistogram(const int* bins)
{
    histogram_.prepare(bins);
    update();
}

void contextOpacityViewer::paintBehindCurve(QPainter& painter)
{
    histogram_.draw(painter, width(), height(), QColor(150, 150, 150));
}
