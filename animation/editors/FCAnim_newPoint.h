// Form of the F+C new-point dialog: coefficients, rotations with their sense and
// difference, zoom and frames of a further key point. FCAnim_newPointImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FCAnim_newPoint;
}

class FCAnim_newPoint : public QDialog {
    Q_OBJECT

public:
    explicit FCAnim_newPoint(QWidget* parent = nullptr, const char* name = nullptr,
                             bool modal = false, Qt::WindowFlags flags = {});
    ~FCAnim_newPoint() override;

public slots:
    virtual void xRotSliderChanged(int);
    virtual void yRotSliderChanged(int);
    virtual void zRotSliderChanged(int);
    virtual void zoomSliderChanged(int);
    virtual void setFCRegionButtonClicked();
    virtual void okayButtonClicked();
    virtual void samplePointsSliderChanged(int);
    virtual void xRotClockwiseClicked(bool);
    virtual void yRotClockwiseClicked(bool);
    virtual void zRotClockwiseClicked(bool);

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::FCAnim_newPoint> ui;
};
