/*
 * Subtracts half the extent from the world focal point so the views' box is centred on zero, and
 * sets up both outline views. On OK it adds half the extent back to the front view's point and
 * marks the dialog accepted.
 */
#include "editors/focalEditorImpl.h"

#include "ui_focalEditor.h"

#include <algorithm>

focalEditorImpl::focalEditorImpl(QWidget* parent, const char* name, const int extent[3],
                                 const float orientation[3], const double focalPoint[3])
    : focalEditor(parent, name, false, {})
{
    std::copy(extent, extent + 3, extent_);
    std::copy(orientation, orientation + 3, orientation_);
    for (int i = 0; i < 3; ++i)
        point_[i] = focalPoint[i] - extent_[i] * 0.5;
    ui->frontView->setup(extent_, orientation_, point_, QStringLiteral("front"));
    ui->uprightView->setup(extent_, orientation_, point_, QStringLiteral("upright"));
}

void focalEditorImpl::okayButtonPressed()
{
    const velmora::Vector3 chosen = ui->frontView->getPoint();
    for (int i = 0; i < 3; ++i)
        point_[i] = chosen[i] + extent_[i] * 0.5;
    accepted_ = true;
    accept();
}
