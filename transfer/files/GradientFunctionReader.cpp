#include "transfer/files/GradientFunctionReader.h"

#include "core/text/TextFile.h"
#include "transfer/files/PointLines.h"

namespace textfile = velmora::textfile;

GradientFunctionReader::GradientFunctionReader(const QString& fileName)
    : fileName_(fileName), function_(vtkSmartPointer<vtkPiecewiseFunction>::New())
{ }

bool GradientFunctionReader::read()
{
    return textfile::readFile(fileName_, [this](QIODevice& input) { return read(input); });
}

bool GradientFunctionReader::read(QIODevice& input)
{
    return textfile::readRecords(input, [this](const QByteArray& line) {
        const auto point = velmora::pointlines::parse(line);
        if (point)
            function_->AddPoint(point->position, point->value);
        return point.has_value();
    });
}
