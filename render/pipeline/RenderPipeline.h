// RenderPipeline: the whole volume rendering pipeline of one view (renderer,
// volume, volume property, ray cast mapper and the composite kernel) with the
// operations that load a volume, set the view and the methods, and render,
// apart from any window.
//
// How a frame is drawn is the owner's business: the render view draws into
// its OpenGL window, the command-line renderer casts into memory (no display,
// no OpenGL). Both go through the same mapper, so both get the same pixels.
//
// Every volume gets a whole new pipeline (setVolume): settings that live in
// the pipeline (transfer functions, gradient opacity, method parameters,
// orientation, zoom, sample distance, projection, camera) start afresh.
// Background, the Magic Lamp direction, the lens thickness and the number of
// depth-of-field sample points are the pipeline's own and survive.
//
// The pose and the methods' settings are held as records (scene/records) and
// handed to the kernel whole; a scene comes in at once through apply().
// What the records hold is what the next picture shows, so a film can take
// them, change them frame by frame and put them back.
#pragma once

#include "render/pipeline/RenderProgress.h"
#include "scene/records/CameraParameters.h"
#include "scene/records/CutAway.h"
#include "scene/records/MethodSettings.h"
#include "scene/records/Pose.h"

#include <vtkSmartPointer.h>

#include <array>
#include <functional>
#include <string>

class QString;
struct Scene;
class VolumeRayCastCompositeFunction;
class VolumeRayCastMapper;
class vtkColorTransferFunction;
class vtkImageData;
class vtkPiecewiseFunction;
class vtkRenderer;
class vtkVolume;
class vtkVolumeProperty;

class RenderPipeline {
public:
    // Draws one frame of the renderer (the camera's clipping range already
    // follows the volume).
    using FrameDrawer = std::function<void()>;
    // Hands over a new renderer in place of the previous one (setVolume).
    using RendererSwap = std::function<void(vtkRenderer* previous, vtkRenderer* next)>;

    RenderPipeline();
    ~RenderPipeline();
    RenderPipeline(const RenderPipeline&) = delete;
    RenderPipeline& operator=(const RenderPipeline&) = delete;

    void setFrameDrawer(FrameDrawer drawer) { drawFrame_ = std::move(drawer); }
    void setRendererSwap(RendererSwap swap) { swapRenderer_ = std::move(swap); }
    // Frames drawn into memory: the size of the picture, which a renderer
    // without a window cannot know (it sets the aspect ratio the camera is
    // framed with). A window's renderer takes the window's own size.
    void setImageSize(int width, int height);
    // Casts the current view into memory at the image size: the drawer of a
    // pipeline without a window. The picture is the mapper's last image.
    void castInMemory();
    // Casts the view as the next frame would show it (with depth of field
    // when asked) at width x height in memory, without drawing: a window
    // keeps the picture it shows, and its own size and drawer are back
    // afterwards. The camera's framing does not depend on the size, so a
    // larger size gives the same picture with more pixels. Read it with
    // picture(); a cast that fails reports through the mapper's VTK errors.
    void castPicture(int width, int height, bool depthOfField, bool useRandomSamplePoints,
                     const RenderProgress& progress = {},
                     const std::function<bool()>& cancelled = {});
    // The largest side of a picture this renderer offers: an image within
    // what OpenGL drivers take as a frame buffer, and one whose cast (about
    // 40 bytes a pixel) fits in an ordinary machine's memory.
    static constexpr int largestPictureSide = 8192;
    // The last picture cast or drawn, composited over the background, as an
    // RGB image (rows bottom-up); null when nothing was cast yet.
    vtkSmartPointer<vtkImageData> picture() const;

    // A new pipeline for the image; the camera frames the whole volume.
    // Returns false, changing nothing, with a one-line message in *error,
    // for a null image, one less than 2 samples thick along an axis, or one
    // whose gradients do not fit in memory.
    bool setVolume(vtkImageData* data, vtkColorTransferFunction* color,
                   vtkPiecewiseFunction* opacity, QString* error = nullptr);
    // The whole scene of the volume this pipeline holds, at once: the
    // transfer functions (sample values times `scalarScale`), the gradient
    // and context curves over `curveAxisEnd` (the volume's maximum value),
    // the pose, every method, the cut-away and, when the scene holds one, the camera. The
    // one way a scene reaches a renderer; renders nothing.
    void apply(const Scene& scene, double scalarScale, float curveAxisEnd);
    void setTransferFunctions(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity);
    void setGradientOpacity(vtkPiecewiseFunction* gradientOpacity);

    // The pose, set whole: orientation (absolute angles), zoom, projection,
    // sample step and background.
    void setPose(const Pose& pose);
    const Pose& pose() const { return pose_; }
    // Moves the camera to look along z at the point, keeping its z coordinate.
    void moveFocalPoint(double x, double y, double z);
    std::array<double, 3> focalPoint() const;
    // The camera as a record, and put back from one.
    CameraParameters camera() const;
    void placeCamera(const CameraParameters& camera);
    float getScalarMax() const { return scalarMax; }

    // Nudges the volume so the mapper casts anew and draws one frame.
    void renderFrame();
    // With the Magic Lamp on, hands the kernel the lamp direction turned into
    // the volume's frame, so the lamp stays fixed in the view.
    void turnLampWithVolume();

    // The four methods as the next picture shows them. setMethods sets them
    // whole (the dithering mask is built only when dithering is on and its
    // lattice changed).
    const MethodSettings& methods() const { return methods_; }
    void setMethods(const MethodSettings& methods);
    void setDepthOfField(const DepthOfFieldParameters& depthOfField);
    // Switch, region and coefficients; the context colour in the record is
    // the caller's to turn into the context colour function.
    void setFocusContext(const FocusContextParameters& focusContext);
    void setContextFunctions(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity);
    void setDithering(const DitheringParameters& dithering);
    // The direction in the record is in the view's frame.
    void setMagicLamp(const MagicLampParameters& magicLamp);

    // The ring (its passes reported to the progress) or random depth of
    // field with the camera's focal disk and the sample points. `cancelled`
    // is asked between passes: once it answers true the passes left are
    // skipped but the last, which shows the average of the passes cast.
    void renderDepthOfField(bool useRandomSamplePoints, const RenderProgress& progress = {},
                            const std::function<bool()>& cancelled = {});
    // The ring with the given values, without status texts.
    void renderDepthOfFieldFrame(double lensThickness, int points);

    // The crop box, the clip planes and the projection. Settings that cannot
    // give a picture of this volume (CutAway::problem) are refused: false,
    // the reason in *reason, and the settings in force stay.
    bool setCutAway(const CutAway& cutAway, std::string* reason = nullptr);
    const CutAway& cutAway() const { return cutAway_; }
    // A plane through the volume's centre whose kept side faces away from
    // the camera, in the volume's own frame (millimetres from voxel 0): what
    // "clip from the viewer's side" cuts with, whatever the pose.
    ClipPlane planeFacingViewer() const;

    vtkRenderer* getRenderer() const;
    vtkVolume* getVolume() const;
    VolumeRayCastMapper* getMapper() const;
    vtkVolumeProperty* getProperty() const;
    VolumeRayCastCompositeFunction* getFunction() const;

    const int* getDimensions() const { return dimensions; }
    const float* getSpacing() const { return spacing; }
    const float* getLampDirection() const { return methods_.magicLamp.direction; }

    // The lamp direction (view frame) turned back by the volume's orientation
    // angles (degrees), so that it reads in the volume's own frame.
    static void lampDirectionInVolumeFrame(const double orientation[3], const float direction[3],
                                           float result[3]);

private:
    // Marks the volume modified by an invisible turn that cancels over two
    // renders, so that every explicit render casts anew.
    void nudge();
    void frameCamera();
    // Builds the mask for the dithering record when dithering is on and the
    // kernel holds no mask of that lattice for this volume.
    void buildDitheringMaskIfNeeded();
    // The render pass of a depth-of-field picture of that many passes.
    std::function<void()> passesThenFrame(int passes, std::function<bool()> cancelled = {});

    FrameDrawer drawFrame_;
    RendererSwap swapRenderer_;
    int imageSize[2] = {0, 0};
    // castPicture runs: every pass goes to memory at imageSize, window or not.
    bool framesInMemory_ = false;

    vtkSmartPointer<vtkRenderer> renderer;
    vtkSmartPointer<vtkVolume> volume;
    vtkSmartPointer<VolumeRayCastMapper> mapper;
    vtkSmartPointer<vtkVolumeProperty> property;
    vtkSmartPointer<VolumeRayCastCompositeFunction> function;
    float scalarMax = 1.0f;
    bool nudgeSign = false;
    int dimensions[3] = {0, 0, 0};
    float spacing[3] = {0.0f, 0.0f, 0.0f};
    Pose pose_;
    MethodSettings methods_;
    CutAway cutAway_;
    // Whether the kernel's mask was built for methods_.dithering's lattice
    // on this volume.
    bool ditheringMaskCurrent = false;
};
