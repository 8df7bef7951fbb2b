// The Magic Lamp animation editor: the start point, further key points with their
// frames, the frame total and "Start Animation" (see KeyPointEditorImpl.h).
#pragma once

#include "animation/editors/KeyPointEditorImpl.h"
#include "animation/editors/MLAnim_newPointImpl.h"
#include "animation/editors/MLAnim_startPointImpl.h"
#include "animation/editors/MLAnimationEditor.h"

class MLAnimationEditorImpl
    : public KeyPointEditorImpl<MLAnimationEditor, MLAnimPoint, MLAnim_startPointImpl,
                                MLAnim_newPointImpl> {
    Q_OBJECT

public:
    MLAnimationEditorImpl(QWidget* parent, const char* name, const MLAnimPoint& start)
        : KeyPointEditorImpl(parent, name, start)
    { }
};
