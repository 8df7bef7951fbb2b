/*
 * Builds and writes a .fcf file. It holds a count line, one point line per node, a colour line of
 * three '%'-terminated channels, then the six coefficients one per line. The coefficients follow
 * the order in which FocusContextReader assigns them.
 */
#include "transfer/files/FocusContextWriter.h"

#include "core/text/NumberText.h"
#include "core/text/TextFile.h"
#include "transfer/files/PointLines.h"

#include <vtkPiecewiseFunction.h>

#include <initializer_list>

using velmora::numbertext::formatNumber;

FocusContextWriter::FocusContextWriter(const QString& fileName) : fileName_(fileName) { }

bool FocusContextWriter::write(vtkPiecewiseFunction* function,
                               const FocusContextSettings& settings) const
{
    // A null or empty function writes nothing and returns true.
    if (!function || function->GetSize() == 0)
        return true;
    return velmora::textfile::writeFile(fileName_, format(function, settings));
}

QByteArray FocusContextWriter::format(vtkPiecewiseFunction* function,
                                      const FocusContextSettings& settings)
{
    const QColor& c = settings.contextColor;
    QByteArray text =
        QByteArray::number(function->GetSize()) + '\n' + velmora::pointlines::format(function);
    // For example, colour (255, 128, 0) gives the line "255%128%0%".
    text += QByteArray::number(c.red()) + '%' + QByteArray::number(c.green()) + '%'
        + QByteArray::number(c.blue()) + "%\n";
    const FocusContextCoefficients& k = settings.coefficients;
    // This order must match the reader's targets array; swapping two entries would load each value
    // into the other coefficient.
    for (float value :
         {k.transferCoefficient, k.ksc, k.kss, k.kse, k.reductionOffset, k.reductionFactor})
        text += formatNumber(value) + '\n';
    return text;
}
