// The table of crafted files through the opener: each gives its message and
// leaves the volume the caller holds as it was, or opens as the valid file
// it is. None may crash, abort or hang the test process.
#include "tests/support/TestFixtures.h"
#include "tests/volume/HostileVolumes.h"
#include "volume/VolumeOpener.h"

#include <vtkImageData.h>

#include <gtest/gtest.h>

namespace {

namespace hostile = velmora::test::hostile;

TEST(HostileVolumes, EachFileGivesItsMessageOrOpens)
{
    for (const hostile::Case& c : hostile::cases()) {
        SCOPED_TRACE(c.name);
        velmora::test::ScratchDir dir;
        const QString path = c.write(dir.path(""));
        OpenedVolume volume;
        volume.shownName = "kept";
        QString message;
        const VolumeOpener::Error error = VolumeOpener::open(path, &volume, &message);
        if (*c.message) {
            EXPECT_EQ(error, VolumeOpener::Unreadable);
            EXPECT_EQ(message.toStdString(), c.message);
            EXPECT_EQ(volume.shownName, "kept");
            EXPECT_EQ(volume.image, nullptr);
        } else {
            ASSERT_EQ(error, VolumeOpener::NoError) << message.toStdString();
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_EQ(volume.image->GetDimensions()[axis], c.dimensions[axis]);
        }
    }
}

} // namespace
