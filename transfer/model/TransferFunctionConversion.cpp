#include "transfer/model/TransferFunctionConversion.h"

#include "transfer/model/LastCoveringElement.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace velmora;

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

// The colour points in the order they are added. A point added where one
// already stands replaces it, as in VTK's functions: after a stable sort by
// position the last of each position stands. Collecting them first hands
// each position to VTK once, whose every insertion sorts all points.
struct ColorWrite {
    double x;
    Rgb color;
};
using ColorPoints = std::vector<ColorWrite>;
// The opacity points by position; a segment clears a range of them.
using OpacityPoints = std::map<double, double>;

void addColor(ColorPoints& points, double x, const Rgb& c)
{
    if (std::isnan(x))
        return; // no position: it would break the ordering
    points.push_back({x, c});
}

std::vector<ColorFunctionPoint> lastColorAtEachPosition(ColorPoints& points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const ColorWrite& a, const ColorWrite& b) { return a.x < b.x; });
    std::vector<ColorFunctionPoint> result;
    for (size_t i = 0; i < points.size(); ++i)
        if (i + 1 == points.size() || points[i + 1].x != points[i].x)
            result.push_back(
                {points[i].x, points[i].color.r, points[i].color.g, points[i].color.b});
    return result;
}

// vtkPiecewiseFunction::AddSegment: every point from x1 to x2 goes, then the
// two ends are added.
void addSegment(OpacityPoints& points, double x1, double y1, double x2, double y2)
{
    if (x1 <= x2)
        points.erase(points.lower_bound(x1), points.upper_bound(x2));
    if (!std::isnan(x1))
        points.insert_or_assign(x1, y1);
    if (!std::isnan(x2))
        points.insert_or_assign(x2, y2);
}

// The four corners of an element in the order its own points are added:
// feet first, then the flat top, so that where corners coincide (a vertical
// flank) the flat top's colour stands.
enum Corner { LeftFoot, RightFoot, TopStart, TopEnd, cornerCount };

double cornerPosition(const Element& e, int corner)
{
    switch (corner) {
    case LeftFoot:
        return e.x.leftFoot;
    case RightFoot:
        return e.x.rightFoot;
    case TopStart:
        return e.x.topStart;
    default:
        return e.x.topEnd;
    }
}

bool isFoot(int corner)
{
    return corner == LeftFoot || corner == RightFoot;
}

// A foot takes the colour of another element that lies on both sides of it;
// a top corner blends with another element wherever that one is not zero
// (weightAt: open flanks, closed flat top).
void addRanges(std::vector<lastcovering::Range>& feet, std::vector<lastcovering::Range>& tops,
               const Element& e, int index)
{
    feet.push_back({e.x.leftFoot, e.x.rightFoot, false, false, index});
    tops.push_back({e.x.leftFoot, e.x.topStart, false, false, index});
    tops.push_back({e.x.topStart, e.x.topEnd, true, true, index});
    tops.push_back({e.x.topEnd, e.x.rightFoot, false, false, index});
}

// For every corner of every element (element i's corner c at 4 i + c), the
// last other element in list order that changes the corner's colour; -1 for none.
std::vector<int> lastOverlapping(const std::vector<Element>& elements)
{
    std::vector<lastcovering::Range> feet, tops;
    std::vector<lastcovering::Query> footQueries, topQueries;
    for (size_t i = 0; i < elements.size(); ++i) {
        const int index = static_cast<int>(i);
        addRanges(feet, tops, elements[i], index);
        for (int c = 0; c < cornerCount; ++c)
            (isFoot(c) ? footQueries : topQueries)
                .push_back({cornerPosition(elements[i], c), index});
    }
    const std::vector<int> footAnswers = lastcovering::lastOtherElement(feet, footQueries);
    const std::vector<int> topAnswers = lastcovering::lastOtherElement(tops, topQueries);
    std::vector<int> result(elements.size() * cornerCount);
    for (size_t i = 0; i < elements.size(); ++i) {
        result[i * cornerCount + LeftFoot] = footAnswers[2 * i];
        result[i * cornerCount + RightFoot] = footAnswers[2 * i + 1];
        result[i * cornerCount + TopStart] = topAnswers[2 * i];
        result[i * cornerCount + TopEnd] = topAnswers[2 * i + 1];
    }
    return result;
}

// The colour element j gives corner c of element i.
Rgb overlapColor(const Element& i, const Element& j, int corner)
{
    if (isFoot(corner))
        return j.color;
    double weight = 0.0;
    weightAt(j, cornerPosition(i, corner), weight);
    return blend(i.color, i.opacity, j.color, weight);
}

// Element i's points: its own corners, then each corner's replacement by the
// last overlapping element. Were every other element j tested in list order,
// corner by corner, the last write to a position would come from the highest
// j, and for one j from the last corner tested: replacements are applied in
// that order, so coinciding corners end as they would.
void addElementColors(ColorPoints& points, const std::vector<Element>& elements, size_t i,
                      const int* overlapping)
{
    const Element& e = elements[i];
    const Rgb black {0.0, 0.0, 0.0};
    for (int c = 0; c < cornerCount; ++c)
        addColor(points, cornerPosition(e, c), isFoot(c) ? black : e.color);
    int order[cornerCount] = {LeftFoot, RightFoot, TopStart, TopEnd};
    std::stable_sort(order, order + cornerCount,
                     [&](int a, int b) { return overlapping[a] < overlapping[b]; });
    for (int c : order)
        if (overlapping[c] >= 0)
            addColor(points, cornerPosition(e, c),
                     overlapColor(e, elements[static_cast<size_t>(overlapping[c])], c));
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
    OpacityPoints points;
    for (const TransferFunction& element : list) {
        const TrapezoidCorners x = trapezoidCorners(element, scalarScale);
        const double o = element.opacity;
        // A vertical flank still rises over one sample value.
        if (element.slopeLeft != 0)
            addSegment(points, x.leftFoot, 0.0, x.topStart, o);
        else
            addSegment(points, x.topStart - 1.0, 0.0, x.topStart, 0.0);
        addSegment(points, x.topStart, o, x.topEnd, o);
        if (element.slopeRight != 0)
            addSegment(points, x.topEnd, o, x.rightFoot, 0.0);
        else
            addSegment(points, x.topEnd, o, x.topEnd + 1.0, 0.0);
    }
    // Handed over in one piece: VTK sorts once instead of at every point.
    std::vector<double> flat;
    flat.reserve(2 * points.size());
    for (const auto& [x, y] : points) {
        flat.push_back(x);
        flat.push_back(y);
    }
    function->FillFromDataPointer(static_cast<int>(points.size()), flat.data());
    return function;
}

std::vector<ColorFunctionPoint> colorFunctionPoints(const TransferFunctionList& list,
                                                    double scalarScale)
{
    ColorPoints points;
    points.reserve(8 * static_cast<size_t>(list.count()) + 1);
    if (list.isEmpty())
        addColor(points, 0.0, channels(QColor(255, 255, 255)));
    std::vector<Element> elements;
    elements.reserve(static_cast<size_t>(list.count()));
    for (const TransferFunction& element : list)
        elements.push_back(
            {trapezoidCorners(element, scalarScale), channels(element.color), element.opacity});

    const std::vector<int> overlapping = lastOverlapping(elements);
    for (size_t i = 0; i < elements.size(); ++i)
        addElementColors(points, elements, i, &overlapping[i * cornerCount]);

    return lastColorAtEachPosition(points);
}

vtkSmartPointer<vtkColorTransferFunction>
buildColorTransferFunction(const TransferFunctionList& list, double scalarScale)
{
    auto function = vtkSmartPointer<vtkColorTransferFunction>::New();
    // The positions are distinct already: VTK need not look for a point to
    // replace. (It still sorts all points at each insertion, the one part
    // that grows faster than the list; the file's bound on the number of
    // transfer functions keeps it short.)
    function->AllowDuplicateScalarsOn();
    for (const ColorFunctionPoint& p : colorFunctionPoints(list, scalarScale))
        function->AddRGBPoint(p.x, p.r, p.g, p.b);
    function->AllowDuplicateScalarsOff();
    return function;
}
