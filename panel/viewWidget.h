// Form of the main panel: the settings column with its five tabs ("General",
// "DOF", "F + C", "Dithering", "Magic Lamp") beside the 3D view and the status
// box. Every control is connected to a virtual slot that only warns until
// viewWidgetImpl gives it life. Widgets are reached through `ui` (object
// names as member names); other libraries find them by object name.
#pragma once

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class viewWidget;
}

class viewWidget : public QWidget {
    Q_OBJECT

public:
    explicit viewWidget(QWidget* parent = nullptr, const char* name = nullptr,
                        Qt::WindowFlags flags = {});
    ~viewWidget() override;

public slots:
    virtual void openEditor();
    virtual void setFocusButtonPressed();
    virtual void renewValues();
    virtual void DOFAnimation();
    virtual void setRenderStatus(QString text);
    virtual void setFileStatus(QString text);
    virtual void parallelViewClicked(bool on);
    virtual void perspectiveViewClicked(bool on);
    virtual void xRotationChanged(int value);
    virtual void yRotationChanged(int value);
    virtual void zRotationChanged(int value);
    virtual void zoomChanged(int value);
    virtual void lenseSliderChanged(int value);
    virtual void samplePointsSliderChanged(int value);
    virtual void setFocusContextButtonClicked();
    virtual void saveGFButtonClicked();
    virtual void loadGFButtonClicked();
    virtual void saveFCButtonClicked();
    virtual void loadFCButtonClicked();
    virtual void setDOF(bool on);
    virtual void setFC(bool on);
    virtual void contextColorButtonClicked();
    virtual void renderButtonClicked();
    virtual void FCAnimation();
    virtual void setML(bool on);
    virtual void setDith(bool on);
    virtual void DithAnimation();
    virtual void MLAnimation();
    virtual void DithDistanceSliderChanged(int value);
    virtual void DithSizeSliderChanged(int value);
    virtual void DithSecondRowClicked(bool on);
    virtual void MLDirectionButtonClicked();
    virtual void MLAngleSliderChanged(int value);
    virtual void MLTransferSliderChanged(int value);
    virtual void backgroundColorButtonClicked();

protected slots:
    // Sets every text of the panel.
    virtual void languageChange();

protected:
    void showEvent(QShowEvent* event) override;

    std::unique_ptr<Ui::viewWidget> ui;

private:
    void alignGroupBoxesTop();
    void fitSettingsColumn();
    void connectMethodBoxes();
    void connectControls();
};
