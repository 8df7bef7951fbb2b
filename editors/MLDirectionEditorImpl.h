// The Magic Lamp direction editor: two wrapping dials set the side and the
// upright angle of the lamp direction (see MagicLampDirection.h).
#pragma once

#include "editors/MLDirectionEditor.h"

class MLDirectionEditorImpl : public MLDirectionEditor {
    Q_OBJECT

public:
    // Angles in whole degrees; the dials show side + 90 and upright + 180.
    MLDirectionEditorImpl(QWidget* parent, const char* name, int sideAngle, int uprightAngle);

    // Starts over on the given angles, as if the editor had just been opened
    // on them: the dials show them and nothing counts as accepted.
    void setAngles(int sideAngle, int uprightAngle);

    int sideAngle() const { return sideAngle_; }
    int uprightAngle() const { return uprightAngle_; }
    // True only when OK closed the dialog with at least one angle changed.
    bool wasAccepted() const { return accepted_; }

public slots:
    void MLOkayButtonClicked() override;

protected slots:
    void languageChange() override;

private:
    int sideAngle_;
    int uprightAngle_;
    bool accepted_ = false;
};
