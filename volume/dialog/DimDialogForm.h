// Form of the dimension dialog: builds the widgets from DimDialogForm.ui,
// wires "OK" to okayAction() and "Cancel" to reject(). DimDialog supplies
// the behaviour.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DimDialogForm;
}

class DimDialogForm : public QDialog {
    Q_OBJECT

public:
    explicit DimDialogForm(QWidget* parent = nullptr, const char* name = nullptr,
                           bool modal = false, Qt::WindowFlags flags = {});
    ~DimDialogForm() override;

public slots:
    virtual void okayAction();

protected slots:
    virtual void languageChange();

protected:
    // The generated widgets; its header is private to this library.
    std::unique_ptr<Ui::DimDialogForm> ui;
};
