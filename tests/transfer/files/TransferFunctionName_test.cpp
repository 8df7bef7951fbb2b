// What a transfer function name must be for its file to give it back, and
// the extension rule of the save dialogs.
#include "core/text/TextFile.h"
#include "tests/transfer/TransferTestSupport.h"
#include "transfer/files/TransferFunctionName.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/files/TransferFunctionWriter.h"

#include <gtest/gtest.h>

#include <climits>

using velmora::test::readBytes;
using velmora::test::trapezoid;
using velmora::tffname::checkName;
using velmora::tffname::loadsBack;
using velmora::tffname::maxNameLength;
using velmora::tffname::NameFault;

namespace {

// An element whose every number takes the longest form the file can hold.
TransferFunction longestNumbers(const QString& name)
{
    return trapezoid(QColor(255, 255, 255), 1.23456789e-05f, 1.23456789e+30f, 0.000123456789f,
                     INT_MAX, INT_MAX, name);
}

} // namespace

TEST(TransferFunctionName, FaultsOfNames)
{
    struct Case {
        QString name;
        NameFault fault;
    };
    const Case cases[] = {
        {"bone", NameFault::None},
        {"", NameFault::None},
        {"soft - tissue", NameFault::None},
        {QString::fromUtf8("cr\u00e2ne \u00ff"), NameFault::None},
        {"a%b", NameFault::Separator},
        {"%", NameFault::Separator},
        {"two\nlines", NameFault::LineBreak},
        {"cr\r", NameFault::LineBreak},
        {QString::fromUtf8("\u0100"), NameFault::NotLatin1},
        {QString::fromUtf8("bone \u9aa8"), NameFault::NotLatin1},
        {QString(maxNameLength, QLatin1Char('n')), NameFault::None},
        {QString(maxNameLength + 1, QLatin1Char('n')), NameFault::TooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkName(c.name), c.fault) << c.name.toStdString();
}

// The length limit holds whatever the numbers: a name of the longest length
// taken comes back from a line whose numbers are as long as they get, and
// that line fills the reader's line exactly.
TEST(TransferFunctionName, LongestNameFitsBesideTheLongestNumbers)
{
    TransferFunctionList list;
    list.append(longestNumbers(QString(maxNameLength, QLatin1Char('n'))));
    const QByteArray text = TransferFunctionWriter::format(list);
    EXPECT_EQ(text.size() - text.indexOf('\n') - 1, velmora::textfile::maxLineLength);
    TransferFunctionReader reader(QString {});
    ASSERT_TRUE(readBytes(reader, text));
    EXPECT_EQ(reader.list()[0].name, list[0].name);
    EXPECT_TRUE(loadsBack(list[0]));

    EXPECT_FALSE(loadsBack(longestNumbers(QString(maxNameLength + 1, QLatin1Char('n')))));
}

// Saving judges the actual line: a long name beside short numbers passes,
// names with characters the file cannot hold never do.
TEST(TransferFunctionName, LoadsBackJudgesTheActualLine)
{
    const QString longName(230, QLatin1Char('x'));
    EXPECT_TRUE(loadsBack(trapezoid(QColor(1, 2, 3), 0.5f, 1, 2, 3, 4, longName)));
    EXPECT_FALSE(loadsBack(trapezoid(QColor(1, 2, 3), 0.5f, 97.2803f, 158.72f, 45, 45, longName)));
    EXPECT_FALSE(loadsBack(trapezoid(QColor(1, 2, 3), 0.5f, 1, 2, 3, 4, "50%")));
    EXPECT_FALSE(loadsBack(trapezoid(QColor(1, 2, 3), 0.5f, 1, 2, 3, 4, "a\nb")));
    EXPECT_FALSE(
        loadsBack(trapezoid(QColor(1, 2, 3), 0.5f, 1, 2, 3, 4, QString::fromUtf8("\u9aa8"))));
    EXPECT_FALSE(loadsBack(trapezoid(QColor(1, 2, 3), 0.5f, 1, -2, 3, 4, "negative width")));
}

TEST(TextFile, ExtensionIsAppendedUnlessPresentInAnyCase)
{
    using velmora::textfile::withExtension;
    EXPECT_EQ(withExtension("head", ".tff"), "head.tff");
    EXPECT_EQ(withExtension("head.tff", ".tff"), "head.tff");
    EXPECT_EQ(withExtension("head.TfF", ".tff"), "head.TfF");
    EXPECT_EQ(withExtension("head.tff.bak", ".tff"), "head.tff.bak.tff");
    EXPECT_EQ(withExtension("/data/x.GOF", ".gof"), "/data/x.GOF");
    EXPECT_EQ(withExtension("tff", ".tff"), "tff.tff");
}
