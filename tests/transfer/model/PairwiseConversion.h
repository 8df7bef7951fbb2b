// The conversion written the direct way, for comparison: the opacity through
// VTK's own AddSegment, the colour by testing every element's corners against
// every other element in list order. Quadratic, so only for small lists.
#pragma once

#include "transfer/model/TransferFunctionConversion.h"

#include <cmath>
#include <map>

namespace velmora::test::pairwise {

struct Rgb {
    double r, g, b;
};

struct Element {
    TrapezoidCorners x;
    Rgb color;
    double opacity;
};

// Gives the opacity of j's trapezoid at x: rising linearly on the left flank, full on the closed
// top and falling linearly on the right flank. Positions at or outside the feet return false. The
// flank tests are strict, so a flank whose foot equals its top corner never divides by zero.
// Example: leftFoot 55, topStart 100, opacity 1 and x 80 give weight 25 / 45.
inline bool weightAt(const Element& j, double x, double& weight)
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

// Opacity-weighted mean of two colours. When both weights are zero the mean would be 0/0, so the
// corner keeps its own colour instead of NaN.
inline Rgb blend(const Rgb& own, double ownWeight, const Rgb& other, double otherWeight)
{
    const double total = ownWeight + otherWeight;
    if (total <= 0.0)
        return own;
    return {(ownWeight * own.r + otherWeight * other.r) / total,
            (ownWeight * own.g + otherWeight * other.g) / total,
            (ownWeight * own.b + otherWeight * other.b) / total};
}

using Points = std::map<double, Rgb>;

// NaN positions are dropped. An existing point at the same x is overwritten, so the last call for
// a position decides its colour, and the result depends on list order.
inline void add(Points& points, double x, const Rgb& c)
{
    if (!std::isnan(x))
        points.insert_or_assign(x, c);
}

// A top corner of i takes the blend only where it lies on j; elsewhere it keeps whatever was
// written before.
inline void blendTopCorner(Points& points, const Element& i, const Element& j, double x)
{
    double weight = 0.0;
    if (weightAt(j, x, weight))
        add(points, x, blend(i.color, i.opacity, j.color, weight));
}

// (position, r, g, b) in increasing position.
inline Points colorPoints(const TransferFunctionList& list, double scalarScale)
{
    // Corners are computed once per element, in list order, with the channels already multiplied
    // by colorChannelFactor.
    std::vector<Element> elements;
    for (const TransferFunction& t : list)
        elements.push_back(
            {trapezoidCorners(t, scalarScale),
             {t.color.red() * colorChannelFactor, t.color.green() * colorChannelFactor,
              t.color.blue() * colorChannelFactor},
             t.opacity});
    Points points;
    // For each element its own corners go in first: black feet and its colour on the top. The
    // other elements may then overwrite them, each in list order, so the last element to touch a
    // position wins.
    for (size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        add(points, e.x.leftFoot, {0, 0, 0});
        add(points, e.x.rightFoot, {0, 0, 0});
        add(points, e.x.topStart, e.color);
        add(points, e.x.topEnd, e.color);
        for (size_t k = 0; k < elements.size(); ++k) {
            if (k == i)
                continue;
            const Element& j = elements[k];
            // A foot takes another element's colour only when it lies strictly inside that
            // element. A foot that coincides with another foot stays black.
            if (j.x.leftFoot < e.x.leftFoot && j.x.rightFoot > e.x.leftFoot)
                add(points, e.x.leftFoot, j.color);
            if (j.x.leftFoot < e.x.rightFoot && j.x.rightFoot > e.x.rightFoot)
                add(points, e.x.rightFoot, j.color);
            blendTopCorner(points, e, j, e.x.topStart);
            blendTopCorner(points, e, j, e.x.topEnd);
        }
    }
    return points;
}

// Relies on AddSegment dropping the nodes inside its range, so each later element replaces what
// earlier ones put over its span.
inline vtkSmartPointer<vtkPiecewiseFunction> opacityFunction(const TransferFunctionList& list,
                                                             double scalarScale)
{
    auto function = vtkSmartPointer<vtkPiecewiseFunction>::New();
    for (const TransferFunction& t : list) {
        const TrapezoidCorners x = trapezoidCorners(t, scalarScale);
        const double o = t.opacity;
        // A vertical flank becomes a zero-height segment one unit outside the top. The top segment
        // then replaces its inner node with the opacity, which gives a rise over one unit, e.g. 99
        // → 0, 100 → 0.6.
        if (t.slopeLeft != 0)
            function->AddSegment(x.leftFoot, 0.0, x.topStart, o);
        else
            function->AddSegment(x.topStart - 1.0, 0.0, x.topStart, 0.0);
        function->AddSegment(x.topStart, o, x.topEnd, o);
        if (t.slopeRight != 0)
            function->AddSegment(x.topEnd, o, x.rightFoot, 0.0);
        else
            function->AddSegment(x.topEnd, o, x.topEnd + 1.0, 0.0);
    }
    return function;
}

} // namespace velmora::test::pairwise
