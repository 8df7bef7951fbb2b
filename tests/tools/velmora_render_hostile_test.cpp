// velmora-render on the table of crafted volume files: each ends the run
// with its one-line message (exit 1, no image), never with a crash, an
// abort or a hang; the valid ones render. And the image never replaces a
// file the volume was read from: a slice of the series, a detached data
// file.
#include "tests/support/TestFixtures.h"
#include "tests/tools/ToolRun.h"
#include "tests/volume/HostileVolumes.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

namespace fx = velmora::test;
namespace hostile = velmora::test::hostile;

fx::ToolRun render(const QString& volume, const QString& output, const QString& dir)
{
    return fx::runTool("velmora-render", {"--size", "32", "24", "--output", output, volume}, dir);
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(VelmoraRenderHostile, EachFileEndsTheRunWithItsMessageOrRenders)
{
    for (const hostile::Case& c : hostile::cases()) {
        SCOPED_TRACE(c.name);
        fx::ScratchDir dir;
        const QString volume = c.write(dir.path(""));
        const QString output = dir.path("out.png");
        const fx::ToolRun r = render(volume, output, dir.path(""));
        if (*c.message) {
            EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
            EXPECT_TRUE(
                r.err.contains(QStringLiteral("velmora-render: ") + QLatin1String(c.message)))
                << r.err.toStdString();
            EXPECT_FALSE(QFileInfo::exists(output));
        } else {
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            EXPECT_TRUE(QFileInfo(output).size() > 0);
        }
    }
}

TEST(VelmoraRenderHostile, TheImageNeverReplacesAFileTheVolumeWasReadFrom)
{
    struct Case {
        const char* name;
        std::function<QString(const QString& dir)> write; // returns the volume to open
        const char* output; // a file it was read from
    };
    const std::vector<Case> cases = {
        {"a slice of the DICOM series", [](const QString& dir) { return hostile::series(dir); },
         "series/IM0003"},
        {"the slice through another name of its folder",
         [](const QString& dir) {
             const QString folder = hostile::series(dir);
             QFile::link(folder, dir + "/same");
             return folder + "/IM0001";
         },
         "same/IM0005"},
        {"a NRRD's detached data file",
         [](const QString& dir) {
             fx::writeNrrd(hostile::smallPhantom(16).image(), dir + "/head.nhdr", "head.samples",
                           "ushort");
             return dir + "/head.nhdr";
         },
         "head.samples"},
        {"a MetaImage's detached data file",
         [](const QString& dir) {
             fx::writeMetaImage(hostile::smallPhantom(8).image(), dir + "/head.mhd", false);
             return dir + "/head.mhd";
         },
         "head.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fx::ScratchDir dir;
        const QString volume = c.write(dir.path(""));
        const QString target = dir.path(c.output);
        const QByteArray before = contentsOf(target);
        ASSERT_FALSE(before.isEmpty());
        const fx::ToolRun r = render(volume, target, dir.path(""));
        EXPECT_GT(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("input file")) << r.err.toStdString();
        EXPECT_EQ(contentsOf(target), before) << "the input changed";
    }
}

} // namespace
