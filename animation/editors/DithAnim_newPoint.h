// Form of the 3D dithering new-point dialog: distance, size, rotations with their
// sense and difference, zoom and frames. DithAnim_newPointImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DithAnim_newPoint;
}

class DithAnim_newPoint : public QDialog {
    Q_OBJECT

public:
    explicit DithAnim_newPoint(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = {});
    ~DithAnim_newPoint() override;

public slots:
    virtual void xRotSliderChanged(int);
    virtual void yRotSliderChanged(int);
    virtual void zRotSliderChanged(int);
    virtual void zoomSliderChanged(int);
    virtual void okayButtonClicked();
    virtual void samplePointsSliderChanged(int);
    virtual void xRotClockwiseClicked(bool);
    virtual void yRotClockwiseClicked(bool);
    virtual void zRotClockwiseClicked(bool);
    virtual void distanceSliderChanged(int);
    virtual void sizeSliderChanged(int);

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::DithAnim_newPoint> ui;
};
