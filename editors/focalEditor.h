// Form of the focal point editor: two outline views side by side ("Front
// View", "Upright View") and OK / Cancel. focalEditorImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class focalEditor;
}

class focalEditor : public QDialog {
    Q_OBJECT

public:
    explicit focalEditor(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                         Qt::WindowFlags flags = {});
    ~focalEditor() override;

public slots:
    virtual void okayButtonPressed();

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::focalEditor> ui;
};
