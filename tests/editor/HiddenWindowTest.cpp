// The editor in a host's window that the host hides and shows again, as Ardour's close
// button does: the editor stays, its own window mapped but no longer viewable.

#include "editor/PluginEditor.h"
#include "support/EditorSettings.h"
#include "tests/editor/DrumLoopCapture.h"
#include "tests/editor/EditorWindowSupport.h"
#include "tests/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

TEST (HiddenWindow, RestsTheTicksThePollAndTheEngineAndCatchesUpWhenShown)
{
    // Set before the editor is constructed, so that the editor reads the stored value when it is
    // built.
    getEditorSettings().setValue ("tourSeen", true);
    edtest::DrumLoopCapture loop (900);
    auto& processor = loop.processor;
    KSVVantoryAudioProcessorEditor editor (processor);
    // The editor is itself a juce::Timer, and its timer is the tick that the resting and working
    // checks look at.
    auto& ticks = static_cast<juce::Timer&> (editor);
    // The BrandBar under the point (100, 20) is also a Timer, and its timer is the poll.
    auto& poll = static_cast<juce::Timer&> (edtest::childAt<kq::BrandBar> (editor, 100, 20));
    // A state with only one of the two timers running counts as neither resting nor working, so
    // each check needs both timers to agree.
    const auto resting = [&] { return ! ticks.isTimerRunning() && ! poll.isTimerRunning(); };
    const auto working = [&] { return ticks.isTimerRunning() && poll.isTimerRunning(); };

    // Not in a window yet, it works as ever: a host puts it into one at once.
    vtest::pump (600);
    EXPECT_TRUE (working());

    juce::DocumentWindow host ("host", juce::Colours::black, 0, true);
    host.setUsingNativeTitleBar (false);
    host.setBounds (0, 0, 1100, 700);
    host.setVisible (true);
    // The editor becomes a child of the host's native window, so hiding the host makes the editor
    // not viewable while its own visibility flag stays true.
    editor.addToDesktop (0, host.getPeer()->getNativeHandle());
    editor.setVisible (true);

    const auto thresholdFromTheAudioThread = [&] (float db)
    {
        auto* parameter = processor.apvts.getParameter ("threshold");
        // The change is made on a thread of its own, as a host's automation would be, and it is
        // joined so the value is set before the pump starts.
        std::thread ([&] { parameter->setValueNotifyingHost (parameter->convertTo0to1 (db)); }).join();
    };
    auto& display = edtest::childAt<CaptureDisplay> (editor, 500, 300);
    const int column = 470;
    const auto showsPictureFor = [&] (float db)
    {
        SimulationResult published;
        // A match needs two things: the engine's published threshold within 0.01 dB of the target,
        // and the display's readout at column 470 equal to that result's grMin there. The display
        // must show the pass, not just the engine.
        return processor.engine.getLatestResult (published) && std::abs (published.settings.threshold - db) < 0.01f &&
               display.readoutAt (column).gainDb == published.grMin[(size_t) column];
    };
    thresholdFromTheAudioThread (-30.0f);
    ASSERT_TRUE (vtest::pumpUntil ([&] { return showsPictureFor (-30.0f); }));
    EXPECT_TRUE (working());

    host.setVisible (false);
    ASSERT_TRUE (vtest::pumpUntil (resting, 2000));
    // The generation is recorded once both timers rest, so any later increase means a pass ran
    // while the window was hidden.
    const int hidden = processor.engine.getGeneration();
    thresholdFromTheAudioThread (-12.0f);
    vtest::pump (500);
    EXPECT_EQ (processor.engine.getGeneration(), hidden) << "a pass ran for a hidden window";
    EXPECT_TRUE (resting());

    host.setVisible (true);
    EXPECT_TRUE (vtest::pumpUntil ([&] { return showsPictureFor (-12.0f); }, 2000));
    EXPECT_TRUE (working());
    // The host is declared after the editor and is destroyed first, so the editor's peer is
    // removed while the host's window still exists.
    editor.removeFromDesktop();
}
