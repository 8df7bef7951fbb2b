// gtest entry point shared by every test executable. The QApplication exists
// for the whole run so widgets, QTest input helpers, QSignalSpy and VTK's Qt
// render windows work inside ordinary gtest cases.
#include <QApplication>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Must precede the QApplication, or VTK's widgets get a context they cannot use.
    QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
