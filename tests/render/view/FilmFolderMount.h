// Folders a film cannot be written into. Tests run as root, for whom
// permission bits do not stop a write, so the folders are small tmpfs mounts:
// read-only, or so small that they fill up.
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmora::test {

class TmpfsMount {
public:
    // options as for mount -o, e.g. "ro,size=64k" or "size=40k".
    TmpfsMount(const QString& folder, const QString& options) : folder_(folder)
    {
        QDir().mkpath(folder);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                     QStringLiteral("tmpfs"), folder});
        mounted_ = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit
            && mount.exitCode() == 0;
        if (!mounted_)
            reason_ = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
    }
    ~TmpfsMount()
    {
        if (mounted_)
            QProcess::execute(QStringLiteral("umount"), {folder_});
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    // Why mounting failed (for the skip message).
    QString reason() const { return reason_.isEmpty() ? QStringLiteral("mount failed") : reason_; }

private:
    QString folder_;
    bool mounted_ = false;
    QString reason_;
};

} // namespace velmora::test

// Skips the test, saying why, when the mount could not be made.
#define VELMORA_SKIP_UNLESS_MOUNTED(mount)                                                         \
    if (!(mount).mounted())                                                                        \
    GTEST_SKIP() << "cannot mount a tmpfs here (" << (mount).reason().toStdString()                \
                 << "); the unwritable-folder case is not checked"
