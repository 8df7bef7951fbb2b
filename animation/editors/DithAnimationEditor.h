// Form of the 3D dithering animation editor: the key-point list, its buttons, the frame
// total and "Start Animation". DithAnimationEditorImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DithAnimationEditor;
}

class DithAnimationEditor : public QDialog {
    Q_OBJECT

public:
    explicit DithAnimationEditor(QWidget* parent = nullptr, const char* name = nullptr,
                                 bool modal = false, Qt::WindowFlags flags = {});
    ~DithAnimationEditor() override;

public slots:
    virtual void startPointButtonClicked();
    virtual void newPointButtonClicked();
    virtual void editPointButtonClicked();
    virtual void deletePointButtonClicked();
    virtual void startAnimationButtonClicked();
    virtual void savePointsButtonClicked();
    virtual void loadPointsButtonClicked();

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::DithAnimationEditor> ui;
};
