// Form of the 3D dithering start-point dialog: distance, size, the four switches,
// rotations and zoom of the first key point. DithAnim_startPointImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DithAnim_startPoint;
}

class DithAnim_startPoint : public QDialog {
    Q_OBJECT

public:
    explicit DithAnim_startPoint(QWidget* parent = nullptr, const char* name = nullptr,
                                 bool modal = false, Qt::WindowFlags flags = {});
    ~DithAnim_startPoint() override;

public slots:
    virtual void xRotSliderChanged(int);
    virtual void yRotSliderChanged(int);
    virtual void zRotSliderChanged(int);
    virtual void zoomSliderChanged(int);
    virtual void okayButtonClicked();
    virtual void distanceSliderChanged(int);
    virtual void sizeSliderChanged(int);
    virtual void secRowClicked(bool);

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::DithAnim_startPoint> ui;
};
