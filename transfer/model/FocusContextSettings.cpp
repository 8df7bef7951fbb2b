/*
 * Builds the flat context colour function from the chosen context colour.
 */
#include "transfer/model/FocusContextSettings.h"

#include "transfer/model/TransferFunctionConversion.h"

vtkSmartPointer<vtkColorTransferFunction> buildContextColorFunction(const QColor& color,
                                                                    double maxValue)
{
    auto function = vtkSmartPointer<vtkColorTransferFunction>::New();
    // A channel of 255 gives 255 * 0.00390625 = 0.99609375, so full white stays just below 1.
    const double r = color.red() * colorChannelFactor;
    const double g = color.green() * colorChannelFactor;
    const double b = color.blue() * colorChannelFactor;
    function->AddRGBPoint(0.0, r, g, b);
    function->AddRGBPoint(maxValue, r, g, b);
    return function;
}
