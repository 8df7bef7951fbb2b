// Small helpers shared by the tests.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <string>

#include <sys/mount.h>

namespace velmora::test {

// Lets queued Qt events (repaints, deferred deletes) run for a short while.
inline void processEvents(int milliseconds = 50)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (timer.elapsed() < milliseconds);
}

// Lets Qt events run until done() holds or the time is up; returns done().
template <typename Predicate>
bool waitUntil(Predicate done, int milliseconds = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Runs this test program again with one more environment variable and the
// given gtest arguments (for settings fixed when the application starts,
// such as QT_SCALE_FACTOR); *output gets what it printed. True when it ran
// to the end and every test it ran passed.
inline bool runAgainWith(const QString& variable, const QString& value,
                         const QStringList& arguments, QString* output)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(variable, value);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    const bool finished = child.waitForFinished(120000);
    *output = QString::fromLocal8Bit(child.readAll());
    return finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

// A scratch directory removed at the end of the test.
class ScratchDir {
public:
    QString path(const QString& name) const { return dir_.filePath(name); }
    bool valid() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

} // namespace velmora::test

namespace velmora::test {

// A tmpfs mounted on a fresh folder for the life of the object, for cases
// that need a full disk or a read-only file system (the tests run as root,
// to whom permission bits forbid nothing). Where mounting is not allowed,
// mounted() is false and reason() says why; the test then skips.
class ScratchMount {
public:
    // Options as for mount -o, such as "size=64k" or "ro".
    explicit ScratchMount(const char* options)
    {
        const QByteArray target = QFile::encodeName(dir_.path());
        if (::mount("tmpfs", target.constData(), "tmpfs", 0, options) == 0)
            mounted_ = true;
        else
            reason_ = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
    }
    ~ScratchMount()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // Makes a mounted file system read-only (after files were put on it).
    bool makeReadOnly()
    {
        const QByteArray target = QFile::encodeName(dir_.path());
        return ::mount("tmpfs", target.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

} // namespace velmora::test
