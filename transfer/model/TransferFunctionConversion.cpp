#include "transfer/model/TransferFunctionConversion.h"

#include <cmath>
#include <map>
#include <vector>

namespace {

// A scale that is not a positive finite number would turn every position into
// infinity or NaN; such a volume is drawn on the 8-bit axis instead.
double usableScale(double scalarScale)
{
    return std::isfinite(scalarScale) && scalarScale > 0.0 ? scalarScale : 1.0;
}

double flankWidth(const TransferFunction& element, int angle)
{
    return flankAxisLength * element.opacity * std::tan(angle * velmora::kDegreesToRadians);
}

struct Rgb {
    double r, g, b;
};

Rgb channels(const QColor& color)
{
    return {color.red() * colorChannelFactor, color.green() * colorChannelFactor,
            color.blue() * colorChannelFactor};
}

// Everything the colour conversion needs of one element.
struct Element {
    TrapezoidCorners x;
    Rgb color;
    double opacity;
};

// The opacity of trapezoid j at position x when x lies on j (its flanks open,
// its flat top closed); false when x is outside j.
bool weightAt(const Element& j, double x, double& weight)
{
    if (j.x.leftFoot < x && x < j.x.topStart) {
        weight = j.opacity * (x - j.x.leftFoot) / (j.x.topStart - j.x.leftFoot);
        return true;
    }
    if (j.x.topStart <= x && x <= j.x.topEnd) {
        weight = j.opacity;
        return true;
    }
    if (j.x.topEnd < x && x < j.x.rightFoot) {
        weight = j.opacity * (j.x.rightFoot - x) / (j.x.rightFoot - j.x.topEnd);
        return true;
    }
    return false;
}

// The opacity-weighted mean of two colours. Where both weights are 0 nothing
// is visible and the mean is undefined; the corner then keeps its own colour.
Rgb blend(const Rgb& own, double ownWeight, const Rgb& other, double otherWeight)
{
    const double total = ownWeight + otherWeight;
    if (total <= 0.0)
        return own;
    return {(ownWeight * own.r + otherWeight * other.r) / total,
            (ownWeight * own.g + otherWeight * other.g) / total,
            (ownWeight * own.b + otherWeight * other.b) / total};
}

// The colour points by position. A point added where one already stands
// replaces it, as in vtkColorTransferFunction; collecting them here first
// hands each position to VTK once, whose every insertion sorts all points.
using ColorPoints = std::map<double, Rgb>;

void addColor(ColorPoints& points, double x, const Rgb& c)
{
    if (std::isnan(x))
        return; // no position: it would break the map's ordering
    points.insert_or_assign(x, c);
}

void blendTopCorner(ColorPoints& points, const Element& i, const Element& j, double x)
{
    double weight = 0.0;
    if (weightAt(j, x, weight))
        addColor(points, x, blend(i.color, i.opacity, j.color, weight));
}

void addOverlapColors(ColorPoints& points, const Element& i, const Element& j)
{
    if (j.x.leftFoot < i.x.leftFoot && j.x.rightFoot > i.x.leftFoot)
        addColor(points, i.x.leftFoot, j.color);
    if (j.x.leftFoot < i.x.rightFoot && j.x.rightFoot > i.x.rightFoot)
        addColor(points, i.x.rightFoot, j.color);
    blendTopCorner(points, i, j, i.x.topStart);
    blendTopCorner(points, i, j, i.x.topEnd);
}

} // namespace

TrapezoidCorners trapezoidCorners(const TransferFunction& element, double scalarScale)
{
    const double s = usableScale(scalarScale);
    const double b = element.begin;
    const double e = b + element.width;
    return {(b - flankWidth(element, element.slopeLeft)) / s, b / s, e / s,
            (e + flankWidth(element, element.slopeRight)) / s};
}

vtkSmartPointer<vtkPiecewiseFunction> buildOpacityFunction(const TransferFunctionList& list,
                                                           double scalarScale)
{
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    if (list.isEmpty()) {
        function->AddSegment(1.0, 1.0, 256.0 / usableScale(scalarScale), 1.0);
        return function;
    }
    for (const TransferFunction& element : list) {
        const TrapezoidCorners x = trapezoidCorners(element, scalarScale);
        const double o = element.opacity;
        // A vertical flank still rises over one sample value.
        if (element.slopeLeft != 0)
            function->AddSegment(x.leftFoot, 0.0, x.topStart, o);
        else
            function->AddSegment(x.topStart - 1.0, 0.0, x.topStart, 0.0);
        function->AddSegment(x.topStart, o, x.topEnd, o);
        if (element.slopeRight != 0)
            function->AddSegment(x.topEnd, o, x.rightFoot, 0.0);
        else
            function->AddSegment(x.topEnd, o, x.topEnd + 1.0, 0.0);
    }
    return function;
}

vtkSmartPointer<vtkColorTransferFunction>
buildColorTransferFunction(const TransferFunctionList& list, double scalarScale)
{
    auto function = vtkSmartPointer<vtkColorTransferFunction>::New();
    ColorPoints points;
    if (list.isEmpty())
        addColor(points, 0.0, channels(QColor(255, 255, 255)));
    std::vector<Element> elements;
    elements.reserve(static_cast<size_t>(list.count()));
    for (const TransferFunction& element : list)
        elements.push_back(
            {trapezoidCorners(element, scalarScale), channels(element.color), element.opacity});

    const Rgb black {0.0, 0.0, 0.0};
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        // Where corners coincide (a vertical flank) the later point wins.
        addColor(points, e.x.leftFoot, black);
        addColor(points, e.x.rightFoot, black);
        addColor(points, e.x.topStart, e.color);
        addColor(points, e.x.topEnd, e.color);
        for (size_t j = 0; j < elements.size(); ++j)
            if (j != i)
                addOverlapColors(points, e, elements[j]);
    }
    for (const auto& [x, c] : points)
        function->AddRGBPoint(x, c.r, c.g, c.b);
    return function;
}
