// Turns a transfer function list into the colour and scalar opacity functions
// the ray caster uses. Positions on the transfer function axis (0 to 256) are
// divided by the volume's scalar scale: 1 for 8-bit volumes, 256 / largest
// sample for 16-bit volumes.
#pragma once

#include "core/Units.h"
#include "transfer/model/TransferFunctionList.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include <vector>

// The axis length that stands for one unit of opacity along a flank.
constexpr double flankAxisLength = 45.0;
// 8-bit colour channels reach the rendering functions divided by 256.
constexpr double colorChannelFactor = 0.00390625;

// The four corner positions of a trapezoid in sample values.
struct TrapezoidCorners {
    double leftFoot; // x0
    double topStart; // x1
    double topEnd; // x2
    double rightFoot; // x3
};

TrapezoidCorners trapezoidCorners(const TransferFunction& element, double scalarScale);

// Opacity: each element clears what earlier elements left between its feet,
// so the later element decides the opacity wherever trapezoids overlap.
// An empty list gives opacity 1 from sample 1 to 256 / scalarScale.
vtkSmartPointer<vtkPiecewiseFunction> buildOpacityFunction(const TransferFunctionList& list,
                                                           double scalarScale);

// One point of the colour function: position and red, green, blue.
struct ColorFunctionPoint {
    double x, r, g, b;
};

// The colour function's points in increasing position (see below). Sorting
// and one sweep over the corners make this n log n in the list's length.
std::vector<ColorFunctionPoint> colorFunctionPoints(const TransferFunctionList& list,
                                                    double scalarScale);

// Colour: each element's colour on its flat top with black feet; corners that
// lie inside another trapezoid take the opacity-weighted blend of both colours.
// An empty list gives a single near-white point at 0.
vtkSmartPointer<vtkColorTransferFunction>
buildColorTransferFunction(const TransferFunctionList& list, double scalarScale);
