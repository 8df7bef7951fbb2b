// Helpers for driving the main panel as a user would: a shown panel with the
// scripted dialog seam installed, small generated volumes on disk, the real
// CT head when it is present, modal dialogs answered from a timer, and
// counts of the renders the view announced.
#pragma once

#include "panel/viewWidgetImpl.h"
#include "platform/ScriptedDialogService.h"
#include "render/raycast/VolumeRayCastCompositeFunction.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/view/VTKBox.h"
#include "tests/support/TestFixtures.h"
#include "volume/PhantomVolume.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace velmora::test {

template <typename T>
T* find(QWidget& parent, const char* objectName)
{
    T* found = parent.findChild<T*>(QString::fromLatin1(objectName));
    EXPECT_NE(found, nullptr) << "no child named " << objectName;
    return found;
}

// Writes a phantom volume into the directory and returns its path.
inline QString writePhantom(const ScratchDir& dir, int nx, int ny, int nz, int bits = 8,
                            double sz = 1.0)
{
    PhantomVolume phantom(nx, ny, nz, bits);
    phantom.setSpacing(1.0, 1.0, sz);
    QString error;
    const QString path = phantom.writeTo(dir.path(""), &error);
    EXPECT_FALSE(path.isEmpty()) << error.toStdString();
    return path;
}

inline void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

inline QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The real CT head, unpacked into the scratch directory; empty when the
// shared data are not beside the project.
inline QString unpackCtHead(const ScratchDir& dir)
{
    const QString packed =
        QStringLiteral(VELMORA_SHARED_DATA_DIR "/headsq_64x64x93_3.2-3.2-1.5.dat.gz");
    if (!QFile::exists(packed))
        return QString();
    const QString target = dir.path("headsq_64x64x93_3.2-3.2-1.5.dat");
    QProcess gunzip;
    gunzip.setStandardOutputFile(target);
    gunzip.start(QStringLiteral("gunzip"), {QStringLiteral("-c"), packed});
    if (!gunzip.waitForFinished(60000) || gunzip.exitCode() != 0)
        return QString();
    return target;
}

// Answers the next modal dialog: `answer` runs once it is on screen.
inline void whenModal(std::function<void(QWidget*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

inline void clickIn(QWidget* parent, const char* button)
{
    if (auto* b = find<QPushButton>(*parent, button))
        b->click();
}

// A panel on screen with the scripted seam; counts the view's renders.
class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel = std::make_unique<viewWidgetImpl>(nullptr, "viewWidget");
        panel->resize(1000, 760);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        statusSpy = std::make_unique<QSignalSpy>(panel->view(), &VTKBox::setRenderStatus);
    }

    bool open(const QString& path)
    {
        dialogs.queueOpenFileName(path);
        panel->openFile();
        return panel->isVolumeLoaded();
    }

    // Renders announced since the last call ("Rendering Image" and depth of field).
    int renders(const char* text = "Rendering Image")
    {
        int count = 0;
        for (const QList<QVariant>& call : *statusSpy)
            count += call.at(0).toString() == QLatin1String(text);
        statusSpy->clear();
        return count;
    }

    template <typename T>
    T* w(const char* name)
    {
        return find<T>(*panel, name);
    }
    QSlider* slider(const char* name) { return w<QSlider>(name); }
    QCheckBox* box(const char* name) { return w<QCheckBox>(name); }
    QLineEdit* field(const char* name) { return w<QLineEdit>(name); }
    void render() { w<QPushButton>("renderButtonGeneral")->click(); }
    VolumeRayCastCompositeFunction* kernel() { return panel->view()->pipeline().getFunction(); }

    QStringList messages(DialogCall::Kind kind) const
    {
        QStringList texts;
        for (const DialogCall& call : dialogs.callsOf(kind))
            texts << call.caption + ": " + call.text;
        return texts;
    }

    ScratchDir dir;
    ScriptedDialogService dialogs;
    std::unique_ptr<viewWidgetImpl> panel;
    std::unique_ptr<QSignalSpy> statusSpy;
};

} // namespace velmora::test
