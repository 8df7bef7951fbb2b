// The editors save their companions through the program's output rule: over
// the companion they edit, never over the volume of the shown scene.
#include "core/files/ProtectedInputs.h"
#include "core/text/TextFile.h"

#include "tests/support/TestFixtures.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(TextFileWrite, ReplacesTheEditedCompanionNeverTheVolume)
{
    velmora::test::ScratchDir dir;
    const QString volume = dir.path("head.raw");
    const QString companion = dir.path("head.TFF");
    ASSERT_TRUE(velmora::textfile::writeFile(volume, "samples"));
    ASSERT_TRUE(velmora::textfile::writeFile(companion, "old"));
    velmora::ProtectedInputs::set(velmora::VolumeInput, {volume});
    velmora::ProtectedInputs::set(velmora::CompanionInput, {companion});

    EXPECT_TRUE(velmora::textfile::writeFile(companion, "new"));
    EXPECT_FALSE(velmora::textfile::writeFile(volume, "1\n"));
    EXPECT_EQ(bytesOf(companion), "new");
    EXPECT_EQ(bytesOf(volume), "samples");
    velmora::ProtectedInputs::set(velmora::VolumeInput, {});
    velmora::ProtectedInputs::set(velmora::CompanionInput, {});
}

} // namespace
