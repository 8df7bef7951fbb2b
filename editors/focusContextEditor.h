// Form of the focus region editor: two outline views, the radius slider,
// the button that moves the centre to the camera focal point, OK / Cancel.
// focusContextEditorImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class focusContextEditor;
}

class focusContextEditor : public QDialog {
    Q_OBJECT

public:
    explicit focusContextEditor(QWidget* parent = nullptr, const char* name = nullptr,
                                bool modal = false, Qt::WindowFlags flags = {});
    ~focusContextEditor() override;

public slots:
    virtual void okayButtonPressed();

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::focusContextEditor> ui;
};
