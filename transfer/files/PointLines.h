// The "position%value%" point lines shared by the gradient opacity (.gof) and
// Focus+Context (.fcf) files.
#pragma once

#include <QByteArray>

#include <optional>

class vtkPiecewiseFunction;

namespace velmora::pointlines {

struct Point {
    double position;
    double value;
};

// A line with exactly two "%" whose first two fields are each a complete
// decimal number; no value otherwise.
std::optional<Point> parse(const QByteArray& line);

// Every point of the function in increasing position, one line each.
QByteArray format(vtkPiecewiseFunction* function);

} // namespace velmora::pointlines
