/*
 * Builds the focal point editor's form from the generated UI, titles and sizes it, and connects
 * Cancel to closing the dialog and OK to okayButtonPressed.
 */
#include "editors/focalEditor.h"

#include "platform/FormSupport.h"
#include "ui_focalEditor.h"

focalEditor::focalEditor(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::focalEditor>())
{
    velmora::prepareForm(this, name, modal);
    ui->setupUi(this);
    // Run from the constructor, this call reaches focalEditor's own languageChange even when a
    // subclass overrides it.
    languageChange();
    velmora::sizeForm(this, QSize(606, 301));

    connect(ui->cancelButton, &QPushButton::clicked, this, &QWidget::close);
    // The slot is virtual and connected through a member pointer, so a subclass's override is the
    // one that runs.
    connect(ui->okayButton, &QPushButton::clicked, this, &focalEditor::okayButtonPressed);
    OutlineView::pairViews(ui->frontView, ui->uprightView);
}

focalEditor::~focalEditor() = default;

void focalEditor::okayButtonPressed()
{
    velmora::warnNotImplemented("focalEditor::okayButtonPressed()");
}

void focalEditor::languageChange()
{
    ui->retranslateUi(this);
}
