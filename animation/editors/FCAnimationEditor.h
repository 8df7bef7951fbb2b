// Form of the F+C animation editor: the key-point list, its buttons, the frame
// total and "Start Animation". FCAnimationEditorImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FCAnimationEditor;
}

class FCAnimationEditor : public QDialog {
    Q_OBJECT

public:
    explicit FCAnimationEditor(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = {});
    ~FCAnimationEditor() override;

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
    std::unique_ptr<Ui::FCAnimationEditor> ui;
};
