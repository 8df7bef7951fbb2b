#include "render/view/VTKBox.h"

#include "render/capture/WindowImageWriter.h"
#include "render/pipeline/FilmStage.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"

#include <QStringList>
#include <QtGlobal>

#include <vtkCamera.h>
#include <vtkRenderer.h>

VTKBox::VTKBox(QWidget* parent, const char* name) : vtkQtRenderWindow(parent, name)
{
    pipeline.setFrameDrawer([this] { Render(); });
    pipeline.setRendererSwap([this](vtkRenderer* previous, vtkRenderer* next) {
        RemoveRenderer(previous);
        AddRenderer(next);
    });
    AddRenderer(pipeline.getRenderer());
    updateGL();
}

VTKBox::~VTKBox()
{
    RemoveRenderer(pipeline.getRenderer());
}

bool VTKBox::setVolume(vtkImageData* data, vtkColorTransferFunction* color,
                       vtkPiecewiseFunction* opacity, QString* error)
{
    QString refusal;
    const bool taken = pipeline.setVolume(data, color, opacity, &refusal);
    if (error)
        *error = refusal;
    else if (!taken)
        qWarning("VTKBox::setVolume: %s", qUtf8Printable(refusal));
    return taken;
}

void VTKBox::repaintTransferFunction(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity)
{
    emit setRenderStatus(QStringLiteral("Repaint Transfer Function"));
    pipeline.setTransferFunctions(color, opacity);
    pipeline.renderFrame();
    emit setRenderStatus(QString());
}

void VTKBox::setGradientOpacity(vtkPiecewiseFunction* gradientOpacity)
{
    pipeline.setGradientOpacity(gradientOpacity);
}

void VTKBox::setBackground(float red, float green, float blue)
{
    pipeline.setBackground(red, green, blue);
}

void VTKBox::setView(int dx, int dy, int dz, double zoom, float sampleDistance, bool parallel)
{
    pipeline.setView(dx, dy, dz, zoom, sampleDistance, parallel);
}

void VTKBox::setFocalPoint(double x, double y, double z)
{
    emit setRenderStatus(QStringLiteral("Setting Focal Point"));
    pipeline.moveFocalPoint(x, y, z);
    pipeline.renderFrame();
    emit setRenderStatus(QString());
}

double* VTKBox::getFocalPoint() const
{
    return pipeline.getFocalPoint();
}

float* VTKBox::getOrientation() const
{
    return pipeline.getOrientation();
}

void VTKBox::render()
{
    emit setRenderStatus(QStringLiteral("Rendering Image"));
    pipeline.turnLampWithVolume();
    pipeline.renderFrame();
    emit setRenderStatus(QString());
}

void VTKBox::setLenseThickness(double thickness)
{
    pipeline.setLenseThickness(thickness);
}

void VTKBox::setSamplePoints(int points)
{
    pipeline.setSamplePoints(points);
}

void VTKBox::renderDepthOfField(bool useRandomSamplePoints)
{
    emit setRenderStatus(QStringLiteral("Rendering Velmora"));
    // The ring announces each pass as "Render Velmora i/n"; the progress bar
    // follows those passes.
    pipeline.renderDepthOfField(useRandomSamplePoints, [this](const QString& text) {
        emit setRenderStatus(text);
        const QStringList pass = text.section(QLatin1Char(' '), -1).split(QLatin1Char('/'));
        if (pass.size() == 2)
            emit setRenderProgress(pass[0].toInt(), pass[1].toInt());
    });
    emit setRenderProgress(0, 0);
    emit setRenderStatus(QString());
}

void VTKBox::renderDepthOfFieldFrame(double lensThickness, int points)
{
    pipeline.renderDepthOfFieldFrame(lensThickness, points);
}

bool VTKBox::saveImage(const QString& fileName, bool depthOfField, bool useRandomSamplePoints,
                       QString* error)
{
    emit setRenderStatus(QStringLiteral("saving Image"));
    if (depthOfField)
        renderDepthOfField(useRandomSamplePoints);
    else
        pipeline.renderFrame();
    emit setRenderStatus(QStringLiteral("saving Image"));
    WindowImageWriter writer(WindowImageWriter::Format::Tiff);
    writer.setInputFiles(inputFiles);
    const bool written = writer.write(GetRenderWindow(), fileName, error);
    emit setRenderStatus(QString());
    return written;
}

// The view as the film loops see it.
class VTKBoxFilmStage : public FilmStage {
public:
    explicit VTKBoxFilmStage(VTKBox& view) : view_(view) { }

    vtkVolume* volume() override { return view_.pipeline.getVolume(); }
    vtkCamera* camera() override { return view_.pipeline.getRenderer()->GetActiveCamera(); }
    VolumeRayCastCompositeFunction* kernel() override { return view_.pipeline.getFunction(); }
    void buildDitheringMask(float distance, float size, bool context, bool structure,
                            bool secondRow, bool secondRowStructure) override
    {
        view_.pipeline.setDitheringSettings(distance, size, context, structure, secondRow,
                                            secondRowStructure);
    }
    void renderFrame() override { view_.pipeline.renderFrame(); }
    void renderDepthOfFieldFrame(double lensThickness, int samplePoints) override
    {
        view_.pipeline.renderDepthOfFieldFrame(lensThickness, samplePoints);
    }
    QString writeFrame(const QString& path) override
    {
        QString error;
        if (WindowImageWriter(WindowImageWriter::Format::Jpeg)
                .write(view_.GetRenderWindow(), path, &error))
            return QString();
        return error;
    }
    void showStatus(const QString& text) override { emit view_.setRenderStatus(text); }
    void showProgress(int done, int total) override { emit view_.setRenderProgress(done, total); }

private:
    VTKBox& view_;
};

FilmOutcome VTKBox::renderDOFAnimation(const DOFKeys& keys, const QString& folder,
                                       const FilmSchedule& schedule)
{
    VTKBoxFilmStage stage(*this);
    return FilmRenderer(stage).renderDOFAnimation(keys, folder, schedule);
}

FilmOutcome VTKBox::renderFCAnimation(const FCAnimPoint* points, int count, const QString& folder,
                                      bool wasOn, const FilmSchedule& schedule)
{
    VTKBoxFilmStage stage(*this);
    return FilmRenderer(stage).renderFCAnimation(points, count, folder, wasOn, schedule);
}

FilmOutcome VTKBox::renderDithAnimation(const DithAnimPoint* points, int count,
                                        const QString& folder, bool wasOn,
                                        const FilmSchedule& schedule)
{
    VTKBoxFilmStage stage(*this);
    return FilmRenderer(stage).renderDithAnimation(points, count, folder, wasOn, schedule);
}

FilmOutcome VTKBox::renderMLAnimation(const MLAnimPoint* points, int count, const QString& folder,
                                      bool wasOn, const FilmSchedule& schedule)
{
    VTKBoxFilmStage stage(*this);
    return FilmRenderer(stage).renderMLAnimation(points, count, folder, wasOn, schedule);
}

void VTKBox::setFocusRegion(const float center[3], float radius)
{
    pipeline.setFocusRegion(center, radius);
}

void VTKBox::setFocusContextSettings(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity,
                                     float transferCoefficient, float ksc, float kss, float kse,
                                     float reductionOffset, float reductionFactor)
{
    pipeline.setFocusContextSettings(color, opacity, transferCoefficient, ksc, kss, kse,
                                     reductionOffset, reductionFactor);
}

void VTKBox::setFocusContext(bool on)
{
    pipeline.setFocusContext(on);
}

void VTKBox::setDitheringSettings(float distance, float size, bool context, bool structure,
                                  bool secondRow, bool secondRowStructure)
{
    pipeline.setDitheringSettings(distance, size, context, structure, secondRow,
                                  secondRowStructure);
}

void VTKBox::setDithering(bool on)
{
    pipeline.setDithering(on);
}

void VTKBox::setMagicLampSettings(const float direction[3], float angleDifference,
                                  float transferFactor, bool backside)
{
    pipeline.setMagicLampSettings(direction, angleDifference, transferFactor, backside);
}

void VTKBox::setMagicLamp(bool on)
{
    pipeline.setMagicLamp(on);
}

vtkRenderer* VTKBox::getRenderer() const
{
    return pipeline.getRenderer();
}

vtkVolume* VTKBox::getVolume() const
{
    return pipeline.getVolume();
}

VolumeRayCastMapper* VTKBox::getMapper() const
{
    return pipeline.getMapper();
}

vtkVolumeProperty* VTKBox::getProperty() const
{
    return pipeline.getProperty();
}

VolumeRayCastCompositeFunction* VTKBox::getFunction() const
{
    return pipeline.getFunction();
}

void VTKBox::lampDirectionInVolumeFrame(const double orientation[3], const float direction[3],
                                        float result[3])
{
    RenderPipeline::lampDirectionInVolumeFrame(orientation, direction, result);
}
