// The whole SUGGEST call on a finished 60 s / 48 kHz capture: the user's wait
// with a frozen window, since it runs on the message thread.
#include "bench/BenchProcessor.h"
#include "tests/TestHome.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
const vsim::bench::BenchCapture& benchCapture()
{
    static const auto capture = vsim::bench::makeBenchCapture();
    return capture;
}

// Made by main, inside the framework's lifetime, and ended before the framework shuts down.
KSVVantoryAudioProcessor* processor = nullptr;

KSVVantoryAudioProcessor& capturedProcessor() { return *processor; }

void setPerSample (benchmark::State& state)
{
    state.counters["ns/sample"] =
        benchmark::Counter ((double) benchCapture().numSamples(),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Repeated with the same track type: the detector levels of the last call are kept.
void BM_Suggest (benchmark::State& state)
{
    auto& p = capturedProcessor();
    const int trackType = (int) state.range (0);
    const int goal = (int) state.range (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (p.suggest (trackType, goal));
    setPerSample (state);
}
// Peak detector without filter (Vocal, Glue) and RMS with filter and lookahead (Full Mix, Control).
BENCHMARK (BM_Suggest)->Args ({ 0, 0 })->Args ({ 5, 1 })->Unit (benchmark::kMillisecond);

// After a SUGGEST for another track type, whose detector settings the levels then
// hold: this call computes its own, as the first SUGGEST on a capture usually does.
void BM_SuggestWithNewLevels (benchmark::State& state)
{
    auto& p = capturedProcessor();
    const int trackType = (int) state.range (0);
    const int goal = (int) state.range (1);
    for (auto _ : state)
    {
        state.PauseTiming();
        p.suggest (trackType == 0 ? 5 : 0, goal);
        state.ResumeTiming();
        benchmark::DoNotOptimize (p.suggest (trackType, goal));
    }
    setPerSample (state);
}
BENCHMARK (BM_SuggestWithNewLevels)->Args ({ 0, 0 })->Args ({ 5, 1 })->Unit (benchmark::kMillisecond);

// The plain per-sample loop of one pass, measured in the same run for the ratios.
void BM_PassPeakSampleBySample (benchmark::State& state)
{
    CompressorSettings settings;
    settings.threshold = -24.0f;
    settings.knee = 6.0f;
    settings.lookahead = 2.0f;
    settings.sidechain = 100.0f;
    std::vector<float> traces (6 * 900);
    for (auto _ : state)
    {
        vsim::bench::plainPass (benchCapture(), settings, 900, traces.data());
        benchmark::ClobberMemory();
    }
    setPerSample (state);
}
BENCHMARK (BM_PassPeakSampleBySample)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    const vtest::TemporaryHome home; // the processor's presets folder is not the user's
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    auto captured = std::make_unique<KSVVantoryAudioProcessor>();
    if (! vsim::bench::recordCapture (*captured, benchCapture()))
        return 1;

    processor = captured.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    processor = nullptr;
    return 0;
}
