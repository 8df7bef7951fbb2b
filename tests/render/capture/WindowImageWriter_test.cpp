// Where a saved image goes: the careful writer's rules, one case per kind of
// target, each in a scratch folder of its own (or on a tmpfs mounted for it).
#include "core/files/ProtectedInputs.h"
#include "render/capture/WindowImageWriter.h"

#include "tests/support/TestFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using velmora::test::ScratchDir;
using velmora::test::ScratchMount;

namespace {

// Written images are checked only by these four leading bytes, the start of a TIFF file, so a case
// passes whatever pixel layout the writer chooses.
const QByteArray tiffMagic("II*\0", 4);

// 255 bytes, the longest file name: no room left for any suffix.
const std::string longestNameText = std::string(251, 'x') + ".tif";
// 251 'x' characters plus ".tif" give 255 characters. The pointer stays valid for the whole run
// because longestNameText is a namespace-scope string that is never changed after it is built, and
// the case table below stores only this const char*.
const char* const longestName = longestNameText.c_str();

// 16 × 8 RGB pixels, 384 bytes, where each byte holds its own index modulo 256. The ramp wraps
// once past 255, so the image is never one flat colour.
vtkSmartPointer<vtkImageData> smallImage()
{
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(16, 8, 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    auto* bytes = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int i = 0; i < 16 * 8 * 3; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    return image;
}

// Returns "<missing>" instead of an empty array when the file cannot be opened. A comparison with
// expected contents such as "old" then fails visibly rather than quietly matching an empty value.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_* inside a void helper returns only from this helper, not from the calling test. chmod
// runs after the write so the file gets exactly the requested mode whatever the umask was. For
// example, 0600 under umask 022 stays 0600, and a locked file gets 0444.
void put(const QString& path, const QByteArray& bytes, mode_t mode = 0644)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// Keeps the permission and special bits (07777) and drops the file-type bits, so the result
// compares directly with literals like 0600u. It returns 0 when stat fails. stat follows links, so
// a link reports its target's mode.
mode_t modeOf(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// lstat does not follow the link, so this tells whether the name itself is still a symbolic link
// after the write.
bool isLink(const QString& path)
{
    struct stat status;
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// Argument order is link target first, then the new name. The target need not exist, which the
// dangling-link case relies on.
void link(const QString& target, const QString& name)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()),
              0);
}

// Every name in the folder, hidden ones included: no scratch file is left.
QStringList namesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                               | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// One kind of target: how the folder is set up, the name written, and what
// must hold afterwards. `inputs` are protected from being replaced.
struct TargetCase {
    const char* what;
    std::function<void(const ScratchDir&)> setUp;
    // A path relative to the scratch folder; the test joins it with dir.path before writing.
    const char* target;
    // The value writeImage must return for this target.
    bool written;
    const char* messagePart; // in the message when refused
    std::function<void(const ScratchDir&)> check;
    // Also relative to the scratch folder. Each is turned into a full path before being registered
    // as a protected volume input.
    QStringList inputs {};
};

class CarefulWriter : public ::testing::TestWithParam<TargetCase> { };

TEST_P(CarefulWriter, WritesOrRefusesAndKeepsWhatTheUserHas)
{
    const TargetCase& c = GetParam();
    ScratchDir dir;
    c.setUp(dir);
    WindowImageWriter writer;
    QStringList inputs;
    for (const QString& input : c.inputs)
        inputs << dir.path(input);
    // Protection is process-wide state. It is set just before the write and cleared right after
    // it, before any check runs, so no later case inherits this case's inputs.
    velmora::ProtectedInputs::set(velmora::VolumeInput, inputs);
    const QString target = dir.path(QString::fromUtf8(c.target));
    QString error;
    // The writer's message is printed only when the outcome differs from the table.
    EXPECT_EQ(writer.writeImage(smallImage(), target, &error), c.written) << error.toStdString();
    velmora::ProtectedInputs::set(velmora::VolumeInput, {});
    if (c.written) {
        EXPECT_TRUE(error.isEmpty());
    } else {
        // A refusal must name the full target path as well as the case's reason phrase.
        EXPECT_TRUE(error.contains(target)) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.messagePart))) << error.toStdString();
    }
    c.check(dir);
    // Whether the write succeeded or was refused, any name beginning with ".velmora-" counts as a
    // leftover scratch file and fails the case.
    for (const QString& name : namesIn(dir.path(".")))
        EXPECT_FALSE(name.startsWith(".velmora-")) << "scratch file left: " << name.toStdString();
}

// Shared do-nothing setUp and check for cases that need no preparation or no extra check.
const auto nothing = [](const ScratchDir&) {};

INSTANTIATE_TEST_SUITE_P(
    Table, CarefulWriter,
    ::testing::Values(
        TargetCase {"a new file gets the usual permissions", nothing, "new.tif", true, "",
                    [](const ScratchDir& d) {
                        EXPECT_TRUE(bytesOf(d.path("new.tif")).startsWith(tiffMagic));
                        // The umask can only be read by setting it, so it is set to 0 and at once
                        // restored from the returned value. With umask 022 the expected mode is
                        // 0666 & ~022 = 0644.
                        const mode_t mask = ::umask(0);
                        ::umask(mask);
                        EXPECT_EQ(modeOf(d.path("new.tif")), 0666 & ~mask);
                    }},
        TargetCase {"a private file stays private",
                    [](const ScratchDir& d) { put(d.path("private.tif"), "old", 0600); },
                    "private.tif", true, "",
                    [](const ScratchDir& d) {
                        // Replacing a 0600 file must keep 0600 rather than giving it the mode a
                        // new file would get.
                        EXPECT_TRUE(bytesOf(d.path("private.tif")).startsWith(tiffMagic));
                        EXPECT_EQ(modeOf(d.path("private.tif")), 0600u);
                    }},
        TargetCase {"a symbolic link is written through",
                    [](const ScratchDir& d) {
                        put(d.path("real.tif"), "old");
                        link(d.path("real.tif"), d.path("link.tif"));
                    },
                    "link.tif", true, "",
                    [](const ScratchDir& d) {
                        // The link must survive as a link, and the new image must land in the file
                        // it points to.
                        EXPECT_TRUE(isLink(d.path("link.tif")));
                        EXPECT_TRUE(bytesOf(d.path("real.tif")).startsWith(tiffMagic));
                    }},
        TargetCase {"a link to a missing file is refused",
                    [](const ScratchDir& d) { link(d.path("gone.tif"), d.path("dangling.tif")); },
                    "dangling.tif", false, "symbolic link to a missing file",
                    [](const ScratchDir& d) {
                        // The refusal leaves the link in place and does not create its missing
                        // target.
                        EXPECT_TRUE(isLink(d.path("dangling.tif")));
                        EXPECT_FALSE(QFileInfo::exists(d.path("gone.tif")));
                    }},
        TargetCase {"a write-protected file is refused",
                    [](const ScratchDir& d) { put(d.path("locked.tif"), "old", 0444); },
                    "locked.tif", false, "write-protected",
                    [](const ScratchDir& d) {
                        // Both the old contents and the read-only mode must be unchanged.
                        EXPECT_EQ(bytesOf(d.path("locked.tif")), "old");
                        EXPECT_EQ(modeOf(d.path("locked.tif")), 0444u);
                    }},
        TargetCase {"a user's file named like a scratch file is untouched",
                    [](const ScratchDir& d) {
                        // These names are the target plus common suffixes but belong to the user,
                        // so the write must leave their contents alone.
                        put(d.path("view.tif.partial"), "mine");
                        put(d.path("view.tif.tmp"), "mine too");
                    },
                    "view.tif", true, "",
                    [](const ScratchDir& d) {
                        EXPECT_EQ(bytesOf(d.path("view.tif.partial")), "mine");
                        EXPECT_EQ(bytesOf(d.path("view.tif.tmp")), "mine too");
                    }},
        TargetCase {"a name of the longest legal length", nothing, longestName, true, "",
                    [](const ScratchDir& d) {
                        // Rebuilds longestName as a QString to read back the 255-character file.
                        const QString name = QString(251, QLatin1Char('x')) + ".tif";
                        EXPECT_TRUE(bytesOf(d.path(name)).startsWith(tiffMagic));
                    }},
        TargetCase {
            "the input file itself is refused",
            [](const ScratchDir& d) { put(d.path("head_8x8x8.raw"), "volume"); },
            "head_8x8x8.raw",
            false,
            "input file",
            [](const ScratchDir& d) { EXPECT_EQ(bytesOf(d.path("head_8x8x8.raw")), "volume"); },
            {"head_8x8x8.raw"}},
        TargetCase {"an input reached through a linked folder is refused",
                    [](const ScratchDir& d) {
                        // The protected input is data/head.TFF, but the target is written as
                        // alias/head.TFF through a linked folder. The refusal therefore cannot
                        // come from comparing path strings.
                        QDir().mkpath(d.path("data"));
                        put(d.path("data/head.TFF"), "1\n");
                        link(d.path("data"), d.path("alias"));
                    },
                    "alias/head.TFF",
                    false,
                    "input file",
                    [](const ScratchDir& d) { EXPECT_EQ(bytesOf(d.path("data/head.TFF")), "1\n"); },
                    {"data/head.TFF"}},
        TargetCase {"a hard link to an input is refused",
                    [](const ScratchDir& d) {
                        put(d.path("head.GOF"), "0\n");
                        // A hard link makes other.tif and head.GOF the same file under two names.
                        // Only the file's identity, not its path, shows that other.tif is an
                        // input.
                        ASSERT_EQ(::link(QFile::encodeName(d.path("head.GOF")).constData(),
                                         QFile::encodeName(d.path("other.tif")).constData()),
                                  0);
                    },
                    "other.tif",
                    false,
                    "input file",
                    [](const ScratchDir& d) { EXPECT_EQ(bytesOf(d.path("head.GOF")), "0\n"); },
                    {"head.GOF"}},
        TargetCase {"a folder is refused", [](const ScratchDir& d) { QDir().mkpath(d.path("f")); },
                    "f", false, "that is a folder",
                    [](const ScratchDir& d) { EXPECT_TRUE(QFileInfo(d.path("f")).isDir()); }},
        TargetCase {
            "a folder named like the image is refused",
            [](const ScratchDir& d) { QDir().mkpath(d.path("view.tif")); }, "view.tif", false,
            "that is a folder",
            [](const ScratchDir& d) { EXPECT_TRUE(QFileInfo(d.path("view.tif")).isDir()); }},
        // Nobody may be reading: writing into it would block.
        TargetCase {
            "a FIFO is refused at once",
            [](const ScratchDir& d) {
                // Afterwards the folder must hold only pipe.tif: the FIFO is neither replaced nor
                // joined by another file.
                ASSERT_EQ(::mkfifo(QFile::encodeName(d.path("pipe.tif")).constData(), 0600), 0);
            },
            "pipe.tif", false, "FIFO",
            [](const ScratchDir& d) { EXPECT_EQ(namesIn(d.path(".")), QStringList {"pipe.tif"}); }},
        TargetCase {"a symbolic link to a FIFO is refused",
                    [](const ScratchDir& d) {
                        // The same refusal must happen when the FIFO is reached through a symbolic
                        // link named like an image.
                        ASSERT_EQ(::mkfifo(QFile::encodeName(d.path("pipe")).constData(), 0600), 0);
                        link(d.path("pipe"), d.path("link.tif"));
                    },
                    "link.tif", false, "FIFO", nothing},
        TargetCase {"a file standing for a folder of the path is named",
                    [](const ScratchDir& d) { put(d.path("plain"), "x"); }, "plain/view.tif", false,
                    "a part of the path is not a folder", nothing},
        TargetCase {
            "a missing folder is named as such", nothing, "missing/view.tif", false,
            "the folder does not exist",
            [](const ScratchDir& d) { EXPECT_FALSE(QFileInfo::exists(d.path("missing"))); }},
        TargetCase {"a %1 in the name stays in the message", nothing, "no%1dir/%2.tif", false,
                    "the folder does not exist", nothing}),
    [](const auto& info) {
        // Turns each description into a test name by replacing every non-alphanumeric character
        // with '_'. For example, "a FIFO is refused at once" becomes "a_FIFO_is_refused_at_once".
        // Descriptions must stay distinct after this, because gtest needs unique parameter names.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(CarefulWriter, NoFileNameIsReported)
{
    QString error;
    EXPECT_FALSE(WindowImageWriter().writeImage(smallImage(), QString(), &error));
    // The whole message is compared, not just a part of it.
    EXPECT_EQ(error, "Cannot write the image: no file name was given.");
}

// A device is neither written into nor replaced by a regular file; a
// folder where no file can be created is named as such.
TEST(CarefulWriter, DevicesAndSystemFoldersAreRefused)
{
    // Each entry pairs a system target with the phrase its refusal message must contain.
    const struct {
        const char* target;
        const char* reason;
    } cases[] = {
        {"/dev/null", "that is a device"},
        {"/dev/full", "that is a device"},
        {"/proc/view.tif", "no file can be created in that folder"},
    };
    for (const auto& c : cases) {
        QString error;
        EXPECT_FALSE(WindowImageWriter().writeImage(smallImage(), c.target, &error)) << c.target;
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        // check() on the same target must refuse it as well.
        EXPECT_FALSE(WindowImageWriter().check(c.target, &error)) << c.target;
    }
    // /dev/null must still be a character device afterwards, so it was not replaced by a regular
    // file.
    struct stat status;
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(CarefulWriter, AFullDiskKeepsTheOldFile)
{
    // A 4 KiB mount; the test is skipped, with the reason, where mounting is not possible.
    ScratchMount disk("size=4k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    put(disk.path("view.tif"), "old");
    auto large = vtkSmartPointer<vtkImageData>::New();
    // 256 × 256 RGB pixels is 196,608 bytes, far beyond 4 KiB, so the write must run out of space.
    large->SetDimensions(256, 256, 1);
    large->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    QString error;
    EXPECT_FALSE(WindowImageWriter().writeImage(large, disk.path("view.tif"), &error));
    EXPECT_TRUE(error.contains("the disk is full")) << error.toStdString();
    EXPECT_EQ(bytesOf(disk.path("view.tif")), "old");
    // The failed write must leave only the original file, with its "old" contents, and no partial
    // file beside it.
    EXPECT_EQ(namesIn(disk.path(".")), QStringList {"view.tif"});
}

TEST(CarefulWriter, AReadOnlyFileSystemIsNamed)
{
    ScratchMount disk("size=64k");
    if (!disk.mounted())
        GTEST_SKIP() << disk.reason();
    // The file is created before the mount turns read-only.
    put(disk.path("view.png"), "old");
    ASSERT_TRUE(disk.makeReadOnly());
    // Both replacing an existing file and creating a new one must report the read-only file
    // system, this time through the PNG format.
    for (const char* name : {"view.png", "new.png"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(WindowImageWriter(WindowImageWriter::Format::Png)
                         .writeImage(smallImage(), disk.path(name), &error));
        EXPECT_TRUE(error.contains("read-only")) << error.toStdString();
    }
    EXPECT_EQ(bytesOf(disk.path("view.png")), "old");
}

} // namespace
