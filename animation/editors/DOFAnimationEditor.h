// Form of the depth-of-field animation editor: the focal point list, the lens
// thickness ramp, sample points, frames and "Start Rendering". DOFAnimationEditorImpl gives it
// life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DOFAnimationEditor;
}

class DOFAnimationEditor : public QDialog {
    Q_OBJECT

public:
    explicit DOFAnimationEditor(QWidget* parent = nullptr, const char* name = nullptr,
                                bool modal = false, Qt::WindowFlags flags = {});
    ~DOFAnimationEditor() override;

public slots:
    virtual void addPointPressed();
    virtual void deletePointPressed();
    virtual void startChanged(int);
    virtual void endChanged(int);
    virtual void framesChanged(int);
    virtual void startPressed();
    virtual void cancelPressed();
    virtual void samplePointsChanged(int);
    virtual void savePointsPressed();
    virtual void loadPointsPressed();

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::DOFAnimationEditor> ui;
};
