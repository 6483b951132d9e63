// The whole SUGGEST call on a finished 60 s / 48 kHz capture: the user's wait
// with a frozen window, since it runs on the message thread.
#include "bench/BenchCapture.h"
#include "processor/PluginProcessor.h"
#include "tests/TestHome.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{
// Made by main, inside the framework's lifetime, and ended before the framework shuts down.
KSVVantoryAudioProcessor* processor = nullptr;

bool recordBenchCapture (KSVVantoryAudioProcessor& p)
{
    const auto capture = vsim::bench::makeBenchCapture();
    p.prepareToPlay (capture.sampleRate, 512);
    p.startCapture();
    for (int start = 0; start < capture.numSamples(); start += 512)
    {
        const int len = std::min (512, capture.numSamples() - start);
        juce::AudioBuffer<float> block (2, len);
        block.copyFrom (0, 0, capture.left.data() + start, len);
        block.copyFrom (1, 0, capture.right.data() + start, len);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
    }
    return p.getCaptureState() == KSVVantoryAudioProcessor::captured;
}

void BM_Suggest (benchmark::State& state)
{
    auto& p = *processor;
    const int trackType = (int) state.range (0);
    const int goal = (int) state.range (1);
    for (auto _ : state)
        benchmark::DoNotOptimize (p.suggest (trackType, goal));
    state.counters["ns/sample"] = benchmark::Counter (
        (double) p.getCapturedSamples(), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
// Peak detector without filter (Vocal, Glue) and RMS with filter and lookahead (Full Mix, Control).
BENCHMARK (BM_Suggest)->Args ({ 0, 0 })->Args ({ 5, 1 })->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    const vtest::TemporaryHome home; // the processor's presets folder is not the user's
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    auto captured = std::make_unique<KSVVantoryAudioProcessor>();
    if (! recordBenchCapture (*captured))
        return 1;

    processor = captured.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    processor = nullptr;
    return 0;
}
