// The smallest VTK program that renders a raw volume the way velmora-render
// does (VTK's CPU ray caster, one ray per pixel at the same sample distance,
// shaded, trilinear, the CT-like functions of bench/whole_process.sh's
// transfer function file) and writes a TIFF: the anchor of the whole-process
// comparison. It links VTK alone and, like any VTK render window program
// here, needs an X display.
//   vtk_minimal_render RAW NX NY NZ BITS SX SY SZ WIDTH HEIGHT OUT.tif
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageReader.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTIFFWriter.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>
#include <vtkWindowToImageFilter.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 12) {
        std::fprintf(stderr,
                     "usage: vtk_minimal_render RAW NX NY NZ BITS SX SY SZ WIDTH HEIGHT "
                     "OUT.tif\n");
        return 2;
    }
    const int dims[3] = {std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])};
    const bool eightBit = std::atoi(argv[5]) == 8;
    const double full = eightBit ? 255.0 : 4095.0;

    vtkNew<vtkImageReader> reader;
    reader->SetFileName(argv[1]);
    reader->SetFileDimensionality(3);
    reader->SetDataExtent(0, dims[0] - 1, 0, dims[1] - 1, 0, dims[2] - 1);
    reader->SetDataSpacing(std::atof(argv[6]), std::atof(argv[7]), std::atof(argv[8]));
    reader->SetDataByteOrderToLittleEndian();
    if (eightBit) {
        reader->SetDataScalarTypeToUnsignedChar();
    } else {
        reader->SetDataScalarTypeToUnsignedShort();
    }

    // Faint skin and soft tissue, dense bone (fractions of the full range).
    vtkNew<vtkPiecewiseFunction> opacity;
    opacity->AddPoint(0.0, 0.0);
    opacity->AddPoint(0.22 * full, 0.0);
    opacity->AddPoint(0.25 * full, 0.08);
    opacity->AddPoint(0.4 * full, 0.08);
    opacity->AddPoint(0.45 * full, 0.0);
    opacity->AddPoint(0.6 * full, 0.0);
    opacity->AddPoint(0.7 * full, 0.8);
    opacity->AddPoint(full, 0.8);
    vtkNew<vtkColorTransferFunction> colour;
    colour->AddRGBPoint(0.0, 0.0, 0.0, 0.0);
    colour->AddRGBPoint(0.25 * full, 0.9, 0.7, 0.6);
    colour->AddRGBPoint(0.7 * full, 1.0, 1.0, 0.95);
    colour->AddRGBPoint(full, 1.0, 1.0, 0.95);
    vtkNew<vtkPiecewiseFunction> gradient;
    gradient->AddPoint(0.0, 0.0);
    gradient->AddPoint((full + 1.0) / 4.0, 1.0);
    gradient->AddPoint(full + 1.0, 1.0);

    vtkNew<vtkVolumeProperty> property;
    property->SetColor(colour);
    property->SetScalarOpacity(opacity);
    property->SetGradientOpacity(gradient);
    property->SetInterpolationTypeToLinear();
    property->ShadeOn();

    vtkNew<vtkFixedPointVolumeRayCastMapper> mapper;
    mapper->SetInputConnection(reader->GetOutputPort());
    mapper->AutoAdjustSampleDistancesOff();
    mapper->LockSampleDistanceToInputSpacingOff();
    mapper->SetSampleDistance(1.0f);
    mapper->SetImageSampleDistance(1.0f);
    vtkNew<vtkVolume> volume;
    volume->SetMapper(mapper);
    volume->SetProperty(property);

    vtkNew<vtkRenderer> renderer;
    renderer->AddVolume(volume);
    vtkNew<vtkRenderWindow> window;
    window->SetOffScreenRendering(1);
    window->SetSize(std::atoi(argv[9]), std::atoi(argv[10]));
    window->AddRenderer(renderer);
    renderer->ResetCamera();
    window->Render();

    vtkNew<vtkWindowToImageFilter> capture;
    capture->SetInput(window);
    capture->ReadFrontBufferOff();
    vtkNew<vtkTIFFWriter> writer;
    writer->SetInputConnection(capture->GetOutputPort());
    writer->SetFileName(argv[11]);
    writer->Write();
    return 0;
}
