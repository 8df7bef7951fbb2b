// Time to open one 16-bit CT-like phantom of 256x256x128 samples from each
// supported format, from the file to the volume image with its scale and
// histogram (what the panel does before the first picture). The files are
// written once into a temporary folder, outside every timing; the DICOM
// series is 128 files written by DCMTK's dump2dcm.
#include "tests/volume/VolumeFixtures.h"
#include "volume/PhantomVolume.h"
#include "volume/VolumeOpener.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkShortArray.h>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

namespace fx = velmora::test;

struct Files {
    QTemporaryDir dir;
    QString raw, metaImage, nifti, niftiGz, nrrd, vti, dicom;
};

Files& files()
{
    static Files f;
    static bool written = false;
    if (!written) {
        written = true;
        PhantomVolume phantom(256, 256, 128, 16);
        phantom.setSpacing(0.75, 0.75, 1.5);
        const vtkSmartPointer<vtkImageData> image = phantom.image();
        const QString dir = f.dir.path();
        f.raw = phantom.writeTo(dir);
        f.metaImage = dir + "/ct.mha";
        fx::writeMetaImage(image, f.metaImage, false);
        f.nifti = dir + "/ct.nii";
        f.niftiGz = dir + "/ct.nii.gz";
        const auto hounsfield = fx::convertedImage<short, vtkShortArray>(
            image, [](double v) { return short(v - 1024); });
        fx::writeNifti(hounsfield, f.nifti);
        fx::writeNifti(hounsfield, f.niftiGz);
        f.nrrd = dir + "/ct.nhdr";
        fx::writeNrrd(image, f.nrrd, "ct.samples", "ushort");
        f.vti = dir + "/ct.vti";
        fx::writeVtkImage(image, f.vti);
        f.dicom = dir + "/series";
        const QString error = fx::writeDicomSeries(hounsfield, f.dicom);
        if (!error.isEmpty())
            std::fprintf(stderr, "DICOM series not written: %s\n", qPrintable(error));
    }
    return f;
}

void open(benchmark::State& state, QString Files::*file)
{
    const QString path = files().*file;
    for (auto _ : state) {
        OpenedVolume volume;
        QString message;
        if (VolumeOpener::open(path, &volume, &message) != VolumeOpener::NoError) {
            state.SkipWithError(qPrintable(message));
            break;
        }
        benchmark::DoNotOptimize(volume.image.GetPointer());
    }
    state.SetBytesProcessed(state.iterations() * 256LL * 256 * 128 * 2);
}

BENCHMARK_CAPTURE(open, raw, &Files::raw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, metaimage, &Files::metaImage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, nifti_signed, &Files::nifti)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, nifti_gz_signed, &Files::niftiGz)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, nrrd, &Files::nrrd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, vti_compressed, &Files::vti)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, dicom_series_128_files, &Files::dicom)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // for the fixture writer's processes
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    files();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
