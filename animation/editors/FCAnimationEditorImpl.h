// The F+C animation editor: the start point, further key points with their
// frames, the frame total and "Start Animation" (see KeyPointList.h).
#pragma once

#include "animation/editors/FCAnim_newPointImpl.h"
#include "animation/editors/FCAnim_startPointImpl.h"
#include "animation/editors/FCAnimationEditor.h"
#include "animation/editors/KeyPointList.h"
#include "animation/keys/FCAnimPoint.h"

class FCAnimationEditorImpl : public FCAnimationEditor {
    Q_OBJECT

public:
    // `start` becomes point 0; the editor opens with no further point.
    FCAnimationEditorImpl(QWidget* parent, const char* name, const FCAnimPoint& start);

    // True when "Start Animation" closed the editor with at least two points.
    bool wasAccepted() const { return points_.started(); }
    const FCAnimPoint* points() const { return points_.points(); }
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
    KeyPointList<FCAnimPoint, FCAnim_startPointImpl, FCAnim_newPointImpl> points_;
};
