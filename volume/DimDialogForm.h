// Form of the dimension dialog: builds the widgets from DimDialogForm.ui,
// wires "OK" to okayAction() and "Cancel" to reject(). DimDialog supplies
// the behaviour.
#pragma once

#include "ui_DimDialogForm.h"

#include <QDialog>

class DimDialogForm : public QDialog {
    Q_OBJECT

public:
    explicit DimDialogForm(QWidget* parent = nullptr, const char* name = nullptr,
                           bool modal = false, Qt::WindowFlags flags = {});

public slots:
    virtual void okayAction();

protected slots:
    virtual void languageChange();

protected:
    Ui::DimDialogForm ui;
};
