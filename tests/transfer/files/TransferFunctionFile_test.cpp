/*
 * Tests the .tff list file, in which TransferFunctionWriter writes a count line and then one
 * '%'-separated line per element in the order name, red, green, blue, opacity, begin, width,
 * slopeLeft, slopeRight. TransferFunctionReader parses that text back into a list. Writer tests
 * compare exact bytes, either on disk or from the static format, which never touches a file.
 * Reader tests pass bytes through readBytes's QBuffer, so they need no file, and check the
 * accepted flag, the list count, failureReason and parseLine's field-by-field results. The round
 * trip closes the loop by formatting the read list again.
 */
#include "tests/support/TestFixtures.h"
#include "tests/transfer/TransferTestSupport.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/files/TransferFunctionWriter.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <cctype>
#include <cmath>

using namespace velmora::test;

namespace {

// Takes the name first, matching the field order of a line, then hands everything to trapezoid,
// whose name parameter comes last.
TransferFunction element(const QString& name, QColor color, float opacity, float begin, float width,
                         int left, int right)
{
    return trapezoid(color, opacity, begin, width, left, right, name);
}

// bone() and boneLine describe the same element, so a writer test can expect "1\n" + boneLine and
// a reader case can read that text back as one element.
TransferFunctionList bone()
{
    TransferFunctionList list;
    list.append(element("bone", QColor(255, 255, 255), 0.8f, 120, 40, 15, 30));
    return list;
}

const QByteArray boneLine = "bone%255%255%255%0.8%120%40%15%30\n";

} // namespace

TEST(TransferFunctionWriter, WritesTheDocumentedExampleExactly)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("bone.tff");
    EXPECT_TRUE(TransferFunctionWriter(path).write(bone()));
    EXPECT_EQ(fileBytes(path), "1\n" + boneLine);
}

TEST(TransferFunctionWriter, NumbersUseTheGeneralFormatWithSixDigits)
{
    struct Case {
        float value;
        QByteArray text;
    };
    const Case cases[] = {
        {0.5f, "0.5"},       {1.0f, "1"},         {97.28f, "97.28"},        {5e-05f, "5e-05"},
        {1.5e7f, "1.5e+07"}, {0.0001f, "0.0001"}, {123.456789f, "123.457"}, {0.0f, "0"}};
    for (const Case& c : cases) {
        TransferFunctionList list;
        list.append(element("n", Qt::black, c.value, 0, 0, 0, 0));
        // Black and the integer zeros fix every other field, so only the opacity text can differ
        // between cases.
        EXPECT_EQ(TransferFunctionWriter::format(list), "1\nn%0%0%0%" + c.text + "%0%0%0%0\n");
    }
}

// An empty list reports success without writing: the existing file keeps its bytes and a path with
// no file is not created.
TEST(TransferFunctionWriter, EmptyListLeavesAnExistingFileUntouched)
{
    velmora::test::ScratchDir dir;
    const QString path = dir.path("keep.tff");
    writeBytes(path, "previous contents");
    EXPECT_TRUE(TransferFunctionWriter(path).write({}));
    EXPECT_EQ(fileBytes(path), "previous contents");
    EXPECT_TRUE(TransferFunctionWriter(dir.path("none.tff")).write({}));
    EXPECT_FALSE(QFile::exists(dir.path("none.tff")));
}

TEST(TransferFunctionWriter, UnwritableFileIsReported)
{
    velmora::test::ScratchDir dir;
    // The folder "missing/dir" does not exist, so the open fails and write returns false.
    EXPECT_FALSE(TransferFunctionWriter(dir.path("missing/dir/x.tff")).write(bone()));
}

// Covers a name with a '-', an empty name, zero and nonzero slopes, and values that the writer
// prints in exponent form.
TEST(TransferFunctionFile, RoundTripKeepsNamesColoursSlopesAndSixDigits)
{
    TransferFunctionList list;
    list.append(element("x-ray", QColor(1, 2, 3), 0.123456789f, 97.28f, 40.5f, 0, 70));
    list.append(element("", QColor(255, 0, 128), 1.0f, 0.0f, 256.0f, 45, 0));
    // Values the writer puts in exponent notation, a negative exponent included.
    list.append(element("tiny", QColor(0, 0, 0), 5e-05f, 0.00001234f, 1.5e7f, 12, 13));
    velmora::test::ScratchDir dir;
    const QString path = dir.path("round.tff");
    ASSERT_TRUE(TransferFunctionWriter(path).write(list));

    TransferFunctionReader reader(path);
    ASSERT_TRUE(reader.read());
    const TransferFunctionList& back = reader.list();
    ASSERT_EQ(back.count(), list.count());
    for (int i = 0; i < list.count(); ++i) {
        EXPECT_EQ(back[i].name, list[i].name);
        EXPECT_EQ(back[i].color, list[i].color);
        EXPECT_EQ(back[i].slopeLeft, list[i].slopeLeft);
        EXPECT_EQ(back[i].slopeRight, list[i].slopeRight);
        // The tolerance is relative because six significant digits lose precision: 0.123456789 is
        // written as 0.123457, an error near 4e-7, which is within 0.123 * 1e-5. A value of 0 gets
        // a tolerance of 0 and must come back exactly.
        EXPECT_NEAR(back[i].opacity, list[i].opacity, std::fabs(list[i].opacity) * 1e-5);
        EXPECT_NEAR(back[i].begin, list[i].begin, std::fabs(list[i].begin) * 1e-5);
        EXPECT_NEAR(back[i].width, list[i].width, std::fabs(list[i].width) * 1e-5);
    }
    // Formatting the read list must give the same bytes as formatting the original, so the
    // six-digit text is stable once it has been read and written again.
    EXPECT_EQ(TransferFunctionWriter::format(back), TransferFunctionWriter::format(list));
}

TEST(TransferFunctionReader, MissingFileFails)
{
    velmora::test::ScratchDir dir;
    TransferFunctionReader reader(dir.path("absent.tff"));
    EXPECT_FALSE(reader.read());
}

// Each rule of the reader as one case: the file's bytes, whether the file is
// accepted, and how many elements the list holds afterwards.
struct ReaderCase {
    const char* what;
    QByteArray bytes;
    bool accepted;
    // Checked whether or not the file is accepted, so a refused file still shows how many elements
    // were kept before the faulty line.
    int count;
};

class TransferFunctionReaderRules : public ::testing::TestWithParam<ReaderCase> { };

TEST_P(TransferFunctionReaderRules, AcceptsOrRefusesTheFile)
{
    const ReaderCase& c = GetParam();
    // The path is empty because readBytes calls read on a QBuffer, not on a file.
    TransferFunctionReader reader {QString()};
    EXPECT_EQ(readBytes(reader, c.bytes), c.accepted) << c.what;
    EXPECT_EQ(reader.list().count(), c.count) << c.what;
}

const QByteArray line2 = "soft%10%20%30%0.2%40%10%5%5\n";

// The reader is strict about the ninth field: a letter there, or "5x", refuses the line, while a
// letter for green reads as 0. Line length is bounded as well. 250 'n' plus the 16 characters
// "%1%2%3%1%1%1%1%1" is 266 characters and is refused, while 237 + 16 + "\n" = 254 is accepted. A
// line of 10 or 8 fields is refused, and 1e39 is refused because it is above the largest float.
INSTANTIATE_TEST_SUITE_P(
    Table, TransferFunctionReaderRules,
    ::testing::Values(
        ReaderCase {"documented example", "1\n" + boneLine, true, 1},
        ReaderCase {"count 0 is an empty list", "0\n", true, 0},
        ReaderCase {"negative count", "-2\n" + boneLine, false, 0},
        ReaderCase {"count with white space around it", " 1 \t\n" + boneLine, true, 1},
        ReaderCase {"count followed by a letter", "3a\n" + boneLine, false, 0},
        ReaderCase {"empty file", "", false, 0},
        ReaderCase {"fewer lines than the count", "3\n" + boneLine + line2, false, 2},
        ReaderCase {"more lines than the count", "2\n" + boneLine + line2 + boneLine, true, 2},
        ReaderCase {"no line end on the last line", "1\nbone%255%255%255%0.8%120%40%15%30", true,
                    1},
        ReaderCase {"red 256", "1\nb%256%0%0%1%1%1%1%1\n", false, 0},
        ReaderCase {"blue 255 is the top", "1\nb%0%0%255%1%1%1%1%1\n", true, 1},
        ReaderCase {"negative red", "1\nb%-1%0%0%1%1%1%1%1\n", false, 0},
        ReaderCase {"negative opacity", "1\nb%0%0%0%-1%1%1%1%1\n", false, 0},
        ReaderCase {"negative begin", "1\nb%0%0%0%1%-5%1%1%1\n", false, 0},
        ReaderCase {"negative slope", "1\nb%0%0%0%1%1%1%-5%1\n", false, 0},
        ReaderCase {"negative last field", "1\nb%0%0%0%1%1%1%1%-1\n", false, 0},
        ReaderCase {"a ninth %", "1\nb%c%0%0%0%1%1%1%1%1\n", false, 0},
        ReaderCase {"a seventh % only", "1\nb%0%0%0%1%1%1%1\n", false, 0},
        ReaderCase {"second line bad, first kept", "2\n" + boneLine + "x%1%2\n", false, 1},
        ReaderCase {"letter for green reads as 0", "1\nb%1%g%3%1%1%1%1%1\n", true, 1},
        ReaderCase {"letter for the last field", "1\nb%1%2%3%1%1%1%1%x\n", false, 0},
        ReaderCase {"digits then a letter in the last field", "1\nb%1%2%3%1%1%1%1%5x\n", false, 0},
        ReaderCase {"carriage return and line feed", "1\r\nbone%255%255%255%0.8%120%40%15%30\r\n",
                    true, 1},
        ReaderCase {"negative exponent in the width", "1\nb%1%2%3%0.5%1%5e-05%1%1\n", true, 1},
        ReaderCase {"exponent sign in an integer field", "1\nb%1e-5%2%3%1%1%1%1%1\n", false, 0},
        ReaderCase {"a float too large for 32 bits", "1\nb%1%2%3%1e39%1%1%1%1\n", false, 0},
        ReaderCase {"a line longer than 254 characters",
                    "1\n" + QByteArray(250, 'n') + "%1%2%3%1%1%1%1%1\n", false, 0},
        // cut at 254 characters, the line would read as two valid records
        ReaderCase {"a long line that would split into two records",
                    "2\nb%1%2%3%1%1%1%1%1" + QByteArray(240, ' ') + "c%1%2%3%1%1%1%1%1\n", false,
                    0},
        ReaderCase {"a line of 254 characters with its line end",
                    "1\n" + QByteArray(237, 'n') + "%1%2%3%1%1%1%1%1\n", true, 1},
        ReaderCase {"nan opacity", "1\nb%1%2%3%nan%1%1%1%1\n", false, 0},
        ReaderCase {"NaN begin", "1\nb%1%2%3%1%NaN%1%1%1\n", false, 0},
        ReaderCase {"inf width", "1\nb%1%2%3%1%1%inf%1%1\n", false, 0},
        ReaderCase {"signed infinity opacity", "1\nb%1%2%3%+Infinity%1%1%1%1\n", false, 0}),
    [](const auto& info) { return caseName(info.param.what); });

// A file may hold up to the bound; one more is refused after the count line
// with a reason that names the bound, whatever follows.
TEST(TransferFunctionReader, RefusesMoreTransferFunctionsThanTheBound)
{
    // The message literal assumes the bound is 1000. A file holding exactly the bound is accepted
    // with an empty reason, and one more element is refused with nothing kept.
    const int most = TransferFunctionReader::maxTransferFunctions;
    auto fileOf = [](int count) {
        QByteArray text = QByteArray::number(count) + '\n';
        for (int i = 0; i < count; ++i)
            text += line2;
        return text;
    };
    TransferFunctionReader atTheBound {QString()};
    EXPECT_TRUE(readBytes(atTheBound, fileOf(most)));
    EXPECT_EQ(atTheBound.list().count(), most);
    EXPECT_TRUE(atTheBound.failureReason().isEmpty());

    TransferFunctionReader overTheBound {QString()};
    EXPECT_FALSE(readBytes(overTheBound, fileOf(most + 1)));
    EXPECT_EQ(overTheBound.list().count(), 0);
    EXPECT_EQ(overTheBound.failureReason(),
              QStringLiteral("The file holds 1001 transfer functions; at most 1000 are allowed."));

    TransferFunctionReader declaredOnly {QString()};
    // Only one line follows a count of 200000, yet the reason names the count, so the reader
    // checks the count before it reads any lines.
    EXPECT_FALSE(readBytes(declaredOnly, "200000\n" + line2));
    EXPECT_TRUE(declaredOnly.failureReason().contains(QStringLiteral("200000")));

    TransferFunctionReader otherFault {QString()};
    EXPECT_FALSE(readBytes(otherFault, "1\nb%256%0%0%1%1%1%1%1\n"));
    // A refusal for any cause other than the bound leaves failureReason empty.
    EXPECT_TRUE(otherFault.failureReason().isEmpty());
}

TEST(TransferFunctionReader, FieldsConvertAsDocumented)
{
    struct Case {
        QByteArray line;
        TransferFunction expected;
    };
    // Other fields read their leading number: "12abc" gives 12, ".5" gives 0.5, and "x", "s",
    // "e-5" and "n" give 0. 1e-50 underflows a float and reads as 0. Spaces and "\r" around the
    // last field are accepted. In "na%me%..." every field shifts by one because the name stops at
    // the first '%', so "me" becomes a red of 0 and 3 lands in opacity.
    const Case cases[] = {
        {"x-ray%1%2%3%0.5%97.28%40%15%30\n",
         element("x-ray", QColor(1, 2, 3), 0.5f, 97.28f, 40, 15, 30)},
        {"%0%g%0%1%1%1%1%1\n", element("", QColor(0, 0, 0), 1, 1, 1, 1, 1)},
        {"t%1%2%3%12abc%.5%x%s%7\n", element("t", QColor(1, 2, 3), 12, 0.5f, 0, 0, 7)},
        {"t%1%2%3%0.5%1%5e-05%1% 9 \r\n", element("t", QColor(1, 2, 3), 0.5f, 1, 5e-05f, 1, 9)},
        {"t%1%2%3%e-5%1e-50%n%1%1\n", element("t", QColor(1, 2, 3), 0, 0, 0, 1, 1)},
        {"na%me%1%2%3%1%1%1%1\n", element("na", QColor(0, 1, 2), 3, 1, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        // parseLine is static and parses one line into an optional element; these cases all expect
        // a value.
        const std::optional<TransferFunction> f = TransferFunctionReader::parseLine(c.line);
        ASSERT_TRUE(f.has_value()) << c.line.constData();
        EXPECT_EQ(*f, c.expected) << c.line.constData();
    }
}

TEST(TransferFunctionReader, LatinOneNamesReadBack)
{
    TransferFunctionList list;
    // The literal is split in two because a hex escape would otherwise take the following 'c' as
    // one more hex digit.
    list.append(element(QString::fromLatin1("kn\xf6"
                                            "chel"),
                        Qt::white, 1, 1, 1, 1, 1));
    const QByteArray bytes = TransferFunctionWriter::format(list);
    // The writer emits the name's non-ASCII Latin-1 byte unchanged, and reading it back must give
    // an equal QString.
    EXPECT_TRUE(bytes.contains("kn\xf6"
                               "chel"));
    TransferFunctionReader reader {QString()};
    ASSERT_TRUE(readBytes(reader, bytes));
    EXPECT_EQ(reader.list()[0].name, list[0].name);
}
