/*
 * Serialises a transfer function list into the text a reader of .tff files expects and writes it
 * out through the shared text-file helper; format builds the bytes, and write only decides whether
 * to write them.
 */
#include "transfer/files/TransferFunctionWriter.h"

#include "core/text/NumberText.h"
#include "core/text/TextFile.h"

using velmora::numbertext::formatNumber;

TransferFunctionWriter::TransferFunctionWriter(const QString& fileName) : fileName_(fileName) { }

bool TransferFunctionWriter::write(const TransferFunctionList& list) const
{
    // Returns before writeFile, so an existing file is left untouched rather than emptied.
    if (list.isEmpty())
        return true;
    return velmora::textfile::writeFile(fileName_, format(list));
}

QByteArray TransferFunctionWriter::format(const TransferFunctionList& list)
{
    QByteArray text = QByteArray::number(list.count()) + '\n';
    for (const TransferFunction& f : list) {
        // One element, white, named Default, with slopes 0, starts "Default%255%255%255%" and ends
        // "%0%0"; the floats go through formatNumber.
        text += f.name.toLatin1() + '%' + QByteArray::number(f.color.red()) + '%'
            + QByteArray::number(f.color.green()) + '%' + QByteArray::number(f.color.blue()) + '%'
            + formatNumber(f.opacity) + '%' + formatNumber(f.begin) + '%' + formatNumber(f.width)
            + '%' + QByteArray::number(f.slopeLeft) + '%' + QByteArray::number(f.slopeRight) + '\n';
    }
    return text;
}
