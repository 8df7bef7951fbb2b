// Form of the Magic Lamp direction editor: two wrapping dials ("Side View",
// "Upright View") and OK / Cancel. MLDirectionEditorImpl gives it life.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class MLDirectionEditor;
}

class MLDirectionEditor : public QDialog {
    Q_OBJECT

public:
    explicit MLDirectionEditor(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = {});
    ~MLDirectionEditor() override;

public slots:
    virtual void MLOkayButtonClicked();

protected slots:
    // Sets the caption and every text of the form.
    virtual void languageChange();

protected:
    std::unique_ptr<Ui::MLDirectionEditor> ui;
};
