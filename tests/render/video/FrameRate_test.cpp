// Frame rates as the command line takes them: whole numbers, decimals (the
// NTSC ones as their exact fractions) and fractions, within 1 to 120.
#include "render/video/FrameRate.h"

#include <gtest/gtest.h>

using velmora::video::FrameRate;
using velmora::video::parseFrameRate;

namespace {

struct RateCase {
    const char* text;
    int numerator; // 0: refused
    int denominator;
    const char* shown;
};

// text is what is parsed, numerator and denominator are the expected exact fraction, and shown is
// what text() gives back. For example, "30000/1001" parses to 30000/1001 and shows as "29.97",
// while "50/2" reduces to 25/1.
const RateCase cases[] = {
    {"25", 25, 1, "25"},
    {"1", 1, 1, "1"},
    {"120", 120, 1, "120"},
    {"29.97", 30000, 1001, "29.97"},
    {"23.976", 24000, 1001, "23.976"},
    {"59.94", 60000, 1001, "59.94"},
    {"119.88", 120000, 1001, "119.88"},
    {"30000/1001", 30000, 1001, "29.97"},
    {"12.5", 25, 2, "12.5"},
    {"25.0", 25, 1, "25"},
    {"50/2", 25, 1, "25"},
    {"0", 0, 0, ""},
    {"0.5", 0, 0, ""},
    {"120.5", 0, 0, ""},
    {"121", 0, 0, ""},
    {"-25", 0, 0, ""},
    {"29.9701", 0, 0, ""},
    {"1/0", 0, 0, ""},
    {"/25", 0, 0, ""},
    {"25fps", 0, 0, ""},
    {"", 0, 0, ""},
};

} // namespace

TEST(FrameRate, TakesWholeDecimalAndFractionalRatesAndRefusesTheRest)
{
    for (const RateCase& c : cases) {
        QString reason;
        const std::optional<FrameRate> rate = parseFrameRate(QString::fromLatin1(c.text), &reason);
        if (c.numerator == 0) {
            EXPECT_FALSE(rate) << c.text;
            // A refusal's reason must quote the refused text, so "25fps" must give a reason
            // containing "25fps" in double quotes.
            EXPECT_TRUE(reason.contains(QString::fromLatin1("\"%1\"").arg(c.text))) << c.text;
            continue;
        }
        ASSERT_TRUE(rate) << c.text << ": " << reason.toStdString();
        EXPECT_EQ(rate->numerator, c.numerator) << c.text;
        EXPECT_EQ(rate->denominator, c.denominator) << c.text;
        // Equal rates show the same text whatever their input form, so "25.0" and "50/2" both show
        // "25".
        EXPECT_EQ(rate->text(), QString::fromLatin1(c.shown)) << c.text;
    }
}
