// The F+C animation editor: the start point, further key points with their
// frames, the frame total and "Start Animation" (see KeyPointEditorImpl.h).
#pragma once

#include "animation/editors/FCAnim_newPointImpl.h"
#include "animation/editors/FCAnim_startPointImpl.h"
#include "animation/editors/FCAnimationEditor.h"
#include "animation/editors/KeyPointEditorImpl.h"

class FCAnimationEditorImpl
    : public KeyPointEditorImpl<FCAnimationEditor, FCAnimPoint, FCAnim_startPointImpl,
                                FCAnim_newPointImpl> {
    Q_OBJECT

public:
    FCAnimationEditorImpl(QWidget* parent, const char* name, const FCAnimPoint& start)
        : KeyPointEditorImpl(parent, name, start)
    { }
    // The start point with the open volume's voxel spacing, with which the
    // focus region editor shows the points' regions.
    FCAnimationEditorImpl(QWidget* parent, const char* name, FCAnimPoint start,
                          const float voxelSpacing[3])
        : KeyPointEditorImpl(parent, name, withSpacing(start, voxelSpacing))
    { }

private:
    static FCAnimPoint withSpacing(FCAnimPoint point, const float voxelSpacing[3])
    {
        std::copy(voxelSpacing, voxelSpacing + 3, point.voxelSpacing);
        return point;
    }
};
