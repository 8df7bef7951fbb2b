// Loading companion files as the program does when it opens a volume: the
// reader, then the functions built from what it read. Each benchmark runs at
// several record counts; the time per record staying flat as the count grows
// shows that loading is linear (a quadratic step shows as a time per record
// that grows with the count). Files longer than a format allows are refused
// after the count line, whatever they hold after it.
//
// Transfer function files hold at most TransferFunctionReader::
// maxTransferFunctions elements; the conversions themselves are also run on
// lists far beyond that, to show how they grow.
//
//   bench_companion_loading --benchmark_counters_tabular=true
#include "transfer/files/FocusContextReader.h"
#include "transfer/files/GradientFunctionReader.h"
#include "transfer/files/TransferFunctionReader.h"
#include "transfer/model/TransferFunctionConversion.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

namespace {

// A .tff of `count` narrow trapezoids side by side along the axis.
QByteArray transferFunctionFile(int count)
{
    QByteArray text = QByteArray::number(count) + '\n';
    for (int i = 0; i < count; ++i) {
        const double begin = 256.0 * i / count;
        text += "t" + QByteArray::number(i) + "%200%100%50%0.5%" + QByteArray::number(begin) + "%"
            + QByteArray::number(128.0 / count) + "%10%10\n";
    }
    return text;
}

// A .gof or .fcf point list of `count` points.
QByteArray pointLines(int count)
{
    QByteArray text = QByteArray::number(count) + '\n';
    for (int i = 0; i < count; ++i)
        text += QByteArray::number(i) + "%0.5%\n";
    return text;
}

QString writeFile(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void setRecordCounters(benchmark::State& state, int records)
{
    state.SetItemsProcessed(state.iterations() * records);
    // Seconds per record (shown with an SI prefix, u for microseconds).
    state.counters["per_record"] =
        benchmark::Counter(double(state.iterations()) * records,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The reader alone.
void BM_ReadTransferFunctionFile(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = writeFile(dir, "head.TFF", transferFunctionFile(records));
    for (auto _ : state) {
        TransferFunctionReader reader(path);
        if (!reader.read())
            state.SkipWithError("the file was refused");
        benchmark::DoNotOptimize(reader.list().count());
    }
    setRecordCounters(state, records);
}

// The reader and the colour and opacity functions built from its list, as
// when a volume opens or the editor's OK is pressed. VTK's colour function
// sorts all its points on every insertion, the one part that grows faster
// than the count; the bound on the file keeps it small.
void BM_TransferFunctionFile(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = writeFile(dir, "head.TFF", transferFunctionFile(records));
    for (auto _ : state) {
        TransferFunctionReader reader(path);
        if (!reader.read())
            state.SkipWithError("the file was refused");
        auto color = buildColorTransferFunction(reader.list(), 1.0);
        auto opacity = buildOpacityFunction(reader.list(), 1.0);
        benchmark::DoNotOptimize(color->GetSize() + opacity->GetSize());
    }
    setRecordCounters(state, records);
}

// A list of `count` overlapping trapezoids: each reaches into its neighbours,
// so every corner has other elements to blend with.
TransferFunctionList overlappingList(int count)
{
    TransferFunctionList list;
    for (int i = 0; i < count; ++i) {
        TransferFunction t;
        t.color = QColor(i % 256, (7 * i) % 256, (13 * i) % 256);
        t.opacity = 0.25f + 0.5f * float(i % 3) / 2.0f;
        t.begin = float(200.0 * i / count);
        t.width = float(400.0 / count);
        t.slopeLeft = 10 + i % 40;
        t.slopeRight = 10 + (3 * i) % 40;
        list.append(t);
    }
    return list;
}

// The colour function's points: the part of the conversion that compared
// every element with every other.
void BM_ColorFunctionPoints(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const TransferFunctionList list = overlappingList(records);
    for (auto _ : state)
        benchmark::DoNotOptimize(colorFunctionPoints(list, 1.0).size());
    setRecordCounters(state, records);
}

void BM_OpacityFunction(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const TransferFunctionList list = overlappingList(records);
    for (auto _ : state)
        benchmark::DoNotOptimize(buildOpacityFunction(list, 1.0)->GetSize());
    setRecordCounters(state, records);
}

// A transfer function file far beyond the bound: refused after its count.
void BM_OversizedTransferFunctionFile(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = writeFile(dir, "head.TFF", transferFunctionFile(records));
    for (auto _ : state) {
        TransferFunctionReader reader(path);
        if (reader.read())
            state.SkipWithError("an oversized file was accepted");
    }
    setRecordCounters(state, records);
}

// A gradient file far beyond what a curve holds: refused after its count.
void BM_OversizedGradientFile(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path = writeFile(dir, "head.GOF", pointLines(records));
    for (auto _ : state) {
        GradientFunctionReader reader(path);
        if (reader.read())
            state.SkipWithError("an oversized file was accepted");
    }
    setRecordCounters(state, records);
}

void BM_OversizedFocusContextFile(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const QString path =
        writeFile(dir, "head.FCF", pointLines(records) + "1%2%3%\n2\n0.05\n0.95\n0.05\n1\n1\n");
    for (auto _ : state) {
        FocusContextReader reader(path);
        if (reader.read())
            state.SkipWithError("an oversized file was accepted");
    }
    setRecordCounters(state, records);
}

} // namespace

BENCHMARK(BM_ReadTransferFunctionFile)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TransferFunctionFile)
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColorFunctionPoints)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpacityFunction)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OversizedTransferFunctionFile)->Arg(200000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OversizedGradientFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OversizedFocusContextFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
