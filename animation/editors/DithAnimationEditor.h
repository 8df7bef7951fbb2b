// Form of the 3D dithering animation editor (the shared key-point editor form).
// DithAnimationEditorImpl gives it life.
#pragma once

#include "animation/editors/KeyPointEditorForm.h"

class DithAnimationEditor : public KeyPointEditorForm {
    Q_OBJECT

public:
    explicit DithAnimationEditor(QWidget* parent = nullptr, const char* name = nullptr,
                                 bool modal = false, Qt::WindowFlags flags = {})
        : KeyPointEditorForm("DithAnimationEditor", "Dithering Animation Editor", parent, name,
                             modal, flags)
    { }
};
