/*
 * Reads and writes decimal numbers by scanning the text by hand and then converting only the
 * scanned span with std::from_chars, which does not consult the locale. The scanners skipSpace,
 * skipDigits and scanNumber return positions, so leadingNumber and wholeNumber first fix the span
 * and then pass it to convert. convert strips the sign, refuses overflow beyond the float range
 * and maps underflow to zero. wholeInteger adds up digits itself in a wider integer, and
 * formatNumber writes with std::to_chars at 6 significant digits.
 */
#include "core/text/NumberText.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace velmora::numbertext {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

size_t skipSpace(std::string_view text, size_t pos)
{
    while (pos < text.size() && isSpace(text[pos]))
        ++pos;
    return pos;
}

size_t skipDigits(std::string_view text, size_t pos)
{
    while (pos < text.size() && isDigit(text[pos]))
        ++pos;
    return pos;
}

// Length of the longest decimal number starting at pos:
// [sign] (digits [. digits] | . digits) [(e|E) [sign] digits].
size_t scanNumber(std::string_view text, size_t pos)
{
    const size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    const size_t intEnd = skipDigits(text, pos);
    size_t end = intEnd;
    bool haveDigits = intEnd > pos;
    if (end < text.size() && text[end] == '.') {
        const size_t fracEnd = skipDigits(text, end + 1);
        haveDigits = haveDigits || fracEnd > end + 1;
        end = fracEnd;
    }
    // A lone sign or "." has no digit on either side of the point, so "-." scans as length 0 and
    // is no number.
    if (!haveDigits)
        return 0;
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t exp = end + 1;
        if (exp < text.size() && (text[exp] == '+' || text[exp] == '-'))
            ++exp;
        const size_t expEnd = skipDigits(text, exp);
        // An exponent marker without digits is not taken: "1.5e+" gives length 3, leaving "e+"
        // outside the number.
        if (expEnd > exp)
            end = expEnd;
    }
    return end - start;
}

// Converts a text already known to be a decimal number. Underflow reads as
// 0; overflow of the float range gives no value.
std::optional<double> convert(std::string_view number)
{
    bool negative = false;
    // The sign is taken off here and applied again after conversion because std::from_chars does
    // not accept a leading '+'.
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // An out-of-range result counts as underflow only when the exponent is negative: "1e-400"
        // reads as 0 while "1e400" gives no value.
        const size_t e = number.find_first_of("eE");
        const bool tiny =
            e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        if (!tiny)
            return std::nullopt;
        value = 0.0;
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    // A value that is finite as a double but beyond the float range is refused too, e.g. "1e39"
    // gives no value.
    if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
        return std::nullopt;
    return negative ? -value : value;
}

// True when the text at pos spells a C library word for a number that is
// not finite ("nan", "inf", "infinity", any letter case, after a sign).
bool isNonFiniteWord(std::string_view text, size_t pos)
{
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    auto startsWith = [&](const char* word) {
        for (size_t i = 0; word[i]; ++i)
            if (pos + i >= text.size() || (text[pos + i] | 0x20) != word[i])
                return false;
        return true;
    };
    return startsWith("nan") || startsWith("inf");
}

} // namespace

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::optional<int> wholeInteger(std::string_view text)
{
    size_t pos = skipSpace(text, 0);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    const size_t digitsEnd = skipDigits(text, pos);
    if (digitsEnd == pos || skipSpace(text, digitsEnd) != text.size())
        return std::nullopt;
    long long value = 0;
    for (size_t i = pos; i < digitsEnd; ++i) {
        value = value * 10 + (text[i] - '0');
        // The limit is INT_MAX + 1 so that "-2147483648" survives the loop, and the final check
        // refuses "2147483648" once the sign is applied. Stopping early also keeps a long run of
        // digits from overflowing the long long.
        if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return std::nullopt;
    return static_cast<int>(value);
}

int integerOrZero(std::string_view text)
{
    return wholeInteger(text).value_or(0);
}

std::optional<double> leadingNumber(std::string_view text)
{
    const size_t pos = skipSpace(text, 0);
    const size_t length = scanNumber(text, pos);
    if (length == 0)
        return isNonFiniteWord(text, pos) ? std::nullopt : std::optional<double>(0.0);
    return convert(text.substr(pos, length));
}

std::optional<double> wholeNumber(std::string_view text)
{
    const size_t pos = skipSpace(text, 0);
    const size_t length = scanNumber(text, pos);
    // White space may follow the number and nothing else: " 2.5 \n" gives 2.5, while "2.5x" gives
    // no value.
    if (length == 0 || skipSpace(text, pos + length) != text.size())
        return std::nullopt;
    return convert(text.substr(pos, length));
}

QByteArray formatNumber(double value)
{
    char buffer[64];
    // The general format at precision 6 needs only a few characters for sign, digits, point and
    // exponent, so 64 bytes cannot run short and result.ptr marks the end.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return QByteArray(buffer, static_cast<int>(result.ptr - buffer));
}

} // namespace velmora::numbertext
