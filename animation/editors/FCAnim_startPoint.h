// Form of the F+C start-point dialog: focus region, coefficients, rotations and
// zoom of the first key point. FCAnim_startPointImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FCAnim_startPoint;
}

class FCAnim_startPoint : public QDialog {
    Q_OBJECT

public:
    explicit FCAnim_startPoint(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = {});
    ~FCAnim_startPoint() override;

public slots:
    virtual void setFCRegionButtonClicked();
    virtual void xRotSliderChanged(int);
    virtual void yRotSliderChanged(int);
    virtual void zRotSliderChanged(int);
    virtual void zoomSliderChanged(int);
    virtual void okayButtonClicked();

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::FCAnim_startPoint> ui;
};
