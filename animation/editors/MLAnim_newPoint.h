// Form of the Magic Lamp new-point dialog: lamp direction, angle, transfer factor,
// rotations with their sense and difference, zoom and frames. MLAnim_newPointImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class MLAnim_newPoint;
}

class MLAnim_newPoint : public QDialog {
    Q_OBJECT

public:
    explicit MLAnim_newPoint(QWidget* parent = nullptr, const char* name = nullptr,
                             bool modal = false, Qt::WindowFlags flags = {});
    ~MLAnim_newPoint() override;

public slots:
    virtual void xRotSliderChanged(int);
    virtual void yRotSliderChanged(int);
    virtual void zRotSliderChanged(int);
    virtual void zoomSliderChanged(int);
    virtual void setMLButtonClicked();
    virtual void okayButtonClicked();
    virtual void samplePointsSliderChanged(int);
    virtual void xRotClockwiseClicked(bool);
    virtual void yRotClockwiseClicked(bool);
    virtual void zRotClockwiseClicked(bool);
    virtual void angleDiffSliderChanged(int);
    virtual void transferFSliderChanged(int);

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::MLAnim_newPoint> ui;
};
