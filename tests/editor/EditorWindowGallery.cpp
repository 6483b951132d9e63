// Not a check: renders the whole window over a real processor in the states a user meets
// (nothing captured, armed, recording, and a drum loop captured with pins, a hover readout
// and a SUGGEST summary) at 1x and 2x, as PNG files to look at.
//
//   VANTORY_GALLERY=/tmp/shots vantory_editor_tests --gtest_also_run_disabled_tests --gtest_filter='*Gallery*'

#include "editor/PluginEditor.h"
#include "tests/editor/DrumLoopCapture.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/EditorWindowSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace
{
void write (KSVVantoryAudioProcessorEditor& editor, const juce::File& folder, const juce::String& name)
{
    // A paint starts each lamp's fade, whose timer no message loop runs here: finish the fades.
    editor.createComponentSnapshot (editor.getLocalBounds());
    for (auto* child : editor.getChildren())
        if (auto* lamp = dynamic_cast<LampButton*> (child))
            for (int i = 0; i < 60; ++i)
                lamp->timerCallback();

    for (const int scale : { 1, 2 })
    {
        const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale);
        const auto file = folder.getChildFile ("window-" + name + "-" + juce::String (scale) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        EXPECT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }
}

void play (KSVVantoryAudioProcessor& processor, int blocks)
{
    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        for (int i = 0; i < 480; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, 0.4f * (float) std::sin (0.03 * (b * 480 + i)));
        processor.processBlock (block, midi);
    }
}

// Ticks as the window's timer would until the engine's picture for the current settings is shown.
void settle (KSVVantoryAudioProcessor& processor, KSVVantoryAudioProcessorEditor& editor)
{
    for (int i = 0; i < 200; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        edtest::tick (editor);
    }
    SimulationResult r;
    ASSERT_TRUE (processor.engine.getLatestResult (r));
}
} // namespace

TEST (EditorWindowGallery, DISABLED_WritesTheWindowInEveryState)
{
    const juce::File folder (juce::SystemStats::getEnvironmentVariable ("VANTORY_GALLERY", {}));
    if (folder == juce::File())
        GTEST_SKIP() << "set VANTORY_GALLERY to the folder to write into";
    ASSERT_TRUE (folder.createDirectory());

    {
        KSVVantoryAudioProcessor processor;
        processor.prepareToPlay (48000.0, 480);
        auto editor = edtest::openEditor (processor);
        write (*editor, folder, "empty");

        auto& capture = edtest::childAt<LampButton> (*editor, 100, 130);
        capture.onClick();
        // Outside the standalone program a capture waits for the transport; keep it armed.
        write (*editor, folder, "armed");

        play (processor, 1250); // 12.5 s
        edtest::tick (*editor);
        write (*editor, folder, "recording");
    }

    edtest::DrumLoopCapture loop (940);
    auto& processor = loop.processor;
    auto editor = edtest::openEditor (processor);
    settle (processor, *editor);

    auto& display = edtest::childAt<CaptureDisplay> (*editor, 300, 300);
    for (const float x : { 245.0f, 480.0f })
        edtest::clickAt (display, { x, 120.0f });
    edtest::childAt<LampButton> (*editor, 420, 177).onClick(); // SUGGEST
    settle (processor, *editor);
    const juce::Point<float> hover (700.0f, 120.0f);
    display.mouseMove (edtest::mouseEvent (display, hover, hover));
    write (*editor, folder, "captured");
}
