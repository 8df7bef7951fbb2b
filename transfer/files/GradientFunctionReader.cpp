#include "transfer/files/GradientFunctionReader.h"

#include "core/text/TextFile.h"
#include "transfer/files/PointLines.h"

#include "transfer/model/CurveRules.h"

namespace textfile = velmora::textfile;

namespace {
constexpr int maxFilePoints = velmora::curverules::maxCurvePoints + 1;
} // namespace

GradientFunctionReader::GradientFunctionReader(const QString& fileName)
    : fileName_(fileName), function_(vtkSmartPointer<vtkPiecewiseFunction>::New())
{ }

bool GradientFunctionReader::read()
{
    return textfile::readFile(fileName_, [this](QIODevice& input) { return read(input); });
}

bool GradientFunctionReader::read(QIODevice& input)
{
    // A curve takes at most maxCurvePoints points, and every file ends with
    // the appended (M, 1): a longer file cannot be loaded, so it is refused
    // before its points are read. Values are opacity factors from 0 to 1.
    return textfile::readRecords(input, maxFilePoints, [this](const QByteArray& line) {
        const auto point = velmora::pointlines::parse(line);
        if (!point || !(point->value >= 0.0 && point->value <= 1.0))
            return false;
        function_->AddPoint(point->position, point->value);
        return true;
    });
}
