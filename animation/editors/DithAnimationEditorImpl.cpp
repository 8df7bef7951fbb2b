/*
 * Forwards each button slot of the dithering editor to points_, which holds the start point, the
 * further key points, the list box and the frame counter.
 */
#include "animation/editors/DithAnimationEditorImpl.h"

#include "ui_DithAnimationEditor.h"

// points_ is a member, so it is built after the base constructor has run, and ui->pointBox and
// ui->frameCounter are read only then.
DithAnimationEditorImpl::DithAnimationEditorImpl(QWidget* parent, const char* name,
                                                 const DithAnimPoint& start)
    : DithAnimationEditor(parent, name, false, {}),
      points_(this, ui->pointBox, ui->frameCounter, start)
{ }

void DithAnimationEditorImpl::startPointButtonClicked()
{
    points_.editStartPoint();
}

void DithAnimationEditorImpl::newPointButtonClicked()
{
    points_.addPoint();
}

void DithAnimationEditorImpl::editPointButtonClicked()
{
    points_.editPoint();
}

void DithAnimationEditorImpl::deletePointButtonClicked()
{
    points_.deletePoint();
}

void DithAnimationEditorImpl::startAnimationButtonClicked()
{
    // points_ decides whether the animation can start.
    points_.startAnimation();
}

void DithAnimationEditorImpl::savePointsButtonClicked()
{
    points_.save();
}

void DithAnimationEditorImpl::loadPointsButtonClicked()
{
    points_.load();
}
