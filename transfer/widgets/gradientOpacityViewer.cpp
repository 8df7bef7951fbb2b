/*
 * Specialises the shared curve viewer for the gradient opacity curve, leaving conversions to and
 * from a piecewise function to the curve rules.
 */
#include "transfer/widgets/gradientOpacityViewer.h"

#include "transfer/model/CurveRules.h"

using namespace velmora;

gradientOpacityViewer::gradientOpacityViewer(QWidget* parent, const char* name)
    : curveViewer(parent, name)
{
    reset();
}

void gradientOpacityViewer::reset()
{
    setPoints(curverules::defaultGradientCurve());
}

bool gradientOpacityViewer::setFunction(vtkPiecewiseFunction* function, float maxValue)
{
    const auto curve = curverules::gradientCurveFromFunction(function, maxValue);
    if (!curve)
        return false;
    setPoints(*curve);
    // Unlike reset, a loaded function counts as a change the owner must take.
    setModified();
    return true;
}

void gradientOpacityViewer::fillFunction(vtkPiecewiseFunction* function, float maxValue) const
{
    curverules::fillGradientFunction(points(), function, maxValue);
}
