// The three slice views (axial, coronal, sagittal) in a column beside the 3D
// view, linked through one SliceSettings record: a click in one view moves
// the crosshair and the other two follow to its slices, the wheel pages one
// view through its slices (moving the crosshair with it), a right drag sets
// window (horizontal) and level (vertical) for all three, and the window
// presets above them set both at once; the button beside them asks for the
// crosshair as the Focus+Context focus. Nothing here waits for the 3D view:
// a slice is cut and drawn in the time of a repaint.
#pragma once

#include "scene/records/SliceSettings.h"
#include "slices/model/SliceOrientation.h"

#include <QWidget>

#include <vtkSmartPointer.h>

#include <array>

class QComboBox;
class SliceView;
class vtkImageData;

class SliceViews : public QWidget {
    Q_OBJECT

public:
    explicit SliceViews(QWidget* parent = nullptr);
    ~SliceViews() override;

    // A newly shown volume: the crosshair moves to its centre and the window
    // spans its whole sample range (0 to maxValue); the CT presets are placed
    // on its samples by the CT presets' rule, which needs its scalar scale.
    void setVolume(vtkImageData* volume, int maxValue, double scalarScale);

    const SliceSettings& settings() const { return settings_; }
    // The crosshair is kept inside the volume; a window of 0 or less is
    // taken as 1.
    void setSettings(const SliceSettings& settings);
    // The layout choice is kept with the settings; the widget shows itself
    // for ViewLayout::ThreeDAndSlices and hides for ThreeDOnly.
    void setViewLayout(ViewLayout layout);

    SliceView* view(SliceOrientation orientation) const;

signals:
    void settingsChanged(const SliceSettings& settings);
    // "Set as F+C focus": the crosshair's voxel is to be the focus centre.
    void focusRequested(const SliceSettings& settings);

private:
    void stepSlice(SliceOrientation orientation, int steps);
    void pickCrosshair(SliceOrientation orientation, int horizontal, int vertical);
    void dragWindowLevel(int dx, int dy);
    void choosePreset(int index);
    void apply(const SliceSettings& settings);

    std::array<SliceView*, 3> views_ {};
    QComboBox* presets_ = nullptr;
    vtkSmartPointer<vtkImageData> volume_;
    int dimensions_[3] = {1, 1, 1};
    int maxValue_ = 256;
    double scalarScale_ = 1.0;
    SliceSettings settings_;
};
