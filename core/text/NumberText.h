// Number reading and writing for the program's small text files.
//
// The files are exchanged between machines and must not depend on the user's
// locale, so nothing here goes through the C library's locale-aware
// conversions. Only plain decimal numbers are recognised: "nan", "inf" and
// hexadecimal forms never reach the rendering functions.
#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

namespace velmora::numbertext {

// True for the characters the C library counts as white space.
bool isSpace(char c);

// A decimal integer with optional sign and white space around it, nothing
// else; no value when the text is anything more or does not fit an int.
std::optional<int> wholeInteger(std::string_view text);

// wholeInteger, with 0 for text that is not an integer.
int integerOrZero(std::string_view text);

// The longest decimal number at the start of the text (after white space);
// 0 when there is none. No value when the number does not fit a 32-bit
// float, which would otherwise turn into infinity, or when the text starts
// with "nan" or "inf": read as 0 they would silently blank the picture.
std::optional<double> leadingNumber(std::string_view text);

// A decimal number with optional white space around it and nothing else; no
// value otherwise or when it does not fit a 32-bit float.
std::optional<double> wholeNumber(std::string_view text);

// The general format with 6 significant digits ("0.5", "97.28", "5e-05",
// "1.5e+07"), always with "." as the decimal point.
QByteArray formatNumber(double value);

// A view of a byte array's contents (embedded NUL bytes included).
inline std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()));
}

} // namespace velmora::numbertext
