/*
 * Loads a count line followed by that many "position%value%" point lines into a piecewise function
 * owned by the reader. The file overload opens the file and passes the device to the stream
 * overload, which does the parsing.
 */
#include "transfer/GradientFunctionReader.h"

#include "transfer/PointLines.h"
#include "transfer/TextFile.h"

#include <QFile>

namespace textfile = velmora::textfile;

GradientFunctionReader::GradientFunctionReader(const QString& fileName)
    : fileName_(fileName)
    , function_(vtkSmartPointer<vtkPiecewiseFunction>::New())
{
}

bool GradientFunctionReader::read()
{
    QFile file(fileName_);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return read(file);
}

bool GradientFunctionReader::read(QIODevice& input)
{
    // Without a readable count nothing is read, and function_ keeps whatever points it already
    // held.
    const std::optional<int> count = textfile::readCount(input);
    if (!count)
        return false;
    const QList<QByteArray> lines = textfile::readLines(input, *count);
    for (int i = 0; i < *count; ++i) {
        // A line missing at the end of the file counts as an empty line.
        const auto point = velmora::pointlines::parse(i < lines.size() ? lines.at(i) : QByteArray());
        // A bad point line ends the read with false, but the points added before it stay in
        // function_.
        if (!point)
            return false;
        function_->AddPoint(point->position, point->value);
    }
    return true;
}
