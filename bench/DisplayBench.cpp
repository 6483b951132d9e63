// One full paint of the capture display as the editor shows it: a drum loop captured through
// the processor, its 940-column result with three pins and the hover readout, into the
// 952 x 198 display. The editor repaints it at up to 60 Hz while a knob turns and on every
// mouse move. Argument: the display scale (1, or 2 for a high-density screen).
#include "editor/CaptureDisplay.h"
#include "tests/editor/DrumLoopCapture.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/TestHome.h"

#include <benchmark/benchmark.h>

int main (int argc, char** argv)
{
    const vtest::TemporaryHome home; // the processor's presets folder is not the user's
    juce::ScopedJuceInitialiser_GUI juce;
    edtest::DrumLoopCapture capture (940);
    CaptureDisplay display;
    display.setSize (952, 198);
    display.setThreshold (-22.0f);
    const auto result = capture.resultFor (0, 0);
    if (! result.ready || result.columns != 940)
        return 1;
    display.setResult (result);
    edtest::clickEachThenHover (display, { 120.0f, 430.0f, 815.0f }, 560.0f, 100.0f);
    {
        juce::Image warmUp (juce::Image::ARGB, 952, 198, true, juce::SoftwareImageType());
        juce::Graphics g (warmUp);
        display.paint (g); // decodes the embedded typefaces and fills the glyph caches
    }

    benchmark::RegisterBenchmark ("BM_PaintCaptureDisplay",
                                  [&] (benchmark::State& state)
                                  {
                                      const auto scale = (int) state.range (0);
                                      juce::Image image (juce::Image::ARGB, 952 * scale, 198 * scale, true,
                                                         juce::SoftwareImageType());
                                      for (auto _ : state)
                                      {
                                          juce::Graphics g (image);
                                          g.addTransform (juce::AffineTransform::scale ((float) scale));
                                          display.paint (g);
                                      }
                                  })
        ->Arg (1)
        ->Arg (2)
        ->Unit (benchmark::kMicrosecond);

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
