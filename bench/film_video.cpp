// Time to turn a film's JPEG frames into an MP4 video (read, pad, convert to
// yuv420p, encode with H.264, write), per frame, at two frame sizes. The
// frames are rendered pictures of the CT-like phantom written once outside
// the timing; the video's time is what --video adds to a film.
#include "render/capture/WindowImageWriter.h"
#include "render/pipeline/FilmFolder.h"
#include "render/pipeline/RenderPipeline.h"
#include "render/raycast/VolumeRayCastMapper.h"
#include "render/video/FilmVideo.h"
#include "transfer/model/TransferFunctionConversion.h"
#include "volume/PhantomVolume.h"

#include <QTemporaryDir>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>

namespace {

constexpr int kFrames = 25;

// A film of the phantom turning, written as JPEG frames of the given size.
QStringList filmFrames(const QTemporaryDir& dir, int width, int height)
{
    PhantomVolume phantom(96, 96, 96, 8);
    TransferFunctionList list;
    TransferFunction bone;
    bone.opacity = 0.6f;
    bone.begin = 150;
    bone.width = 100;
    list.append(bone);
    RenderPipeline view;
    view.setImageSize(width, height);
    view.setFrameDrawer([&view] { view.castInMemory(); });
    view.setVolume(phantom.image(), buildColorTransferFunction(list, 1.0),
                   buildOpacityFunction(list, 1.0));
    const QStringList paths =
        velmora::film::framePaths(dir.path(), 0, kFrames - 1, velmora::film::kKeyPointDigits);
    Pose pose = view.pose();
    pose.sampleStep = 1.0f;
    for (const QString& path : paths) {
        pose.rotation[1] += 360 / kFrames;
        view.setPose(pose);
        view.renderFrame();
        WindowImageWriter(WindowImageWriter::Format::Jpeg).writeImage(view.picture(), path);
    }
    return paths;
}

void BM_FilmVideo(benchmark::State& state)
{
    const int width = int(state.range(0));
    const int height = int(state.range(1));
    QTemporaryDir dir;
    const QStringList frames = filmFrames(dir, width, height);
    const QString video = dir.filePath(QStringLiteral("film.mp4"));
    QString error;
    for (auto _ : state)
        if (!velmora::video::writeFilmVideo(frames, video, 25, &error))
            state.SkipWithError(error.toLocal8Bit().constData());
    state.counters["frames_per_second"] =
        benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FilmVideo)
    ->Args({512, 512})
    ->Args({1921, 1081})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
