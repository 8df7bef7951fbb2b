/*
 * Ties a view's long work to the panel's controls. When the view starts working, the settings
 * widget is disabled, Cancel is enabled and a timer starts; when the work ends, these are undone
 * and the progress bar is hidden. Cancel is connected straight to the view's cancelWork.
 */
#include "panel/WorkIndicator.h"

#include "animation/editors/FilmLength.h"
#include "render/view/VTKBox.h"

#include <QProgressBar>
#include <QPushButton>

WorkIndicator::WorkIndicator(VTKBox* view, QWidget* settings, QProgressBar* progress,
                             QPushButton* cancel, QObject* parent)
    : QObject(parent), settings_(settings), progress_(progress), cancel_(cancel)
{
    // Nothing is running yet, so there is nothing to cancel and no progress to show.
    cancel_->setEnabled(false);
    progress_->hide();
    connect(view, &VTKBox::workingChanged, this, &WorkIndicator::setWorking);
    connect(view, &VTKBox::setRenderProgress, this, &WorkIndicator::showProgress);
    connect(cancel_, &QPushButton::clicked, view, &VTKBox::cancelWork);
}

QString WorkIndicator::progressText(int done, int total, double elapsedSeconds)
{
    QString text = QStringLiteral("%1 / %2").arg(done).arg(total);
    if (done > 0 && done < total && elapsedSeconds > 0.0) {
        // The remaining time assumes an even pace: 10 of 50 steps in 20 s gives 20 / 10 × 40 = 80
        // s left.
        const double left = elapsedSeconds / done * (total - done);
        text += QStringLiteral(", ") + velmora::film::durationText(left) + QStringLiteral(" left");
    }
    return text;
}

void WorkIndicator::setWorking(bool working)
{
    settings_->setEnabled(!working);
    cancel_->setEnabled(working);
    if (working)
        started_.start();
    else
        progress_->hide();
}

void WorkIndicator::showProgress(int done, int total)
{
    // A total of 0 or less hides the bar.
    progress_->setVisible(total > 0);
    if (total > 0) {
        progress_->setRange(0, total);
        progress_->setValue(done);
        // A timer that was never started counts as no time elapsed, so no remaining time is shown.
        const double elapsed = started_.isValid() ? started_.nsecsElapsed() * 1e-9 : 0.0;
        progress_->setFormat(progressText(done, total, elapsed));
    }
    // Repainting at once lets the bar update while the work is still keeping the event loop busy.
    progress_->repaint();
}
