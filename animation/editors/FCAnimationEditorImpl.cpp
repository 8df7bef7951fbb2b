/*
 * Forwards each button of the F+C animation editor to the points_ member, which holds the key
 * points, the list and the frame total.
 */
#include "animation/editors/FCAnimationEditorImpl.h"

#include "ui_FCAnimationEditor.h"

FCAnimationEditorImpl::FCAnimationEditorImpl(QWidget* parent, const char* name,
                                             const FCAnimPoint& start)
    : FCAnimationEditor(parent, name, false, {}),
      points_(this, ui->pointBox, ui->frameCounter, start)
{ }

void FCAnimationEditorImpl::startPointButtonClicked()
{
    points_.editStartPoint();
}

void FCAnimationEditorImpl::newPointButtonClicked()
{
    points_.addPoint();
}

void FCAnimationEditorImpl::editPointButtonClicked()
{
    points_.editPoint();
}

void FCAnimationEditorImpl::deletePointButtonClicked()
{
    points_.deletePoint();
}

void FCAnimationEditorImpl::startAnimationButtonClicked()
{
    points_.startAnimation();
}

void FCAnimationEditorImpl::savePointsButtonClicked()
{
    points_.save();
}

void FCAnimationEditorImpl::loadPointsButtonClicked()
{
    points_.load();
}
