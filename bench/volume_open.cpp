// Time to open one 16-bit CT-like phantom of 256x256x128 samples from each
// supported format, from the file to the volume image with its scale and
// histogram (what the panel does before the first picture). The files are
// written once into a temporary folder, outside every timing; the DICOM
// series is 128 files written by DCMTK's dump2dcm.
#include "tests/volume/VolumeFixtures.h"
#include "volume/PhantomVolume.h"
#include "volume/ReaderProcess.h"
#include "volume/VolumeOpener.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkShortArray.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <sys/resource.h>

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

// CPU milliseconds of this process and of its ended children: an open's
// whole cost, the reader process's included, steadier than the wall clock
// on a busy machine.
double cpuMilliseconds()
{
    double total = 0.0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage usage;
        getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            total += t.tv_sec * 1000.0 + t.tv_usec / 1000.0;
    }
    return total;
}

void open(benchmark::State& state, QString Files::*file)
{
    const QString path = files().*file;
    const double cpuBefore = cpuMilliseconds();
    for (auto _ : state) {
        OpenedVolume volume;
        QString message;
        if (VolumeOpener::open(path, &volume, &message) != VolumeOpener::NoError) {
            state.SkipWithError(qPrintable(message));
            break;
        }
        benchmark::DoNotOptimize(volume.image.GetPointer());
    }
    state.counters["all_cpu_ms"] = (cpuMilliseconds() - cpuBefore) / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * 256LL * 256 * 128 * 2);
}

BENCHMARK_CAPTURE(open, raw, &Files::raw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, metaimage, &Files::metaImage)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, nifti_signed, &Files::nifti)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, nifti_gz_signed, &Files::niftiGz)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, nrrd, &Files::nrrd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, vti_compressed, &Files::vti)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(open, dicom_series_128_files, &Files::dicom)->Unit(benchmark::kMillisecond);

// What reading in a child process adds to an open, as the opener does it:
// the fork, the 16 MiB of samples into shared memory and mapped by the
// caller, with a child that has the samples ready. With a program that
// already holds memory (a volume on show), the fork copies more page tables.
void isolation(benchmark::State& state)
{
    const std::int64_t bytes = 256LL * 256 * 128 * 2;
    std::vector<char> samples(std::size_t(bytes), '\1');
    std::vector<char> held(std::size_t(state.range(0)) << 20, '\2');
    const double cpuBefore = cpuMilliseconds();
    for (auto _ : state) {
        QString failure;
        void* mapped = nullptr;
        const bool ran = ReaderProcess::run(
            [&](ReaderProcess::Output& output) {
                output.writeShared(samples.data(), bytes) && output.writeBlock("record");
            },
            [&](ReaderProcess::Input& input, QString*) {
                QByteArray record;
                return input.readBlock(&record, 100) && (mapped = input.mapShared(bytes));
            },
            ReaderProcessLimits(), &failure);
        if (!ran) {
            state.SkipWithError(qPrintable(failure));
            break;
        }
        benchmark::DoNotOptimize(static_cast<char*>(mapped)[bytes - 1]);
        ReaderProcess::Input::freeShared(mapped);
    }
    benchmark::DoNotOptimize(held.data());
    state.counters["all_cpu_ms"] = (cpuMilliseconds() - cpuBefore) / double(state.iterations());
    state.SetBytesProcessed(state.iterations() * bytes);
}

BENCHMARK(isolation)->Arg(0)->Arg(1024)->ArgName("held_MiB")->Unit(benchmark::kMillisecond);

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
