// The 3D dithering animation editor: the start point, further key points with their
// frames, the frame total and "Start Animation" (see KeyPointEditorImpl.h).
#pragma once

#include "animation/editors/DithAnim_newPointImpl.h"
#include "animation/editors/DithAnim_startPointImpl.h"
#include "animation/editors/DithAnimationEditor.h"
#include "animation/editors/KeyPointEditorImpl.h"

class DithAnimationEditorImpl
    : public KeyPointEditorImpl<DithAnimationEditor, DithAnimPoint, DithAnim_startPointImpl,
                                DithAnim_newPointImpl> {
    Q_OBJECT

public:
    DithAnimationEditorImpl(QWidget* parent, const char* name, const DithAnimPoint& start)
        : KeyPointEditorImpl(parent, name, start)
    { }
};
