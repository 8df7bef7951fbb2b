// The one seam through which every message box, file dialog, directory dialog
// and colour dialog of the program is shown. Widgets ask
// DialogService::instance() instead of calling the Qt statics directly, so
// tests can install a scripted double and drive whole flows without a modal
// dialog ever blocking them.
#pragma once

#include <QColor>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// A choice shown below a directory dialog's list: a check box and a number
// that belongs to it (a film's "Write video" and its frame rate). The caller
// fills in the texts, the range and the starting state; once a directory is
// chosen, `checked` and `number` hold what the user left there.
struct DirectoryChoice {
    QString checkText;
    bool checked = false;
    QString numberText;
    int number = 0;
    int minimum = 0;
    int maximum = 0;
};

class DialogService {
public:
    virtual ~DialogService();

    // Message boxes with a single OK button.
    virtual void information(QWidget* parent, const QString& caption, const QString& text) = 0;
    virtual void warning(QWidget* parent, const QString& caption, const QString& text) = 0;
    virtual void critical(QWidget* parent, const QString& caption, const QString& text) = 0;

    // A box offering the given buttons; returns the one pressed (the escape
    // button when the box was closed).
    virtual QMessageBox::StandardButton
    question(QWidget* parent, const QString& caption, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

    // File and directory dialogs return an empty string when cancelled.
    // `objectName` names the dialog widget so it can be found and styled.
    virtual QString getOpenFileName(QWidget* parent, const QString& caption,
                                    const QString& startPath, const QString& filter,
                                    const QString& objectName = QString()) = 0;
    virtual QString getSaveFileName(QWidget* parent, const QString& caption,
                                    const QString& startPath, const QString& filter,
                                    const QString& objectName = QString()) = 0;
    // Shows directories only and resolves symbolic links.
    virtual QString getExistingDirectory(QWidget* parent, const QString& caption,
                                         const QString& startDirectory,
                                         const QString& objectName = QString()) = 0;
    // The same with the choice below the list; the choice is left as it was
    // when the dialog is cancelled.
    virtual QString getExistingDirectoryWithChoice(QWidget* parent, const QString& caption,
                                                   const QString& startDirectory,
                                                   const QString& objectName,
                                                   DirectoryChoice* choice) = 0;

    // One of `items` picked from a list; returns its index, or -1 when the
    // user cancels. `current` is the item shown first.
    virtual int getItem(QWidget* parent, const QString& caption, const QString& label,
                        const QStringList& items, int current = 0,
                        const QString& objectName = QString()) = 0;

    // Returns an invalid QColor when the user cancels.
    virtual QColor getColor(QWidget* parent, const QColor& initial,
                            const QString& objectName = QString()) = 0;

    // The service every widget uses: the one installed with setInstance, or
    // the real Qt dialogs when none is installed.
    static DialogService& instance();
    // Installs `service` (not owned; nullptr restores the Qt dialogs) and
    // returns the previously installed one so it can be restored.
    static DialogService* setInstance(DialogService* service);
};
