// The General tab: the pose the next render shows (rotation sliders, zoom,
// projection, sample step, background), the transfer functions with their
// preview and editor, and the gradient opacity curve with its file actions.
// Controls only collect; apply() hands the view what changed.
#pragma once

#include "scene/records/Pose.h"
#include "transfer/model/TransferFunctionList.h"

#include <vtkSmartPointer.h>

#include <memory>

struct LoadedVolume;
struct PanelContext;
class vtkPiecewiseFunction;

class GeneralTab {
public:
    explicit GeneralTab(PanelContext& context);
    ~GeneralTab();
    GeneralTab(const GeneralTab&) = delete;
    GeneralTab& operator=(const GeneralTab&) = delete;

    // The pose the controls show (not yet applied where they changed); the
    // view's sample step while the field holds none it can take.
    Pose pose() const;
    const TransferFunctionList& transferFunctions() const { return *transferFunctions_; }

    // A new volume: its transfer functions and gradient curve, and the
    // controls at their start.
    void takeVolume(const LoadedVolume& loaded);
    void resetControls();
    // The controls showing the pose (whole degrees and hundredths of zoom,
    // as the sliders hold them); apply() hands it to the view.
    void showPose(const Pose& pose);
    // Hands the view the sample step, projection, gradient curve, background,
    // rotation and zoom where they changed; true when anything did. A sample
    // step that is refused is reported and the previous one stays.
    bool apply();
    // The gradient curve as a function over the volume's axis end.
    vtkSmartPointer<vtkPiecewiseFunction> gradientFunction() const;

    // The sliders and their boxes follow a pose the view took itself (the
    // mouse): they hold what the view shows, so Render changes nothing.
    void followPose(const Pose& pose);
    void rotationChanged(int axis, int value);
    void zoomChanged(int value);
    void parallelViewClicked(bool on);
    void perspectiveViewClicked(bool on);
    void backgroundColorButtonClicked();
    void openEditor();
    void loadGradientFile();
    void saveGradientFile();

private:
    // The smallest step a ray takes: a thousandth of the smallest spacing.
    float finestSampleStep() const;
    // The field's step; false when it is no number or finer than the finest.
    bool fieldSampleStep(float* step) const;
    // The step the field holds, or the view's when the field's is refused.
    float readSampleStep();

    PanelContext& context_;
    // Shared with the preview, which keeps a pointer to it.
    std::unique_ptr<TransferFunctionList> transferFunctions_;
    int rotation_[3] = {0, 0, 0}; // the sliders' angles
    double zoom_ = 1.0;
    float background_[3] = {0.0f, 0.0f, 0.0f};
};
