/*
 * Table-driven checks of three text parsers. wholeInteger must read the whole text as an int,
 * leadingNumber reads a number at the start of the text, and wholeNumber must read the whole text
 * as a double. Each case pairs an input with an optional expected value; an empty optional means
 * the text is refused. Inputs are printed in quotes on failure so that whitespace shows.
 */
#include "core/text/NumberText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace velmora::numbertext;

TEST(NumberText, WholeIntegers)
{
    struct Case {
        std::string text;
        std::optional<int> expected;
    };
    // Both ends of the int range are exact: 2147483647 passes and one more is refused. Writing
    // -2147483647 - 1 gives the lowest int without a literal that would overflow. Whitespace
    // around the number is allowed, but an inner space, a fraction or an embedded NUL byte refuses
    // the whole text.
    const Case cases[] = {
        {"42", 42},
        {" \t-7 \r\n", -7},
        {"+3", 3},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", {}},
        {"99999999999999999999", {}},
        {"", {}},
        {" ", {}},
        {"-", {}},
        {"3a", {}},
        {"1 2", {}},
        {"1.0", {}},
        {std::string("1\0", 2), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, LeadingNumbers)
{
    struct Case {
        std::string text;
        std::optional<double> expected;
    };
    // Reading stops at the first character that cannot continue a number, so "1e" and "1e+" read
    // as 1 and "  .5x" as 0.5, while text with no number reads 0. "1e-400" underflows to 0, but
    // 4e38 and 1e400 are refused while 3e38 is kept.
    const Case cases[] = {
        {"97.28", 97.28},
        {"  .5x", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2.5e-3abc", 0.0025},
        {"+4", 4.0},
        {"abc", 0.0},
        {"", 0.0},
        // words for values that are not finite are refused, not read as 0
        {"nan", {}},
        {" -inf", {}},
        {"Infinity", {}},
        {"NAN(1)", {}},
        {"in", 0.0},
        {"0x10", 0.0},
        {"1e-400", 0.0},
        {"3e38", 3e38},
        {"4e38", {}},
        {"1e400", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(leadingNumber(c.text), c.expected) << '"' << c.text << '"';
}

TEST(NumberText, WholeNumbers)
{
    struct Case {
        std::string text;
        std::optional<double> expected;
    };
    // Unlike leadingNumber, any trailing text refuses the whole input, so "1x" and "1e" give no
    // value here.
    const Case cases[] = {
        {"16", 16.0}, {" -0.5 \r\n", -0.5}, {"1.5e+07", 1.5e7}, {"5e-05", 5e-05}, {"", {}},
        {"1x", {}},   {"1e", {}},           {"nan", {}},        {".", {}},        {"1 2", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeNumber(c.text), c.expected) << '"' << c.text << '"';
}
