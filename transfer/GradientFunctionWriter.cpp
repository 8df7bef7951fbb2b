/*
 * Writes a piecewise function as a count line followed by one point line per node.
 */
#include "transfer/GradientFunctionWriter.h"

#include "transfer/PointLines.h"
#include "transfer/TextFile.h"

#include <vtkPiecewiseFunction.h>

GradientFunctionWriter::GradientFunctionWriter(const QString& fileName)
    : fileName_(fileName)
{
}

bool GradientFunctionWriter::write(vtkPiecewiseFunction* function) const
{
    // A null or empty function writes no file and still reports success, so any file already there
    // is left untouched.
    if (!function || function->GetSize() == 0)
        return true;
    const QByteArray text = QByteArray::number(function->GetSize()) + '\n'
                            + velmora::pointlines::format(function);
    return velmora::textfile::writeFile(fileName_, text);
}
