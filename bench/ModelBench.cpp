// Cost of the compressor model over a 60 s stereo 48 kHz capture.
// The "per_sample" counter is the time per model step (every step counts,
// warm-up included), printed in seconds: "7.5n" means 7.5 ns per sample.

#include "bench/BenchCapture.h"
#include "processor/CompressorModel.h"
#include "processor/DetectorLevels.h"
#include "processor/SimulationKernel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
const vsim::bench::BenchCapture& capture()
{
    static const vsim::bench::BenchCapture c = vsim::bench::makeBenchCapture();
    return c;
}

CompressorSettings busySettings (int detector)
{
    CompressorSettings s;
    s.threshold = -24.0f;
    s.ratio = 4.0f;
    s.knee = 6.0f;
    s.attack = 5.0f;
    s.release = 80.0f;
    s.lookahead = 2.0f;
    s.sidechain = 100.0f;
    s.makeup = 3.0f;
    s.detector = detector;
    return s;
}

struct Traces
{
    explicit Traces (int columns) : storage (6 * static_cast<std::size_t> (columns))
    {
        float* p = storage.data();
        traces = { p, p + columns, p + 2 * columns, p + 3 * columns, p + 4 * columns, p + 5 * columns };
    }
    std::vector<float> storage;
    vsim::ColumnTraces traces;
};

void setPerSample (benchmark::State& state, int samplesPerPass)
{
    state.counters["per_sample"] = benchmark::Counter (samplesPerPass, benchmark::Counter::kIsIterationInvariantRate |
                                                                           benchmark::Counter::kInvert);
}

// What a pass finds when it starts: the levels of its detector settings kept
// from the pass before (a threshold, ratio, knee, attack, release or makeup
// change), levels of other detector settings in memory kept for the capture (a
// sidechain, detector or lookahead change), or no levels at all (the first pass
// of a capture).
enum class Levels
{
    held,
    otherSettings,
    none
};

void runPass (benchmark::State& state, CompressorSettings settings, int viewStart, int viewLength, Levels start)
{
    const auto& c = capture();
    const int n = c.numSamples();
    const int columns = 900;
    Traces out (columns);
    vsim::DetectorLevels levels;
    levels.select (c.left.data(), c.right.data(), n, c.sampleRate, settings);
    levels.computeTo (n);
    const float sidechains[2] = { settings.sidechain, settings.sidechain + 1.0f };
    int turn = 0;
    for (auto _ : state)
    {
        if (start == Levels::otherSettings)
            settings.sidechain = sidechains[++turn % 2];
        if (start == Levels::none)
            levels.release();
        levels.select (c.left.data(), c.right.data(), n, c.sampleRate, settings);
        vsim::CompressorState model;
        vsim::prepareCompressor (model, settings, c.sampleRate);
        float peak = 0.0f;
        const bool done = vsim::simulatePass (model, c.left.data(), c.right.data(), levels, viewStart, viewLength,
                                              columns, out.traces, peak, nullptr, nullptr);
        benchmark::DoNotOptimize (done);
        benchmark::DoNotOptimize (peak);
        benchmark::ClobberMemory();
    }
    setPerSample (state, viewStart + viewLength);
}

// (a) whole capture with sidechain filter and lookahead, peak (0) or RMS (1)
// detector, by the levels the pass finds.
void BM_Pass (benchmark::State& state, int detector, Levels start)
{
    runPass (state, busySettings (detector), 0, capture().numSamples(), start);
}
BENCHMARK_CAPTURE (BM_Pass, PeakAfterKnobTurn, 0, Levels::held)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_Pass, RmsAfterKnobTurn, 1, Levels::held)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_Pass, PeakAfterSidechainChange, 0, Levels::otherSettings)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_Pass, RmsAfterSidechainChange, 1, Levels::otherSettings)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_Pass, PeakFirstOfCapture, 0, Levels::none)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (BM_Pass, RmsFirstOfCapture, 1, Levels::none)->Unit (benchmark::kMillisecond);

// (b) view on the last second: 59 s of warm-up, then the columns.
void BM_PassZoomedEnd (benchmark::State& state)
{
    const int n = capture().numSamples();
    const int length = static_cast<int> (capture().sampleRate);
    runPass (state, busySettings (0), n - length, length, Levels::held);
}
BENCHMARK (BM_PassZoomedEnd)->Unit (benchmark::kMillisecond);

// (c) one sweep of SUGGEST's search over the kept levels: sixteen measurements (eight without AVX).
void BM_SuggestSweep (benchmark::State& state)
{
    const auto& c = capture();
    const CompressorSettings settings = busySettings (0);
    vsim::DetectorLevels levels;
    levels.select (c.left.data(), c.right.data(), c.numSamples(), c.sampleRate, settings);
    levels.computeTo (c.numSamples());
    vsim::CompressorState prepared;
    vsim::prepareCompressor (prepared, settings, c.sampleRate);
    const float thresholds[vsim::DetectorLevels::sweepWidth] { -30,    -45,    -15,    -52.5,  -37.5,  -22.5,
                                                               -7.5,   -56.25, -48.75, -41.25, -33.75, -26.25,
                                                               -18.75, -11.25, -3.75,  -30 };
    bool exceeds[vsim::DetectorLevels::sweepWidth];
    for (auto _ : state)
    {
        levels.exceedsReduction (prepared, thresholds, 7.0f, exceeds);
        benchmark::DoNotOptimize (exceeds);
    }
    setPerSample (state, c.numSamples());
}
BENCHMARK (BM_SuggestSweep)->Unit (benchmark::kMillisecond);

// Baseline for (a): the plain per-sample loop with step() and outputGain().
void BM_PassPeakSampleBySample (benchmark::State& state)
{
    const int columns = 900;
    Traces out (columns);
    for (auto _ : state)
    {
        vsim::bench::plainPass (capture(), busySettings (0), columns, out.storage.data());
        benchmark::ClobberMemory();
    }
    setPerSample (state, capture().numSamples());
}
BENCHMARK (BM_PassPeakSampleBySample)->Unit (benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
