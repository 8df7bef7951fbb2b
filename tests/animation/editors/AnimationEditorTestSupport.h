// Helpers for driving the animation editors as a user would: the point
// dialogs and the editors they open run modally, so a test schedules what
// the user does in them before pressing the button that opens them.
#pragma once

#include "tests/editors/EditorTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QTimer>

#include <functional>

namespace velmora::test {

// Runs `act` on the next modal dialog of that object name as soon as it runs
// (its exec() has started); `act` ends with pressing one of its buttons.
inline void onDialog(const char* objectName, std::function<void(QDialog&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, objectName, act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String(objectName))
            return;
        poll->stop();
        poll->deleteLater();
        act(*dialog);
    });
    poll->start();
}

inline QString textIn(QWidget& dialog, const char* objectName)
{
    auto* edit = part<QLineEdit>(dialog, objectName);
    return edit ? edit->text() : QString();
}

inline void setText(QWidget& dialog, const char* objectName, const QString& text)
{
    if (auto* edit = part<QLineEdit>(dialog, objectName))
        edit->setText(text);
}

inline void moveSlider(QWidget& dialog, const char* objectName, int value)
{
    if (auto* slider = part<QSlider>(dialog, objectName))
        slider->setValue(value);
}

// Drags the slider to the value: sliderMoved is sent as by the mouse.
inline void dragSlider(QWidget& dialog, const char* objectName, int value)
{
    if (auto* slider = part<QSlider>(dialog, objectName)) {
        slider->setSliderDown(true);
        slider->setSliderPosition(value);
        slider->setSliderDown(false);
    }
}

inline QStringList listLines(QWidget& dialog)
{
    QStringList lines;
    if (auto* list = part<QListWidget>(dialog, "pointBox"))
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
    return lines;
}

inline void selectLine(QWidget& dialog, int line)
{
    if (auto* list = part<QListWidget>(dialog, "pointBox"))
        list->setCurrentRow(line);
}

inline int currentLine(QWidget& dialog)
{
    auto* list = part<QListWidget>(dialog, "pointBox");
    return list ? list->currentRow() : -2;
}

} // namespace velmora::test
