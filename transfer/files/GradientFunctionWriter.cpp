/*
 * Produces the .gof text, a node count and then one point line per node, and writes it to the
 * stored file name.
 */
#include "transfer/files/GradientFunctionWriter.h"

#include "core/text/TextFile.h"
#include "transfer/files/PointLines.h"

#include <vtkPiecewiseFunction.h>

GradientFunctionWriter::GradientFunctionWriter(const QString& fileName) : fileName_(fileName) { }

bool GradientFunctionWriter::write(vtkPiecewiseFunction* function) const
{
    // A null function or one without points skips the write and returns true, so any file already
    // there stays unchanged.
    if (!function || function->GetSize() == 0)
        return true;
    return velmora::textfile::writeFile(fileName_, format(function));
}

QByteArray GradientFunctionWriter::format(vtkPiecewiseFunction* function)
{
    // Unlike write(), format() calls GetSize without a check, so it needs a non-null function.
    return QByteArray::number(function->GetSize()) + '\n' + velmora::pointlines::format(function);
}
