// Helpers for the editor dialog tests: showing a dialog, finding its parts by
// object name and reading the colours a view painted.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace velmora::test {

// Shows the widget and waits until it is on screen and painted once.
inline void showAndWait(QWidget& widget)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(20);
}

template <typename T>
T* part(QWidget& parent, const char* objectName)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(objectName));
    EXPECT_NE(found, nullptr) << "no child named " << objectName;
    return found;
}

inline void clickButton(QWidget& dialog, const char* objectName)
{
    if (auto* button = part<QPushButton>(dialog, objectName))
        button->click();
}

// Runs the dialog modally and clicks the named button once it runs.
inline int execAndClick(QDialog& dialog, const char* objectName)
{
    QTimer::singleShot(0, &dialog, [&dialog, objectName] { clickButton(dialog, objectName); });
    return dialog.exec();
}

// The text a user reads on a widget: a group box title, a button or label text.
inline QString textOf(QWidget* w)
{
    if (auto* box = qobject_cast<QGroupBox*>(w))
        return box->title();
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        return button->text();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    return QString();
}

// Collects the Qt warnings written while `run` runs.
template <typename Run>
QStringList warningsDuring(Run run)
{
    static QStringList collected;
    collected.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                collected << text;
        });
    run();
    qInstallMessageHandler(previous);
    return collected;
}

inline QImage snapshot(QWidget* widget)
{
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline bool isRed(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80;
}
inline bool isBlack(QRgb c)
{
    return qRed(c) < 80 && qGreen(c) < 80 && qBlue(c) < 80;
}
inline bool isWhite(QRgb c)
{
    return qRed(c) > 240 && qGreen(c) > 240 && qBlue(c) > 240;
}

// True when some pixel within `radius` of p (a square) satisfies `test`.
template <typename Test>
bool near(const QImage& image, QPoint p, Test test, int radius = 1)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (image.valid(q) && test(image.pixel(q)))
                return true;
        }
    return false;
}

inline bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!isWhite(image.pixel(x, y)))
                return false;
    return true;
}

} // namespace velmora::test
