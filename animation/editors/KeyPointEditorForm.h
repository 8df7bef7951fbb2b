// The form the F+C, dithering and Magic Lamp animation editors share: the
// key-point list, its buttons, the frame total and "Start Animation". The
// slots it leaves open warn under the name of the concrete form class.
#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;

namespace Ui {
class KeyPointEditorForm;
}

class KeyPointEditorForm : public QDialog {
    Q_OBJECT

public:
    // `className` is the concrete form's, e.g. "FCAnimationEditor"; it is the
    // dialog's object name unless `name` gives one. `title` names the window.
    KeyPointEditorForm(const char* className, const char* title, QWidget* parent, const char* name,
                       bool modal, Qt::WindowFlags flags);
    ~KeyPointEditorForm() override;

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
    // The list of further points and the frame total, for the editors.
    QListWidget* pointList() const;
    QLineEdit* frameCounter() const;
    // The film's length in frames and, once known, in time.
    QLabel* filmLengthLabel() const;

    std::unique_ptr<Ui::KeyPointEditorForm> ui;

private:
    void warnNotImplemented(const char* slot) const;

    QByteArray className_;
    const char* title_;
};
