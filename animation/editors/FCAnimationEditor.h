// Form of the F+C animation editor (the shared key-point editor form).
// FCAnimationEditorImpl gives it life.
#pragma once

#include "animation/editors/KeyPointEditorForm.h"

class FCAnimationEditor : public KeyPointEditorForm {
    Q_OBJECT

public:
    explicit FCAnimationEditor(QWidget* parent = nullptr, const char* name = nullptr,
                               bool modal = false, Qt::WindowFlags flags = {})
        : KeyPointEditorForm("FCAnimationEditor", "Focus+Context Animation Editor", parent, name,
                             modal, flags)
    { }
};
