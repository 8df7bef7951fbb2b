// gtest entry point shared by every test executable. The QApplication exists
// for the whole run so widgets, QTest input helpers, QSignalSpy and VTK's Qt
// render windows work inside ordinary gtest cases.
#include <QApplication>
#include <QFile>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QVTKOpenGLNativeWidget.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Settings (QSettings: recent files, folders, the window) go to a scratch
    // folder of this run, never to the user's own, and start empty; the
    // programs a test starts inherit it. Set before the first QSettings,
    // which fixes the folder for the process.
    QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid())
        return 1;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settingsFolder.path()));
    // Listing the tests (CTest's discovery) needs no display. Tests of code
    // that must cope without an application start themselves again with
    // VELMORA_TEST_NO_APPLICATION set.
    if (::testing::GTEST_FLAG(list_tests)
        || qEnvironmentVariableIsSet("VELMORA_TEST_NO_APPLICATION")) {
        return RUN_ALL_TESTS();
    }
    // Must precede the QApplication, or VTK's widgets get a context they cannot use.
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
