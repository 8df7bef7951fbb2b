// The 3D dithering animation editor: the start point, further key points with their
// frames, the frame total and "Start Animation" (see KeyPointList.h).
#pragma once

#include "animation/editors/DithAnim_newPointImpl.h"
#include "animation/editors/DithAnim_startPointImpl.h"
#include "animation/editors/DithAnimationEditor.h"
#include "animation/editors/KeyPointList.h"
#include "animation/keys/DithAnimPoint.h"

class DithAnimationEditorImpl : public DithAnimationEditor {
    Q_OBJECT

public:
    // `start` becomes point 0; the editor opens with no further point.
    DithAnimationEditorImpl(QWidget* parent, const char* name, const DithAnimPoint& start);

    // True when "Start Animation" closed the editor with at least two points.
    bool wasAccepted() const { return points_.started(); }
    const DithAnimPoint* points() const { return points_.points(); }
    int pointCount() const { return points_.count(); }

public slots:
    void startPointButtonClicked() override;
    void newPointButtonClicked() override;
    void editPointButtonClicked() override;
    void deletePointButtonClicked() override;
    void startAnimationButtonClicked() override;
    void savePointsButtonClicked() override;
    void loadPointsButtonClicked() override;

private:
    KeyPointList<DithAnimPoint, DithAnim_startPointImpl, DithAnim_newPointImpl> points_;
};
