// Runs the built command-line programs for the tests of this folder.
#pragma once

#include "tests/support/TestFixtures.h"
#include "volume/PhantomVolume.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace velmora::test {

// A command line written as one string, split at its spaces.
inline QStringList split(const char* text)
{
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct ToolRun {
    int exitCode = -1; // -1: the program hung or crashed
    QString out;
    QByteArray outBytes; // standard output as it came, for binary output
    QString err;
};

// Runs the named program of the build's tools folder with the arguments, in
// workingDirectory when one is given (and in the given environment, else the
// test's own), and waits for it to end.
inline ToolRun
runTool(const char* program, const QStringList& arguments,
        const QString& workingDirectory = QString(),
        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(QStringLiteral(VELMORA_TOOLS_DIR "/") + QLatin1String(program), arguments);
    ToolRun run;
    if (!process.waitForFinished(120000))
        return run;
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.outBytes = process.readAllStandardOutput();
    run.out = QString::fromLocal8Bit(run.outBytes);
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Tests of a tool run on a small 8-bit phantom (32 x 24 x 20) in a scratch folder.
class PhantomToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.valid());
        PhantomVolume phantom(32, 24, 20, 8);
        QString error;
        volume = phantom.writeTo(scratch.path(QString()), &error);
        ASSERT_FALSE(volume.isEmpty()) << error.toStdString();
    }

    ScratchDir scratch;
    QString volume;
};

} // namespace velmora::test
