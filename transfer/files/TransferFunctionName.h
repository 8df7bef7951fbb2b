// What a transfer function name must be for its .tff file to give it back.
//
// The file separates fields with "%", ends records with a line feed, is
// 8-bit Latin-1 text, and its reader takes lines of at most
// textfile::maxLineLength characters. A name that breaks any of these either
// fails the whole file or comes back changed, so the editor refuses it.
#pragma once

#include "core/text/TextFile.h"
#include "transfer/model/TransferFunction.h"

#include <QString>

namespace velmora::tffname {

enum class NameFault { None, Separator, LineBreak, NotLatin1, TooLong };

// The longest the rest of a line can be after the name: eight "%", three
// colour channels of up to 3 digits, three floats in the 6-digit general
// format (up to 11 characters, as in 1.23457e-05), two flank angles of up
// to 10 digits (the reader takes any non-negative int) and the line feed.
constexpr int longestLineTail = 8 + 3 * 3 + 3 * 11 + 2 * 10 + 1;

// A name of at most this many characters fits its line whatever the numbers.
constexpr int maxNameLength = textfile::maxLineLength - longestLineTail;

// Why the name cannot be stored; NameFault::None when it can.
NameFault checkName(const QString& name);

// True when the reader gives the element back from the line the writer
// makes of it: the name holds no character the file cannot, the line fits
// the reader's length and reads back. The length is judged on the actual
// numbers, so a longer name read from a file still passes while its line fits.
bool loadsBack(const TransferFunction& element);

} // namespace velmora::tffname
