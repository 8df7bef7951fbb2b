// Form of the Magic Lamp start-point dialog: lamp direction, angle, transfer factor,
// backside, rotations and zoom of the first key point. MLAnim_startPointImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class MLAnim_startPoint;
}

class MLAnim_startPoint : public QDialog {
    Q_OBJECT

public:
    explicit MLAnim_startPoint(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = {});
    ~MLAnim_startPoint() override;

public slots:
    virtual void setMLButtonClicked();
    virtual void xRotSliderChanged(int);
    virtual void yRotSliderChanged(int);
    virtual void zRotSliderChanged(int);
    virtual void zoomSliderChanged(int);
    virtual void okayButtonClicked();
    virtual void angleDiffSliderChanged(int);
    virtual void transferFSliderChanged(int);

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::MLAnim_startPoint> ui;
};
