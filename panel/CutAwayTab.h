// The Cut Away tab: the crop box (six voxel bounds and Reset to the whole
// volume), clip planes placed facing the viewer, moved along their normal
// and flipped, and the projection. Like the other tabs' values, the cut
// waits for Render; a cut that cannot give a picture of the volume is
// refused there with its reason and the controls return to the cut in force.
#pragma once

#include "scene/records/CutAway.h"

#include <QObject>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QWidget;
struct PanelContext;

class CutAwayTab : public QObject {
    Q_OBJECT
public:
    // Adds its page to the panel's tabs.
    explicit CutAwayTab(PanelContext& context);

    // The cut the controls show.
    CutAway parameters() const;
    // The whole volume of the open dimensions, no planes, composite.
    void resetControls();
    void showParameters(const CutAway& cutAway);
    // The view gets the controls' cut when it differs from its own; true
    // then. A refused cut is reported and the controls show the view's.
    bool apply();
    // Moves the last clip plane by whole millimetres along its normal, as
    // its slider does; false when there is no plane.
    bool moveLastPlane(int millimetres);

    QWidget* page() const { return page_; }

signals:
    // The tab's Render button, which does what the other tabs' do.
    void renderRequested();

private:
    QWidget* buildCropGroup();
    QWidget* buildPlaneGroup();
    QWidget* buildProjectionGroup();
    void clipFromViewer();
    void flipPlane();
    void removePlanes();
    void showPlanes();
    // Bounds of the spin boxes: 0 to the last voxel of each axis.
    void setCropRanges();

    PanelContext& context_;
    QWidget* page_ = nullptr;
    QCheckBox* cropBox_ = nullptr;
    std::array<QSpinBox*, 6> bounds_ {};
    QLabel* planesLabel_ = nullptr;
    QSlider* planeDepth_ = nullptr;
    QComboBox* projection_ = nullptr;
    // The planes as placed; the depth slider moves the last one along its
    // normal by whole millimetres.
    std::vector<ClipPlane> planes_;
};
