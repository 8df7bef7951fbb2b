// Form of the Magic Lamp animation editor (the shared key-point editor form).
// MLAnimationEditorImpl gives it life.
#pragma once

#include "animation/editors/KeyPointEditorForm.h"

class MLAnimationEditor : public KeyPointEditorForm {
    Q_OBJECT

public:
    explicit MLAnimationEditor(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = {})
        : KeyPointEditorForm("MLAnimationEditor", "Magic Lamp Animation Editor", parent, name,
                             modal, flags)
    { }
};
