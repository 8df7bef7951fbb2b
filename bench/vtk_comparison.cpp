// Our mapper (all methods off) against VTK's vtkFixedPointVolumeRayCastMapper
// on the same volume, transfer functions, viewport, sample distance, shading
// and threads, alternating frame by frame in one process. Prints the median
// and first-frame times (wall clock, and CPU time of all threads, which a
// loaded machine disturbs less), their ratios, each pipeline's peak heap
// memory, our memory per voxel beyond the samples (allocated, and resident
// after the first frame) and the PSNR between the two
// images, and our cast alone in memory on 1 and on 2 threads (thread
// scaling), one table row per volume. Needs a display (VTK's caster draws):
//   xvfb-run -a -s "-screen 0 1600x1200x24" bench_vtk_comparison            (256^3 phantom)
//   xvfb-run -a -s "-screen 0 1600x1200x24" bench_vtk_comparison
//   /tmp/headsq_64x64x93_3.2-3.2-1.5.dat xvfb-run -a -s "-screen 0 1600x1200x24"
//   bench_vtk_comparison --table [CT volume]
// --table: generated 128^3, 256^3 and 512^3 phantoms, 8 and 16 bit, then the
// volume named, if any. Options: --phantom N, --bits 8|16, --frames F,
// --threads T, --size W H, --sample-distance S, --view AZIMUTH ELEVATION ZOOM,
// --save PREFIX (PNG images).
#include "render/raycast/VolumeRayCastMapper.h"
#include "tests/reference/ReferenceComparison.h"
#include "volume/PhantomVolume.h"
#include "volume/RawVolumeReader.h"
#include "volume/VolumeFileName.h"

#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPNGWriter.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolumeProperty.h>

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// ---------------------------------------------------------------------------
// Heap accounting: every allocation of the process passes through these, so
// the bytes in use and their peak are known exactly at any moment.

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);
}

namespace {

std::atomic<long long> HeapInUse {0};
std::atomic<long long> HeapPeak {0};

void Allocated(void* pointer)
{
    if (!pointer) {
        return;
    }
    const long long now = HeapInUse += static_cast<long long>(malloc_usable_size(pointer));
    long long peak = HeapPeak.load(std::memory_order_relaxed);
    while (now > peak && !HeapPeak.compare_exchange_weak(peak, now)) { }
}

void Released(void* pointer)
{
    if (pointer) {
        HeapInUse -= static_cast<long long>(malloc_usable_size(pointer));
    }
}

} // namespace

extern "C" {
void* malloc(size_t size)
{
    void* p = __libc_malloc(size);
    Allocated(p);
    return p;
}
void* calloc(size_t count, size_t size)
{
    void* p = __libc_calloc(count, size);
    Allocated(p);
    return p;
}
void* realloc(void* pointer, size_t size)
{
    const long long before = pointer ? static_cast<long long>(malloc_usable_size(pointer)) : 0;
    void* p = __libc_realloc(pointer, size);
    if (p || size == 0) {
        HeapInUse -= before;
        Allocated(p);
    }
    return p;
}
void free(void* pointer)
{
    Released(pointer);
    __libc_free(pointer);
}
void* memalign(size_t alignment, size_t size)
{
    void* p = __libc_memalign(alignment, size);
    Allocated(p);
    return p;
}
void* aligned_alloc(size_t alignment, size_t size)
{
    return memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size)
{
    void* p = memalign(alignment, size);
    if (!p) {
        return ENOMEM;
    }
    *out = p;
    return 0;
}
void* valloc(size_t size)
{
    return memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}
void* pvalloc(size_t size)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return memalign(page, (size + page - 1) / page * page);
}
}

namespace {

// Peak heap growth over a stretch of work, measured from its start.
class PeakWatch {
public:
    PeakWatch() : Start(HeapInUse.load()) { HeapPeak = Start; }
    long long Growth() const { return HeapPeak.load() - Start; }
    long long Retained() const { return HeapInUse.load() - Start; }

private:
    long long Start;
};

// Bytes of the process held in memory (resident), from /proc; 0 where that
// cannot be read.
long long ResidentBytes()
{
    long long pages = 0;
    long long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld %lld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(statm);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

struct Options {
    std::string volume;
    int phantom = 256;
    int bits = 8;
    int frames = 7;
    int threads = 0;
    int size[2] = {512, 512};
    double sampleDistance = 1.0;
    double view[3] = {30.0, 20.0, 1.3};
    std::string save;
    bool table = false;
};

[[noreturn]] void Usage(const char* problem)
{
    std::fprintf(stderr, "bench_vtk_comparison: %s\n", problem);
    std::fprintf(stderr,
                 "usage: bench_vtk_comparison [--phantom N] [--bits 8|16] [--frames F] "
                 "[--threads T] [--size W H] [--sample-distance S] [--view AZ EL ZOOM] "
                 "[--save PREFIX] [--table] [VOLUME]\n");
    std::exit(2);
}

double Number(int argc, char** argv, int* i)
{
    if (*i + 1 >= argc) {
        Usage("an option lacks its value");
    }
    char* end = nullptr;
    const double value = std::strtod(argv[++*i], &end);
    if (end == argv[*i] || *end != '\0') {
        Usage("an option's value is not a number");
    }
    return value;
}

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--phantom") {
            o.phantom = static_cast<int>(Number(argc, argv, &i));
        } else if (a == "--bits") {
            o.bits = static_cast<int>(Number(argc, argv, &i));
        } else if (a == "--frames") {
            o.frames = static_cast<int>(Number(argc, argv, &i));
        } else if (a == "--threads") {
            o.threads = static_cast<int>(Number(argc, argv, &i));
        } else if (a == "--size") {
            o.size[0] = static_cast<int>(Number(argc, argv, &i));
            o.size[1] = static_cast<int>(Number(argc, argv, &i));
        } else if (a == "--sample-distance") {
            o.sampleDistance = Number(argc, argv, &i);
        } else if (a == "--view") {
            for (double& v : o.view) {
                v = Number(argc, argv, &i);
            }
        } else if (a == "--table") {
            o.table = true;
        } else if (a == "--save") {
            if (i + 1 >= argc) {
                Usage("--save lacks its prefix");
            }
            o.save = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            Usage(("unknown option " + a).c_str());
        } else {
            o.volume = a;
        }
    }
    if (o.frames < 1 || o.threads < 0 || o.size[0] < 1 || o.size[1] < 1 || !(o.sampleDistance > 0.0)
        || (o.bits != 8 && o.bits != 16) || o.phantom < 2) {
        Usage("a value is out of range");
    }
    return o;
}

// A generated phantom and its nominal maximum value (256 or 4096), with a label.
vtkSmartPointer<vtkImageData> MakePhantom(int side, int bits, double* maxValue, std::string* label)
{
    PhantomVolume phantom(side, side, side, bits);
    QString error;
    if (!phantom.isValid(&error)) {
        Usage(error.toLocal8Bit().constData());
    }
    *maxValue = bits == 8 ? 256.0 : 4096.0;
    *label = "phantom " + std::to_string(side) + "^3 " + std::to_string(bits) + "-bit";
    return phantom.image();
}

// The volume file and its nominal maximum value (256 or 4096), with a label.
vtkSmartPointer<vtkImageData> ReadVolume(const std::string& file, double* maxValue,
                                         std::string* label)
{
    const QString path = QString::fromLocal8Bit(file.c_str());
    const VolumeFileName name(path);
    int dims[3];
    if (!name.getDimensions(dims)) {
        Usage("the volume's name carries no dimensions (NAME_XxYxZ[_sx-sy-sz].raw|.dat)");
    }
    RawVolumeReader reader(path, dims, name.spacing());
    if (reader.getError() != RawVolumeReader::NoError) {
        Usage(reader.getError() == RawVolumeReader::CannotOpen ? "cannot read the volume file"
                                                               : "wrong file dimensions");
    }
    *maxValue = reader.getMaxValue();
    const float* s = name.spacing();
    *label = QFileInfo(path).fileName().toStdString() + " (" + std::to_string(dims[0]) + "x"
        + std::to_string(dims[1]) + "x" + std::to_string(dims[2]) + ", spacing "
        + std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]) + ")";
    return reader.getImage(); // the smart pointer keeps it beyond the reader
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

void SavePng(const std::string& path, const std::vector<unsigned char>& rgb, const int size[2])
{
    vtkNew<vtkImageData> image;
    image->SetDimensions(size[0], size[1], 1);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
    std::copy(rgb.begin(), rgb.end(), static_cast<unsigned char*>(image->GetScalarPointer()));
    vtkNew<vtkPNGWriter> writer;
    writer->SetInputData(image);
    writer->SetFileName(path.c_str());
    writer->Write();
}

struct PipelineResult {
    const char* name = "";
    double firstFrame = 0.0;
    double firstFrameCpu = 0.0;
    std::vector<double> frames;
    std::vector<double> framesCpu;
    long long retained = 0; // held between frames
    long long transient = 0; // largest extra during one frame
    long long Peak() const { return retained + transient; }
};

// CPU seconds of the whole process so far (all threads, user and system).
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// One frame of one pipeline: wall and CPU seconds.
void TimeFrame(ReferenceComparison& comparison, ReferenceComparison::Pipeline pipeline,
               double* wall, double* cpu)
{
    const double before = CpuSeconds();
    *wall = comparison.Render(pipeline);
    *cpu = CpuSeconds() - before;
}

double MiB(long long bytes)
{
    return bytes / (1024.0 * 1024.0);
}

struct Row {
    std::string label;
    long long voxels = 0;
    PipelineResult results[2];
    long long resident = 0; // what our first frame made resident
    // Our cast alone, in memory, on 1 and on 2 threads.
    std::vector<double> casts[2];
    double psnr = 0.0;
};

// Both pipelines on one volume: first frames, then frames alternating.
Row Measure(const Options& o, vtkImageData* image, double maxValue, const std::string& label)
{
    Row row;
    row.label = label;
    const int* dims = image->GetDimensions();
    row.voxels = static_cast<long long>(dims[0]) * dims[1] * dims[2];
    vtkSmartPointer<vtkVolumeProperty> property = ReferenceComparison::MakeCtProperty(maxValue);
    ReferenceComparison comparison(image, property, o.size[0], o.size[1], o.sampleDistance,
                                   o.threads);
    comparison.SetView(o.view[0], o.view[1], o.view[2]);
    // The window and its context exist before any pipeline is measured.
    comparison.Render(ReferenceComparison::Neither);

    PipelineResult* results = row.results;
    results[0].name = "Velmora";
    results[1].name = "VTK fixed point";
    const ReferenceComparison::Pipeline pipelines[2] = {ReferenceComparison::Ours,
                                                        ReferenceComparison::Vtk};
    for (int p = 0; p < 2; ++p) {
        PeakWatch watch;
        const long long residentBefore = ResidentBytes();
        TimeFrame(comparison, pipelines[p], &results[p].firstFrame, &results[p].firstFrameCpu);
        if (p == 0) {
            row.resident = ResidentBytes() - residentBefore;
        }
        results[p].retained = watch.Retained();
        results[p].transient = watch.Growth() - watch.Retained();
    }
    std::vector<unsigned char> images[2];
    for (int f = 0; f < o.frames; ++f) {
        for (int p = 0; p < 2; ++p) {
            PeakWatch watch;
            double wall = 0.0;
            double cpu = 0.0;
            TimeFrame(comparison, pipelines[p], &wall, &cpu);
            results[p].frames.push_back(wall);
            results[p].framesCpu.push_back(cpu);
            results[p].transient = std::max(results[p].transient, watch.Growth());
            if (f == o.frames - 1) {
                images[p] = comparison.Capture();
            }
        }
    }
    for (int f = 0; f < o.frames; ++f) {
        for (int threads = 1; threads <= 2; ++threads) {
            row.casts[threads - 1].push_back(comparison.CastOurs(threads));
        }
    }
    row.psnr = ReferenceComparison::Psnr(images[0], images[1]);
    if (!o.save.empty()) {
        std::string prefix = o.save;
        for (char c : label) {
            prefix += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        SavePng(prefix + "_velmora.png", images[0], o.size);
        SavePng(prefix + "_vtk.png", images[1], o.size);
    }
    return row;
}

void PrintHeader(const Options& o)
{
    std::printf("viewport %dx%d, sample distance %g, threads %s, view azimuth %g elevation %g "
                "zoom %g, %d frames each after the first, alternating; times in ms, ours / VTK\n",
                o.size[0], o.size[1], o.sampleDistance,
                o.threads ? std::to_string(o.threads).c_str() : "default", o.view[0], o.view[1],
                o.view[2], o.frames);
    std::printf("| volume | first frame | ratio | first frame CPU | ratio | median frame | ratio | "
                "median CPU | ratio | peak MiB | bytes/voxel (ours, held) | "
                "bytes/voxel (ours, resident) | PSNR dB | our cast 1 / 2 threads | scaling |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
}

void PrintRow(const Row& row)
{
    const PipelineResult& ours = row.results[0];
    const PipelineResult& vtk = row.results[1];
    const double oursMedian = Median(ours.frames);
    const double vtkMedian = Median(vtk.frames);
    const double oursCpu = Median(ours.framesCpu);
    const double vtkCpu = Median(vtk.framesCpu);
    const double oneThread = Median(row.casts[0]);
    const double twoThreads = Median(row.casts[1]);
    std::printf("| %s | %.0f / %.0f | %.2f | %.0f / %.0f | %.2f | %.1f / %.1f | %.2f | "
                "%.1f / %.1f | %.2f | %.0f / %.0f | %.2f | %.2f | %.1f | %.1f / %.1f | %.2f |\n",
                row.label.c_str(), 1000.0 * ours.firstFrame, 1000.0 * vtk.firstFrame,
                ours.firstFrame / vtk.firstFrame, 1000.0 * ours.firstFrameCpu,
                1000.0 * vtk.firstFrameCpu, ours.firstFrameCpu / vtk.firstFrameCpu,
                1000.0 * oursMedian, 1000.0 * vtkMedian, oursMedian / vtkMedian, 1000.0 * oursCpu,
                1000.0 * vtkCpu, oursCpu / vtkCpu, MiB(ours.Peak()), MiB(vtk.Peak()),
                static_cast<double>(ours.retained) / static_cast<double>(row.voxels),
                static_cast<double>(row.resident) / static_cast<double>(row.voxels), row.psnr,
                1000.0 * oneThread, 1000.0 * twoThreads, oneThread / twoThreads);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const Options o = Parse(argc, argv);
    PrintHeader(o);
    double maxValue = 256.0;
    std::string label;
    if (o.table) {
        for (int side : {128, 256, 512}) {
            for (int bits : {8, 16}) {
                vtkSmartPointer<vtkImageData> image = MakePhantom(side, bits, &maxValue, &label);
                PrintRow(Measure(o, image, maxValue, label));
            }
        }
    }
    if (!o.volume.empty()) {
        vtkSmartPointer<vtkImageData> image = ReadVolume(o.volume, &maxValue, &label);
        PrintRow(Measure(o, image, maxValue, label));
    } else if (!o.table) {
        vtkSmartPointer<vtkImageData> image = MakePhantom(o.phantom, o.bits, &maxValue, &label);
        PrintRow(Measure(o, image, maxValue, label));
    }
    return 0;
}
