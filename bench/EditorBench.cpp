// The whole editor over a 60 s capture, as a user sees it after a capture: the picture
// with two pins, the SUGGEST summary and the hover readout.
//
// BM_PaintEditor: one full repaint of the 1060 x 640 window, as when it is uncovered: the
// background and the knobs copied from the pictures they keep. Arguments: the display
// scale, 1 or 2, and all_redrawn 1 to have every child changed before each paint (all
// drawn afresh, as after SUGGEST has moved every knob) or 0 for none.
//
// BM_KnobToPicture: a knob turned, then the window's timer ticking at 60 Hz until the
// display shows the picture for the new setting; real time, with the engine's own share
// (knob to published result) as "publish_ms" and the ticks from publication to picture
// as "ticks_after_publish".
#include "bench/BenchCapture.h"
#include "editor/PluginEditor.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/EditorWindowSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr auto tickPeriod = std::chrono::microseconds (16667);

void record (KSVVantoryAudioProcessor& processor, const vsim::bench::BenchCapture& capture)
{
    processor.prepareToPlay (capture.sampleRate, 512);
    processor.startCapture();
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int start = 0; start + 512 <= capture.numSamples(); start += 512)
    {
        block.copyFrom (0, 0, capture.left.data() + start, 512);
        block.copyFrom (1, 0, capture.right.data() + start, 512);
        processor.processBlock (block, midi);
    }
}

// Ticks at the timer's rate until the display holds the engine's result for the current
// threshold; returns the ticks that passed after the engine had published it (-1 on time-out).
int tickUntilShown (KSVVantoryAudioProcessor& processor, KSVVantoryAudioProcessorEditor& editor,
                    CaptureDisplay& display, float threshold, Clock::time_point* published = nullptr)
{
    SimulationResult r;
    int ticksAfter = -1;
    auto next = Clock::now();
    for (int i = 0; i < 600; ++i)
    {
        const bool ready = processor.engine.getLatestResult (r) && std::abs (r.settings.threshold - threshold) < 0.01f;
        if (ready && ticksAfter < 0)
        {
            ticksAfter = 0;
            if (published != nullptr)
                *published = Clock::now();
        }
        edtest::tick (editor);
        if (ticksAfter >= 0)
            ++ticksAfter;
        if (ready && display.readoutAt (400).gainDb == r.grMin[400])
            return ticksAfter;
        next += tickPeriod;
        std::this_thread::sleep_until (next);
    }
    return -1;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    KSVVantoryAudioProcessor processor;
    record (processor, vsim::bench::makeBenchCapture (60.0));
    auto editor = edtest::openEditor (processor);
    auto& display = edtest::childAt<CaptureDisplay> (*editor, 300, 300);
    auto& threshold = edtest::childAt<PyrelKnob> (*editor, 100, 500).slider;
    threshold.setValue (-24.0, juce::sendNotificationSync);
    if (tickUntilShown (processor, *editor, display, -24.0f) < 0)
        return 1;

    edtest::clickEachThenHover (display, { 245.0f, 610.0f }, 520.0f, 120.0f);
    edtest::childAt<LampButton> (*editor, 420, 177).onClick(); // SUGGEST
    if (tickUntilShown (processor, *editor, display, processor.getCurrentSettings().threshold) < 0)
        return 1;

    benchmark::RegisterBenchmark ("BM_PaintEditor",
                                  [&] (benchmark::State& state)
                                  {
                                      const auto scale = (int) state.range (0);
                                      const bool changed = state.range (1) != 0;
                                      juce::Image image (juce::Image::RGB, 1060 * scale, 640 * scale, true,
                                                         juce::SoftwareImageType());
                                      for (auto _ : state)
                                      {
                                          if (changed)
                                              for (auto* child : editor->getChildren())
                                                  child->repaint();
                                          juce::Graphics g (image);
                                          g.addTransform (juce::AffineTransform::scale ((float) scale));
                                          editor->paintEntireComponent (g, true);
                                      }
                                  })
        ->ArgsProduct ({ { 1, 2 }, { 0, 1 } })
        ->ArgNames ({ "scale", "all_redrawn" })
        ->Unit (benchmark::kMillisecond);

    benchmark::RegisterBenchmark (
        "BM_KnobToPicture",
        [&] (benchmark::State& state)
        {
            double publishMs = 0.0;
            int worstTicks = 0;
            float value = -30.0f;
            for (auto _ : state)
            {
                value = value < -25.0f ? -20.0f : -30.0f;
                const auto turned = Clock::now();
                threshold.setValue (value, juce::sendNotificationSync);
                Clock::time_point published;
                const int ticks = tickUntilShown (processor, *editor, display, value, &published);
                if (ticks < 0)
                {
                    state.SkipWithError ("no picture for the new setting");
                    break;
                }
                worstTicks = std::max (worstTicks, ticks);
                publishMs += std::chrono::duration<double, std::milli> (published - turned).count();
            }
            state.counters["publish_ms"] = benchmark::Counter (publishMs, benchmark::Counter::kAvgIterations);
            state.counters["ticks_after_publish"] = worstTicks;
        })
        ->UseRealTime()
        ->Unit (benchmark::kMillisecond);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
