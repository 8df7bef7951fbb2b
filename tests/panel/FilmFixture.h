// A panel with a small phantom open and an empty "film" folder beside it,
// and films started as a user would: the editor loads the key points from a
// file and starts, the folder dialog gets the film folder.
#pragma once

#include "animation/keys/KeyPointFileWriter.h"
#include "tests/panel/PanelTestSupport.h"

#include <QDir>

namespace velmora::test {

class FilmFixture : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        volume = writePhantom(dir, 32, 24, 20);
        ASSERT_TRUE(open(volume));
        QDir().mkpath(dir.path("film"));
    }

    // `launch` opens the editor of the points' kind; `startButton` starts the
    // film in it. A video choice queued before is the folder dialog's answer.
    template <class Launch>
    void runFilm(const velmora::keys::KeyPoints& points, const char* startButton, Launch launch)
    {
        ASSERT_TRUE(KeyPointFileWriter(dir.path("keys.vkp")).write(points));
        dialogs.queueOpenFileName(dir.path("keys.vkp"));
        whenModal([=](QWidget* editor) {
            clickIn(editor, "loadPointsButton");
            clickIn(editor, startButton);
        });
        dialogs.queueDirectory(dir.path("film"));
        launch();
    }

    QString volume;
};

} // namespace velmora::test
