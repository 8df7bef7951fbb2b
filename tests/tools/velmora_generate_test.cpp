// velmora-generate run as a program: the files it writes, the path it
// prints, its help and its one-line errors.
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/TransferFunctionReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using velmora::test::runTool;
using velmora::test::ScratchDir;
using velmora::test::ToolRun;

// Runs velmora-generate with the test's own environment and no working directory. Every test that
// expects a file passes --output-dir with a scratch path, so nothing is written to the test's
// current folder.
ToolRun generate(const QStringList& arguments)
{
    return runTool("velmora-generate", arguments);
}

// Each case pairs options with the file name and byte size they should give. The size is voxels
// times bytes per voxel: a 16-bit 16 x 16 x 16 volume is 2 * 4096 = 8192 bytes. In these cases
// 8-bit files end in .raw and 16-bit files in .dat, and a spacing other than the default is added
// to the name, as in 0.5-0.5-2.
TEST(VelmoraGenerate, WritesTheNamedFileAndPrintsItsPath)
{
    struct Case {
        QStringList arguments;
        const char* fileName;
        qint64 bytes;
    };
    const Case cases[] = {
        {{"--size", "16", "--bits", "8"}, "phantom_16x16x16.raw", 16 * 16 * 16},
        {{"--size", "16", "--bits", "16"}, "phantom_16x16x16.dat", 2 * 16 * 16 * 16},
        {{"--size-xyz", "8", "6", "4", "--bits", "16", "--spacing", "0.5", "0.5", "2"},
         "phantom_8x6x4_0.5-0.5-2.dat",
         2 * 8 * 6 * 4},
        {{"--size-xyz", "3", "1", "2"}, "phantom_3x1x2.raw", 6}, // 8-bit by default
    };
    for (const Case& c : cases) {
        // All cases share one test, so the trace tags each failure with the file name of its case.
        SCOPED_TRACE(c.fileName);
        // Each case gets a fresh scratch folder, so a file left by an earlier case cannot pass
        // this case's size check.
        ScratchDir dir;
        const QString outputDir = dir.path("out");
        // The folder is made here because this test is not about folder creation;
        // CreatesAMissingOutputDirectory covers a folder that does not exist.
        ASSERT_TRUE(QDir().mkpath(outputDir));
        const ToolRun run = generate(c.arguments + QStringList {"--output-dir", outputDir});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QString expected = QDir(outputDir).filePath(c.fileName);
        // The program prints the full path of the written file, joined from the given folder the
        // same way QDir::filePath joins it; trimmed() drops the line end.
        EXPECT_EQ(run.out.trimmed(), expected);
        EXPECT_TRUE(run.err.isEmpty());
        // The size check also catches a file that was never written, since its size is not the
        // expected count.
        EXPECT_EQ(QFileInfo(expected).size(), c.bytes);
    }
}

TEST(VelmoraGenerate, CreatesAMissingOutputDirectory)
{
    ScratchDir dir;
    // Two levels that do not exist yet, so the program has to create the intermediate folder as
    // well as the last one.
    const QString outputDir = dir.path("new/nested");
    const ToolRun run = generate({"--size", "8", "--bits", "8", "--output-dir", outputDir});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Following the naming rule of the first test, 8 x 8 x 8 at 8 bits gives phantom_8x8x8.raw.
    EXPECT_TRUE(QFileInfo::exists(QDir(outputDir).filePath("phantom_8x8x8.raw")));
}

// The sample's companions are files the program reads: skin faint, bone
// nearly opaque, and a gradient curve.
TEST(VelmoraGenerate, CompanionsAreReadableTransferFunctionsAndGradientCurve)
{
    ScratchDir dir;
    // dir.path("") is the scratch folder itself. The companions are expected there as phantom.TFF
    // and phantom.GOF, next to the volume.
    const ToolRun run = generate({"--size", "8", "--companions", "--output-dir", dir.path("")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The companions are read back with the application's own readers, so they must be in a format
    // those readers parse, not merely exist.
    TransferFunctionReader functions(dir.path("phantom.TFF"));
    ASSERT_TRUE(functions.read());
    // Exactly two functions, in the order skin then bone; the opacity checks below depend on that
    // order.
    ASSERT_EQ(functions.list().count(), 2);
    EXPECT_EQ(functions.list().at(0).name, "skin");
    EXPECT_EQ(functions.list().at(1).name, "bone");
    EXPECT_LT(functions.list().at(0).opacity, 0.2f);
    EXPECT_GT(functions.list().at(1).opacity, 0.8f);
    GradientFunctionReader gradient(dir.path("phantom.GOF"));
    ASSERT_TRUE(gradient.read());
    // GetSize of the gradient's piecewise function counts its points, so the curve must have
    // exactly three.
    EXPECT_EQ(gradient.function()->GetSize(), 3);

    // Without the option no companion is written.
    ScratchDir plain;
    // Only the absence of the .TFF file is checked for the run without --companions.
    ASSERT_EQ(generate({"--size", "8", "--output-dir", plain.path("")}).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(plain.path("phantom.TFF")));
}

TEST(VelmoraGenerate, HelpDocumentsEveryOption)
{
    // Help is a successful run and is written to standard output, which the checks below read.
    const ToolRun run = generate({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // "--size " keeps its trailing space, so help that names only --size-xyz does not also pass
    // for --size.
    for (const char* option :
         {"--size ", "--size-xyz", "--bits", "--spacing", "--output-dir", "--companions"})
        EXPECT_TRUE(run.out.contains(option)) << option;
}

TEST(VelmoraGenerate, BadArgumentsPrintOneLineAndWriteNothing)
{
    struct Case {
        QStringList arguments;
        const char* messagePart;
    };
    // Each case holds bad arguments and a fragment its message must contain. 4096 per side must be
    // refused as too large, --size together with --size-xyz as a conflict, and a bare word is
    // reported as an unknown option.
    const Case cases[] = {
        {{"--bits", "12"}, "8 or 16"},
        {{"--size", "0"}, "at least 1"},
        {{"--size", "abc"}, "not an integer"},
        {{"--size"}, "needs a value"},
        {{"--size-xyz", "4", "4"}, "needs a value"},
        {{"--spacing", "1", "x", "1"}, "not a number"},
        {{"--spacing", "0", "1", "1"}, "spacing"},
        {{"--size", "4096"}, "too large"},
        {{"--size", "8", "--size-xyz", "1", "2", "3"}, "either"},
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"stray"}, "unknown option 'stray'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        ScratchDir dir;
        // --output-dir is appended after the bad arguments. For {"--size"} the next word is
        // therefore --output-dir, and the expected "needs a value" means a word that starts with
        // -- is not taken as the value.
        const ToolRun run = generate(c.arguments + QStringList {"--output-dir", dir.path("")});
        EXPECT_NE(run.exitCode, 0);
        // runTool leaves -1 when the program hung or crashed; the check above would accept that
        // too, so this one separates a clean refusal from a crash.
        EXPECT_NE(run.exitCode, -1) << "crashed or hung";
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.startsWith("velmora-generate: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.messagePart)) << run.err.toStdString();
        // Exactly one newline, so the message is a single line ending in a line break.
        EXPECT_EQ(run.err.count('\n'), 1);
        // The output folder must still hold no files, so the arguments are checked before anything
        // is written.
        EXPECT_TRUE(QDir(dir.path("")).entryList(QDir::Files).isEmpty());
    }
}

TEST(VelmoraGenerate, UnwritableOutputDirectoryFailsWithAMessage)
{
    ScratchDir dir;
    // Creates an empty regular file named "file"; the output path below runs through it.
    QFile blocker(dir.path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path below a regular file can be neither created nor written.
    const ToolRun run = generate({"--size", "4", "--output-dir", dir.path("file/sub")});
    // This failure must give exactly 1, while the bad-argument cases above only require a nonzero
    // code.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.startsWith("velmora-generate: ")) << run.err.toStdString();
}

// A write that fails (the file size limit reached) or must not happen (the
// name links to a device) leaves what was there as it was, removes its
// scratch file and says why.
TEST(VelmoraGenerate, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    struct Case {
        const char* name;
        bool fullDevice; // the name links to /dev/full (refused); else the file size limit is 1
                         // block
        const char* reason;
    };
    const Case cases[] = {
        {"a link to a device", true, "that is a device"},
        {"a file size limit", false, "File too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        // The name the program gives a 32 x 32 x 32 8-bit volume, following the naming rule of the
        // first test.
        const QString volume = dir.path("phantom_32x32x32.raw");
        if (c.fullDevice) {
            // The target name is a symbolic link to a device; the program must refuse to write
            // through it.
            ASSERT_TRUE(QFile::link("/dev/full", volume));
        } else {
            // Old content with known bytes that must survive the failed write; the file closes at
            // the end of this block, before the program runs.
            QFile old(volume);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("the old volume");
        }
        QProcess process;
        // An ignored SIGXFSZ stays ignored through exec: the write fails with EFBIG.
        const QString limit = c.fullDevice ? QString() : QStringLiteral("ulimit -f 1; ");
        // Inside sh -c, $0 is the program path and $@ its options; exec replaces the shell, so the
        // exit code and messages checked below come from velmora-generate itself, running under
        // the trap and the limit.
        process.start("sh",
                      {"-c", "trap '' XFSZ; " + limit + "exec \"$0\" \"$@\"",
                       VELMORA_TOOLS_DIR "/velmora-generate", "--size", "32", "--output-dir",
                       dir.path("")});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        // The message begins with the full path of the target, so it names the file that could not
        // be written.
        EXPECT_TRUE(err.startsWith("velmora-generate: cannot write " + volume))
            << err.toStdString();
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
        // Only the size-limit case has an old regular file; for the device link there is nothing
        // to compare.
        if (!c.fullDevice) {
            QFile old(volume);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "the old volume");
        }
        // Hidden .velmora-* names are the program's scratch files, which must be removed after the
        // failure; QDir::Hidden is needed to list them at all.
        EXPECT_TRUE(
            QDir(dir.path("")).entryList({".velmora-*"}, QDir::Files | QDir::Hidden).isEmpty());
    }
}

} // namespace
