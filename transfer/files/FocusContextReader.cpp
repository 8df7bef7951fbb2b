#include "transfer/files/FocusContextReader.h"

#include "core/text/NumberText.h"
#include "core/text/TextFile.h"
#include "transfer/files/PointLines.h"
#include "transfer/model/CurveRules.h"

#include <algorithm>

namespace numbertext = velmora::numbertext;
namespace textfile = velmora::textfile;

namespace {

// The colour line and the six coefficient lines follow the points.
constexpr int linesAfterPoints = 7;

// Channels outside 0-255 cannot be shown or saved back as they are; they are
// taken at the nearest end of the range.
int clampedChannel(std::string_view field)
{
    return std::clamp(numbertext::integerOrZero(field), 0, 255);
}

} // namespace

FocusContextReader::FocusContextReader(const QString& fileName)
    : fileName_(fileName), function_(vtkSmartPointer<vtkPiecewiseFunction>::New())
{ }

bool FocusContextReader::read()
{
    return textfile::readFile(fileName_, [this](QIODevice& input) { return read(input); });
}

bool FocusContextReader::read(QIODevice& input)
{
    const std::optional<int> count = textfile::readCount(input);
    // A negative count would put the colour line before the first line; a
    // curve holds at most maxCurvePoints, so a longer file is refused unread.
    if (!count || *count < 0 || *count > velmora::curverules::maxCurvePoints)
        return false;
    QList<QByteArray> lines;
    if (!textfile::readLines(input, *count + linesAfterPoints, &lines))
        return false;
    for (int i = 0; i < *count; ++i) {
        const auto point = velmora::pointlines::parse(lines.at(i));
        if (!point)
            return false;
        function_->AddPoint(point->position, point->value);
    }
    return readColor(lines.at(*count)) && readCoefficients(lines.mid(*count + 1));
}

bool FocusContextReader::readColor(const QByteArray& line)
{
    const std::string_view text = numbertext::view(line);
    if (textfile::countOf(text, '%') != 3)
        return false;
    const std::vector<std::string_view> fields = textfile::splitFields(text, '%');
    // Only the blue field decides; a malformed red or green reads as 0.
    const std::optional<int> blue = numbertext::wholeInteger(fields[2]);
    if (!blue)
        return false;
    settings_.contextColor =
        QColor(clampedChannel(fields[0]), clampedChannel(fields[1]), std::clamp(*blue, 0, 255));
    return true;
}

bool FocusContextReader::readCoefficients(const QList<QByteArray>& lines)
{
    float* const targets[] = {&settings_.coefficients.transferCoefficient,
                              &settings_.coefficients.ksc,
                              &settings_.coefficients.kss,
                              &settings_.coefficients.kse,
                              &settings_.coefficients.reductionOffset,
                              &settings_.coefficients.reductionFactor};
    int i = 0;
    for (float* target : targets) {
        const std::optional<double> value =
            numbertext::leadingNumber(numbertext::view(lines.at(i++)));
        if (!value)
            return false;
        *target = static_cast<float>(*value);
    }
    return true;
}

void FocusContextReader::get(vtkPiecewiseFunction* function, FocusContextSettings& settings) const
{
    double node[4];
    for (int i = 0; i < function_->GetSize(); ++i) {
        function_->GetNodeValue(i, node);
        function->AddPoint(node[0], node[1]);
    }
    settings = settings_;
}
