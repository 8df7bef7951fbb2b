// A test double for the dialog seam. Creating one installs it as
// DialogService::instance(); destroying it restores the previous service.
// Every call is recorded with its caption, text and other arguments, and
// dialogs that return something take the next queued answer. An empty queue
// answers as a user who cancels: an empty path, an invalid colour, no item,
// or the box's escape button. A directory chosen with a choice beside it
// takes the next queued choice, or leaves the choice as offered when none is
// queued.
#pragma once

#include "platform/DialogService.h"

#include <QPair>
#include <QQueue>
#include <QVector>

struct DialogCall {
    enum Kind {
        Information,
        Warning,
        Critical,
        Question,
        OpenFile,
        SaveFile,
        Directory,
        Color,
        Item
    };

    Kind kind = Information;
    QWidget* parent = nullptr;
    QString caption;
    QString text;
    QString startPath; // file and directory dialogs
    QString filter; // file dialogs
    QString objectName;
    QColor initialColor; // colour dialog
    QStringList items; // item list (its label is in `text`)
    int current = -1; // item list
    DirectoryChoice choice; // directory dialog with a choice, as offered
};

class ScriptedDialogService : public DialogService {
public:
    ScriptedDialogService();
    ~ScriptedDialogService() override;
    ScriptedDialogService(const ScriptedDialogService&) = delete;
    ScriptedDialogService& operator=(const ScriptedDialogService&) = delete;

    void queueOpenFileName(const QString& path) { openFileNames_.enqueue(path); }
    void queueSaveFileName(const QString& path) { saveFileNames_.enqueue(path); }
    void queueDirectory(const QString& path) { directories_.enqueue(path); }
    void queueColor(const QColor& color) { colors_.enqueue(color); }
    void queueAnswer(QMessageBox::StandardButton button) { answers_.enqueue(button); }
    // The index the next item list answers (-1 or an index outside the
    // list: cancelled).
    void queueItem(int index) { items_.enqueue(index); }
    void queueDirectoryChoice(bool checked, int number)
    {
        directoryChoices_.enqueue({checked, number});
    }

    const QVector<DialogCall>& calls() const { return calls_; }
    QVector<DialogCall> callsOf(DialogCall::Kind kind) const;
    // Forgets the recorded calls (queued answers stay).
    void clearCalls() { calls_.clear(); }

    void information(QWidget* parent, const QString& caption, const QString& text) override;
    void warning(QWidget* parent, const QString& caption, const QString& text) override;
    void critical(QWidget* parent, const QString& caption, const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& caption,
                                         const QString& text, QMessageBox::StandardButtons buttons,
                                         QMessageBox::StandardButton defaultButton) override;
    QString getOpenFileName(QWidget* parent, const QString& caption, const QString& startPath,
                            const QString& filter, const QString& objectName) override;
    QString getSaveFileName(QWidget* parent, const QString& caption, const QString& startPath,
                            const QString& filter, const QString& objectName) override;
    QString getExistingDirectory(QWidget* parent, const QString& caption,
                                 const QString& startDirectory, const QString& objectName) override;
    QString getExistingDirectoryWithChoice(QWidget* parent, const QString& caption,
                                           const QString& startDirectory, const QString& objectName,
                                           DirectoryChoice* choice) override;
    int getItem(QWidget* parent, const QString& caption, const QString& label,
                const QStringList& items, int current, const QString& objectName) override;
    QColor getColor(QWidget* parent, const QColor& initial, const QString& objectName) override;

private:
    DialogCall& record(DialogCall::Kind kind, QWidget* parent, const QString& caption);
    void recordMessage(DialogCall::Kind kind, QWidget* parent, const QString& caption,
                       const QString& text);
    void recordFileDialog(DialogCall::Kind kind, QWidget* parent, const QString& caption,
                          const QString& startPath, const QString& filter,
                          const QString& objectName);

    DialogService* previous_;
    QVector<DialogCall> calls_;
    QQueue<QString> openFileNames_;
    QQueue<QString> saveFileNames_;
    QQueue<QString> directories_;
    QQueue<QColor> colors_;
    QQueue<QMessageBox::StandardButton> answers_;
    QQueue<int> items_;
    QQueue<QPair<bool, int>> directoryChoices_;
};
