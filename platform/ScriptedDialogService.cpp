/*
 * Each dialog request is appended to calls_ as a DialogCall holding the fields its kind uses.
 * Dialogs that answer then dequeue from the queue that belongs to their kind, so answers are used
 * strictly in the order they were queued, apart from calls of other kinds. The constructor swaps
 * itself in as the global service and keeps the one it replaced. Each destructor puts back only
 * that one, so doubles whose lifetimes overlap must be destroyed in reverse order of creation.
 */
#include "platform/ScriptedDialogService.h"

namespace {

template <typename T>
T takeOr(QQueue<T>& queue, const T& fallback)
{
    // An answer is removed only when one exists; an empty queue returns the fallback and consumes
    // nothing.
    return queue.isEmpty() ? fallback : queue.dequeue();
}

// What a message box returns when it is closed without a choice.
QMessageBox::StandardButton escapeButton(QMessageBox::StandardButtons buttons)
{
    // Cancel wins over No when both are offered: Yes|No|Cancel gives Cancel, Yes|No gives No, and
    // Ok alone gives NoButton.
    if (buttons.testFlag(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    if (buttons.testFlag(QMessageBox::No))
        return QMessageBox::No;
    return QMessageBox::NoButton;
}

} // namespace

ScriptedDialogService::ScriptedDialogService() : previous_(DialogService::setInstance(this)) { }

ScriptedDialogService::~ScriptedDialogService()
{
    DialogService::setInstance(previous_);
}

QVector<DialogCall> ScriptedDialogService::callsOf(DialogCall::Kind kind) const
{
    QVector<DialogCall> matching;
    // Copies the matching records in call order; calls made later do not change the returned
    // vector.
    for (const DialogCall& call : calls_)
        if (call.kind == kind)
            matching.append(call);
    return matching;
}

// The returned reference points into calls_ and is valid only until the next append, which may
// reallocate, so callers fill in their extra fields at once.
DialogCall& ScriptedDialogService::record(DialogCall::Kind kind, QWidget* parent,
                                          const QString& caption)
{
    DialogCall call;
    call.kind = kind;
    call.parent = parent;
    call.caption = caption;
    calls_.append(call);
    return calls_.last();
}

void ScriptedDialogService::recordMessage(DialogCall::Kind kind, QWidget* parent,
                                          const QString& caption, const QString& text)
{
    record(kind, parent, caption).text = text;
}

void ScriptedDialogService::recordFileDialog(DialogCall::Kind kind, QWidget* parent,
                                             const QString& caption, const QString& startPath,
                                             const QString& filter, const QString& objectName)
{
    DialogCall& call = record(kind, parent, caption);
    call.startPath = startPath;
    call.filter = filter;
    call.objectName = objectName;
}

void ScriptedDialogService::information(QWidget* parent, const QString& caption,
                                        const QString& text)
{
    recordMessage(DialogCall::Information, parent, caption, text);
}

void ScriptedDialogService::warning(QWidget* parent, const QString& caption, const QString& text)
{
    recordMessage(DialogCall::Warning, parent, caption, text);
}

void ScriptedDialogService::critical(QWidget* parent, const QString& caption, const QString& text)
{
    recordMessage(DialogCall::Critical, parent, caption, text);
}

QMessageBox::StandardButton ScriptedDialogService::question(QWidget* parent, const QString& caption,
                                                            const QString& text,
                                                            QMessageBox::StandardButtons buttons,
                                                            QMessageBox::StandardButton)
{
    recordMessage(DialogCall::Question, parent, caption, text);
    // The default button plays no part in the reply; with no queued answer the escape button of
    // the offered set is returned.
    return takeOr(answers_, escapeButton(buttons));
}

QString ScriptedDialogService::getOpenFileName(QWidget* parent, const QString& caption,
                                               const QString& startPath, const QString& filter,
                                               const QString& objectName)
{
    recordFileDialog(DialogCall::OpenFile, parent, caption, startPath, filter, objectName);
    return takeOr(openFileNames_, QString());
}

QString ScriptedDialogService::getSaveFileName(QWidget* parent, const QString& caption,
                                               const QString& startPath, const QString& filter,
                                               const QString& objectName)
{
    recordFileDialog(DialogCall::SaveFile, parent, caption, startPath, filter, objectName);
    return takeOr(saveFileNames_, QString());
}

QString ScriptedDialogService::getExistingDirectory(QWidget* parent, const QString& caption,
                                                    const QString& startDirectory,
                                                    const QString& objectName)
{
    recordFileDialog(DialogCall::Directory, parent, caption, startDirectory, QString(), objectName);
    return takeOr(directories_, QString());
}

QString ScriptedDialogService::getExistingDirectoryWithChoice(QWidget* parent,
                                                              const QString& caption,
                                                              const QString& startDirectory,
                                                              const QString& objectName,
                                                              DirectoryChoice* choice)
{
    // Shares the directories_ queue with getExistingDirectory, so queued paths serve both in call
    // order.
    recordFileDialog(DialogCall::Directory, parent, caption, startDirectory, QString(), objectName);
    // The choice is copied into the record before a queued answer overwrites it, so the record
    // shows it as offered.
    if (choice)
        calls_.last().choice = *choice;
    const QString directory = takeOr(directories_, QString());
    // A queued choice is used only when a directory came back and the caller passed a choice; a
    // cancelled dialog leaves the choice queue untouched for the next call.
    if (directory.isEmpty() || !choice || directoryChoices_.isEmpty())
        return directory;
    const QPair<bool, int> answer = directoryChoices_.dequeue();
    choice->checked = answer.first;
    choice->number = answer.second;
    return directory;
}

int ScriptedDialogService::getItem(QWidget* parent, const QString& caption, const QString& label,
                                   const QStringList& items, int current, const QString& objectName)
{
    DialogCall& call = record(DialogCall::Item, parent, caption);
    call.text = label;
    call.items = items;
    call.current = current;
    call.objectName = objectName;
    // The queued index is dequeued even when it is invalid: with three items, a queued 5 returns
    // -1 and is gone.
    const int index = takeOr(items_, -1);
    return index >= 0 && index < items.size() ? index : -1;
}

QColor ScriptedDialogService::getColor(QWidget* parent, const QColor& initial,
                                       const QString& objectName)
{
    // A colour dialog has no caption, so its record keeps an empty one.
    DialogCall& call = record(DialogCall::Color, parent, QString());
    call.objectName = objectName;
    call.initialColor = initial;
    return takeOr(colors_, QColor());
}
