// The output rule's parts that no single writer shows: which kinds of input a
// writer may replace, and the scratch file a terminating signal removes.
#include "core/files/OutputFile.h"
#include "core/files/ProtectedInputs.h"
#include "core/files/TerminationSignals.h"

#include "tests/support/TestFixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using velmora::ProtectedInputs;
using velmora::test::ScratchDir;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QStringList scratchFilesIn(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral(".velmora-*")},
                                  QDir::Files | QDir::Hidden | QDir::System);
}

// Forgets the protected inputs when the test ends, passed or not.
struct ProtectedScene {
    ProtectedScene(const QString& volume, const QString& companion, const QString& session)
    {
        ProtectedInputs::set(velmora::VolumeInput, {volume});
        ProtectedInputs::set(velmora::CompanionInput, {companion});
        ProtectedInputs::set(velmora::SessionInput, {session});
    }
    ~ProtectedScene()
    {
        for (const velmora::InputKind kind :
             {velmora::VolumeInput, velmora::CompanionInput, velmora::SessionInput})
            ProtectedInputs::set(kind, {});
    }
};

// Each writer may replace inputs of its own kind only: an editor the
// companion it edits, Save Session the session it opened; images and the
// like none.
TEST(OutputRule, AWriterReplacesOnlyInputsOfItsKind)
{
    ScratchDir dir;
    const QString volume = dir.path("head.raw");
    const QString companion = dir.path("head.TFF");
    const QString session = dir.path("view.vsession");
    for (const QString& file : {volume, companion, session})
        put(file, "old");
    const ProtectedScene scene(volume, companion, session);

    const struct {
        unsigned replaceable;
        QString target;
        bool allowed;
    } cases[] = {
        {0, volume, false},
        {0, companion, false},
        {0, session, false},
        {velmora::CompanionInput, companion, true},
        {velmora::CompanionInput, volume, false},
        {velmora::CompanionInput, session, false},
        {velmora::SessionInput, session, true},
        {velmora::SessionInput, companion, false},
        {velmora::SessionInput, volume, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString() + " replaceable " + std::to_string(c.replaceable));
        const QString reason = OutputFile::problem(c.target, c.replaceable);
        EXPECT_EQ(reason.isEmpty(), c.allowed) << reason.toStdString();
        if (!c.allowed) {
            EXPECT_EQ(reason, QStringLiteral("that is the input file \"") + c.target + "\"");
        }
    }
    for (const QString& file : {volume, companion, session})
        EXPECT_EQ(bytesOf(file), "old");
    EXPECT_EQ(scratchFilesIn(dir.path(".")), QStringList());
}

// A terminating signal while a scratch file exists removes it, and the
// program still ends by that signal.
TEST(OutputRule, ASignalRemovesTheScratchFile)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        ScratchDir dir;
        const QString target = dir.path("view.tif");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            velmora::TerminationSignals::install();
            OutputFile output(target);
            QString reason;
            if (output.prepare(&reason) && QFile::exists(QFile::decodeName(output.scratchName())))
                std::raise(signal);
            ::_exit(3); // the scratch file was not made, or the signal did not end us
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(scratchFilesIn(dir.path(".")), QStringList());
        EXPECT_FALSE(QFile::exists(target));
    }
}

// While a film runs, the first signal only asks it to stop.
TEST(OutputRule, AStoppableJobGetsTheSignalAsARequest)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        velmora::TerminationSignals::install();
        {
            const velmora::TerminationSignals::StopInstead film;
            std::raise(SIGTERM);
            if (!velmora::TerminationSignals::stopRequested())
                ::_exit(4);
        }
        std::raise(SIGTERM); // after the film a signal ends the program again
        ::_exit(5);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
}

} // namespace
