// The Magic Lamp animation editor: the start point, further key points with their
// frames, the frame total and "Start Animation" (see KeyPointList.h).
#pragma once

#include "animation/editors/KeyPointList.h"
#include "animation/editors/MLAnim_newPointImpl.h"
#include "animation/editors/MLAnim_startPointImpl.h"
#include "animation/editors/MLAnimationEditor.h"
#include "animation/keys/MLAnimPoint.h"

class MLAnimationEditorImpl : public MLAnimationEditor {
    Q_OBJECT

public:
    // `start` becomes point 0; the editor opens with no further point.
    MLAnimationEditorImpl(QWidget* parent, const char* name, const MLAnimPoint& start);

    // True when "Start Animation" closed the editor with at least two points.
    bool wasAccepted() const { return points_.started(); }
    const MLAnimPoint* points() const { return points_.points(); }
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
    KeyPointList<MLAnimPoint, MLAnim_startPointImpl, MLAnim_newPointImpl> points_;
};
