/*
 * Converts between piecewise function nodes and "position%value%" lines. parse checks the
 * separator count before it splits, and format emits one line per node in the function's node
 * order.
 */
#include "transfer/files/PointLines.h"

#include "core/text/NumberText.h"
#include "core/text/TextFile.h"

#include <vtkPiecewiseFunction.h>

namespace numbertext = velmora::numbertext;

namespace velmora::pointlines {

std::optional<Point> parse(const QByteArray& line)
{
    const std::string_view text = numbertext::view(line);
    // Exactly two '%' makes the trailing '%' required: "0.5%1%" passes, while "0.5%1" and
    // "0.5%1%x%" fail.
    if (textfile::countOf(text, '%') != 2)
        return std::nullopt;
    const std::vector<std::string_view> fields = textfile::splitFields(text, '%');
    const std::optional<double> position = numbertext::wholeNumber(fields[0]);
    const std::optional<double> value = numbertext::wholeNumber(fields[1]);
    if (!position || !value)
        return std::nullopt;
    return Point {*position, *value};
}

QByteArray format(vtkPiecewiseFunction* function)
{
    QByteArray text;
    // GetNodeValue fills position, value, midpoint and sharpness; only the first two are written,
    // so midpoint and sharpness are not saved.
    double node[4];
    for (int i = 0; i < function->GetSize(); ++i) {
        function->GetNodeValue(i, node);
        text += numbertext::formatNumber(node[0]) + '%' + numbertext::formatNumber(node[1]) + "%\n";
    }
    return text;
}

} // namespace velmora::pointlines
