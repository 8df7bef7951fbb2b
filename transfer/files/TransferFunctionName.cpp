/*
 * Decides whether a transfer function's name survives a save and reload. checkName rejects
 * characters the .tff format cannot hold and names past the fixed length limit. loadsBack formats
 * a one-element list with the writer and parses the resulting line with the reader.
 */
#include "transfer/files/TransferFunctionName.h"

#include "transfer/files/TransferFunctionReader.h"
#include "transfer/files/TransferFunctionWriter.h"

#include <QByteArray>

#include <optional>

namespace velmora::tffname {

namespace {

bool isLatin1(const QString& name)
{
    // Latin-1 covers code points up to 0xff; anything above that cannot be stored as one byte.
    for (const QChar c : name)
        if (c.unicode() > 0xff)
            return false;
    return true;
}

} // namespace

NameFault checkName(const QString& name)
{
    // The checks run in this order, so a name holding both '%' and a line break reports Separator.
    if (name.contains(QLatin1Char('%')))
        return NameFault::Separator;
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return NameFault::LineBreak;
    if (!isLatin1(name))
        return NameFault::NotLatin1;
    if (name.size() > maxNameLength)
        return NameFault::TooLong;
    return NameFault::None;
}

bool loadsBack(const TransferFunction& element)
{
    // Only the length may be judged by the actual line; the characters never fit.
    const NameFault fault = checkName(element.name);
    if (fault != NameFault::None && fault != NameFault::TooLong)
        return false;
    TransferFunctionList single;
    single.append(element);
    const QByteArray text = TransferFunctionWriter::format(single);
    // The writer's first line is the count; skipping past the first line feed leaves the element's
    // own record line.
    const QByteArray line = text.mid(text.indexOf('\n') + 1);
    if (line.size() > textfile::maxLineLength)
        return false;
    const std::optional<TransferFunction> read = TransferFunctionReader::parseLine(line);
    // The names are compared because a line can parse and still give back a different name.
    return read && read->name == element.name;
}

} // namespace velmora::tffname
