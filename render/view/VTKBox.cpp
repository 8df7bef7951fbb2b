#include "render/view/VTKBox.h"

#include "render/capture/WindowImageWriter.h"
#include "render/window/vtkQtOpenGLRenderWindow.h"

#include <QStringList>
#include <QtGlobal>

#include <vtkCamera.h>
#include <vtkRenderer.h>

VTKBox::VTKBox(QWidget* parent, const char* name) : vtkQtRenderWindow(parent, name)
{
    pipeline_.setFrameDrawer([this] { Render(); });
    pipeline_.setRendererSwap([this](vtkRenderer* previous, vtkRenderer* next) {
        RemoveRenderer(previous);
        AddRenderer(next);
    });
    AddRenderer(pipeline_.getRenderer());
    updateGL();
}

VTKBox::~VTKBox()
{
    RemoveRenderer(pipeline_.getRenderer());
}

bool VTKBox::setVolume(vtkImageData* data, vtkColorTransferFunction* color,
                       vtkPiecewiseFunction* opacity, QString* error)
{
    QString refusal;
    const bool taken = pipeline_.setVolume(data, color, opacity, &refusal);
    if (error)
        *error = refusal;
    else if (!taken)
        qWarning("VTKBox::setVolume: %s", qUtf8Printable(refusal));
    return taken;
}

void VTKBox::repaintTransferFunction(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity)
{
    emit setRenderStatus(QStringLiteral("Repaint Transfer Function"));
    pipeline_.setTransferFunctions(color, opacity);
    pipeline_.renderFrame();
    emit setRenderStatus(QString());
}

void VTKBox::setGradientOpacity(vtkPiecewiseFunction* gradientOpacity)
{
    pipeline_.setGradientOpacity(gradientOpacity);
}

void VTKBox::setBackground(float red, float green, float blue)
{
    pipeline_.setBackground(red, green, blue);
}

void VTKBox::setView(int dx, int dy, int dz, double zoom, float sampleDistance, bool parallel)
{
    pipeline_.setView(dx, dy, dz, zoom, sampleDistance, parallel);
}

void VTKBox::setFocalPoint(double x, double y, double z)
{
    emit setRenderStatus(QStringLiteral("Setting Focal Point"));
    pipeline_.moveFocalPoint(x, y, z);
    pipeline_.renderFrame();
    emit setRenderStatus(QString());
}

double* VTKBox::getFocalPoint() const
{
    return pipeline_.getFocalPoint();
}

float* VTKBox::getOrientation() const
{
    return pipeline_.getOrientation();
}

void VTKBox::render()
{
    emit setRenderStatus(QStringLiteral("Rendering Image"));
    pipeline_.turnLampWithVolume();
    pipeline_.renderFrame();
    emit setRenderStatus(QString());
}

void VTKBox::setLenseThickness(double thickness)
{
    pipeline_.setLenseThickness(thickness);
}

void VTKBox::setSamplePoints(int points)
{
    pipeline_.setSamplePoints(points);
}

void VTKBox::renderDepthOfField(bool useRandomSamplePoints)
{
    emit setRenderStatus(QStringLiteral("Rendering Velmora"));
    // The ring announces each pass as "Render Velmora i/n" and counts it.
    pipeline_.renderDepthOfField(useRandomSamplePoints, progress());
    emit setRenderProgress(0, 0);
    emit setRenderStatus(QString());
}

void VTKBox::renderDepthOfFieldFrame(double lensThickness, int points)
{
    pipeline_.renderDepthOfFieldFrame(lensThickness, points);
}

bool VTKBox::saveImage(const QString& fileName, bool depthOfField, bool useRandomSamplePoints,
                       QString* error)
{
    emit setRenderStatus(QStringLiteral("saving Image"));
    if (depthOfField)
        renderDepthOfField(useRandomSamplePoints);
    else
        pipeline_.renderFrame();
    emit setRenderStatus(QStringLiteral("saving Image"));
    WindowImageWriter writer(WindowImageWriter::Format::Tiff);
    writer.setInputFiles(inputFiles);
    const bool written = writer.write(GetRenderWindow(), fileName, error);
    emit setRenderStatus(QString());
    return written;
}

RenderProgress VTKBox::progress()
{
    RenderProgress progress;
    progress.status = [this](const QString& text) { emit setRenderStatus(text); };
    progress.steps = [this](int done, int total) { emit setRenderProgress(done, total); };
    return progress;
}

FilmStage VTKBox::filmStage()
{
    auto writeFrame = [this](const QString& path) {
        QString error;
        if (WindowImageWriter(WindowImageWriter::Format::Jpeg)
                .write(GetRenderWindow(), path, &error))
            return QString();
        return error;
    };
    return FilmStage(pipeline_, writeFrame, progress());
}

FilmOutcome VTKBox::renderDOFAnimation(const DOFKeys& keys, const QString& folder,
                                       const FilmSchedule& schedule)
{
    return FilmRenderer(filmStage()).renderDOFAnimation(keys, folder, schedule);
}

FilmOutcome VTKBox::renderFCAnimation(const FCAnimPoint* points, int count, const QString& folder,
                                      const FilmSchedule& schedule)
{
    return FilmRenderer(filmStage()).renderFCAnimation(points, count, folder, schedule);
}

FilmOutcome VTKBox::renderDithAnimation(const DithAnimPoint* points, int count,
                                        const QString& folder, const FilmSchedule& schedule)
{
    return FilmRenderer(filmStage()).renderDithAnimation(points, count, folder, schedule);
}

FilmOutcome VTKBox::renderMLAnimation(const MLAnimPoint* points, int count, const QString& folder,
                                      const FilmSchedule& schedule)
{
    return FilmRenderer(filmStage()).renderMLAnimation(points, count, folder, schedule);
}

void VTKBox::setFocusRegion(const float center[3], float radius)
{
    pipeline_.setFocusRegion(center, radius);
}

void VTKBox::setFocusContextSettings(vtkColorTransferFunction* color, vtkPiecewiseFunction* opacity,
                                     float transferCoefficient, float ksc, float kss, float kse,
                                     float reductionOffset, float reductionFactor)
{
    pipeline_.setFocusContextSettings(color, opacity, transferCoefficient, ksc, kss, kse,
                                      reductionOffset, reductionFactor);
}

void VTKBox::setFocusContext(bool on)
{
    pipeline_.setFocusContext(on);
}

void VTKBox::setDitheringSettings(float distance, float size, bool context, bool structure,
                                  bool secondRow, bool secondRowStructure)
{
    pipeline_.setDitheringSettings(distance, size, context, structure, secondRow,
                                   secondRowStructure);
}

void VTKBox::setDithering(bool on)
{
    pipeline_.setDithering(on);
}

void VTKBox::setMagicLampSettings(const float direction[3], float angleDifference,
                                  float transferFactor, bool backside)
{
    pipeline_.setMagicLampSettings(direction, angleDifference, transferFactor, backside);
}

void VTKBox::setMagicLamp(bool on)
{
    pipeline_.setMagicLamp(on);
}

void VTKBox::lampDirectionInVolumeFrame(const double orientation[3], const float direction[3],
                                        float result[3])
{
    RenderPipeline::lampDirectionInVolumeFrame(orientation, direction, result);
}
