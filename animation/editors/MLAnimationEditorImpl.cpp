/*
 * Gives the Magic Lamp animation editor its behaviour: every button slot forwards to points_,
 * which is built on the editor's point list and frame counter together with the start point.
 */
#include "animation/editors/MLAnimationEditorImpl.h"

#include "ui_MLAnimationEditor.h"

MLAnimationEditorImpl::MLAnimationEditorImpl(QWidget* parent, const char* name,
                                             const MLAnimPoint& start)
    : MLAnimationEditor(parent, name, false, {}),
      points_(this, ui->pointBox, ui->frameCounter, start)
{ }

void MLAnimationEditorImpl::startPointButtonClicked()
{
    points_.editStartPoint();
}

void MLAnimationEditorImpl::newPointButtonClicked()
{
    points_.addPoint();
}

void MLAnimationEditorImpl::editPointButtonClicked()
{
    points_.editPoint();
}

void MLAnimationEditorImpl::deletePointButtonClicked()
{
    points_.deletePoint();
}

void MLAnimationEditorImpl::startAnimationButtonClicked()
{
    points_.startAnimation();
}

void MLAnimationEditorImpl::savePointsButtonClicked()
{
    points_.save();
}

void MLAnimationEditorImpl::loadPointsButtonClicked()
{
    points_.load();
}
