/*
 * Converts between the stored lamp angles and the positions of the two dials, adding the offsets
 * on the way in and subtracting them on OK. wrapDegrees keeps every result in 0..359.
 */
#include "editors/MLDirectionEditorImpl.h"

#include "ui_MLDirectionEditor.h"

namespace {

// Each dial shows its angle turned by a fixed offset, so the angles (0, 0)
// show the dials at 90 and 180.
constexpr int kSideOffset = 90;
constexpr int kUprightOffset = 180;

// Degrees brought into 0..359, also for negative angles.
int wrapDegrees(int degrees)
{
    // C++ % keeps the sign of the dividend: -30 % 360 is -30, which becomes 330.
    const int wrapped = degrees % 360;
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

} // namespace

MLDirectionEditorImpl::MLDirectionEditorImpl(QWidget* parent, const char* name, int sideAngle,
                                             int uprightAngle)
    : MLDirectionEditor(parent, name, false, {})
{
    // The base constructor's call ran the base version, because virtual calls made during a
    // constructor do not reach the subclass, so the title is set here.
    languageChange();
    setAngles(sideAngle, uprightAngle);
}

void MLDirectionEditorImpl::setAngles(int sideAngle, int uprightAngle)
{
    sideAngle_ = sideAngle;
    uprightAngle_ = uprightAngle;
    accepted_ = false;
    ui->ML_sideView->setValue(wrapDegrees(sideAngle + kSideOffset));
    ui->ML_uprightView->setValue(wrapDegrees(uprightAngle + kUprightOffset));
}

void MLDirectionEditorImpl::languageChange()
{
    MLDirectionEditor::languageChange();
    setWindowTitle(tr("Magic Lamp Direction Editor"));
}

void MLDirectionEditorImpl::MLOkayButtonClicked()
{
    const int side = wrapDegrees(ui->ML_sideView->value() - kSideOffset);
    const int upright = wrapDegrees(ui->ML_uprightView->value() - kUprightOffset);
    if (side == sideAngle_ && upright == uprightAngle_) {
        close();
        return;
    }
    sideAngle_ = side;
    uprightAngle_ = upright;
    accepted_ = true;
    accept();
}
