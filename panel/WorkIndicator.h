// What the panel shows while the view does long work (a film or a
// depth-of-field render): the settings column is disabled, so no setting
// changes under the running work; the Cancel button is enabled and stops the
// work after its current frame or pass; the progress bar shows the steps
// done of all and, once a step has been timed, the time left. Everything
// goes back when the work ends.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QProgressBar;
class QPushButton;
class QWidget;
class VTKBox;

class WorkIndicator : public QObject {
    Q_OBJECT

public:
    WorkIndicator(VTKBox* view, QWidget* settings, QProgressBar* progress, QPushButton* cancel,
                  QObject* parent = nullptr);

    // "12 / 50, about 3 min 10 s left" after `elapsedSeconds` for `done` steps.
    static QString progressText(int done, int total, double elapsedSeconds);

private:
    void setWorking(bool working);
    void showProgress(int done, int total);

    QWidget* settings_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QElapsedTimer started_;
};
