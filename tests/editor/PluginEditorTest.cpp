// The editor window over a real processor: the capture workflow and its texts, the
// buttons' states, SUGGEST, the detector lamps, COPY, the knobs' texts and defaults, the
// header strip's place and A/B switch, the window's layout and painting, and a window
// opened on a finished capture. The timer is
// stopped and ticked by hand, so every step is deterministic; the engine runs on its
// own thread as it does in the deliverables.

#include "editor/PluginEditor.h"
#include "tests/editor/DrumLoopCapture.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/EditorWindowSupport.h"
#include "tests/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <thread>
#include <typeinfo>

using edtest::childAt;
using edtest::openEditor;
using edtest::tick;

namespace
{
const juce::Colour grey { 0xff9a958eu };
const juce::Colour red { 0xffc12c21u };
const juce::Colour amber { 0xffffb060u };

void setParameter (KSVVantoryAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

float parameterValue (KSVVantoryAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Plays a tone of some seconds through the processor in blocks of 480 samples.
void play (KSVVantoryAudioProcessor& processor, double seconds, float amplitude = 0.5f)
{
    const int total = juce::roundToInt (seconds * processor.getCaptureSampleRate());
    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    for (int done = 0; done < total; done += block.getNumSamples())
    {
        const int n = juce::jmin (480, total - done);
        block.setSize (2, n, false, false, true);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, amplitude * (float) std::sin (0.05 * (done + i)));
        processor.processBlock (block, midi);
    }
}

// The host automates the threshold from its audio thread, one step per block, ending on `to`.
void automateThreshold (KSVVantoryAudioProcessor& processor, float from, float to)
{
    std::thread audio (
        [&]
        {
            auto* threshold = processor.apvts.getParameter ("threshold");
            juce::AudioBuffer<float> block (2, 480);
            juce::MidiBuffer midi;
            for (int i = 0; i <= 100; ++i)
            {
                block.clear();
                threshold->setValueNotifyingHost (threshold->convertTo0to1 (from + (to - from) * (float) i / 100.0f));
                processor.processBlock (block, midi);
            }
        });
    audio.join();
}

// The editor's controls, found where the layout puts them.
struct Controls
{
    explicit Controls (KSVVantoryAudioProcessorEditor& e)
        : capture (childAt<LampButton> (e, 60, 120)), status (childAt<juce::Label> (e, 300, 130)),
          copy (childAt<LampButton> (e, 750, 70)), autoButton (childAt<LampButton> (e, 835, 70)),
          peak (childAt<LampButton> (e, 890, 70)), rms (childAt<LampButton> (e, 950, 70)),
          fit (childAt<LampButton> (e, 840, 120)), clearPins (childAt<LampButton> (e, 910, 120)),
          trackType (childAt<juce::ComboBox> (e, 140, 170)), goal (childAt<juce::ComboBox> (e, 290, 170)),
          suggest (childAt<LampButton> (e, 390, 170)), goalText (childAt<juce::Label> (e, 600, 170)),
          display (childAt<CaptureDisplay> (e, 100, 300)), howTo (childAt<LampButton> (e, 650, 70)),
          header (childAt<kq::BrandBar> (e, 500, 20))
    {
    }

    LampButton& capture;
    juce::Label& status;
    LampButton &copy, &autoButton, &peak, &rms, &fit, &clearPins;
    juce::ComboBox &trackType, &goal;
    LampButton& suggest;
    juce::Label& goalText;
    CaptureDisplay& display;
    LampButton& howTo;
    kq::BrandBar& header;

    juce::Component& headerChild (const char* id) const { return *header.findChildWithID (id); }
    kq::BrandBar::IconButton& abSwitch() const
    {
        return dynamic_cast<kq::BrandBar::IconButton&> (headerChild ("ab"));
    }

    juce::String statusText() const { return status.getText(); }
    juce::Colour statusColour() const { return status.findColour (juce::Label::textColourId); }
    bool hasPicture() const { return display.readoutAt (0).valid; }

    // The detector lamps that are lit, by name: "AUTO PEAK", "RMS", ...
    juce::String litDetectorLamps() const
    {
        juce::StringArray lit;
        for (auto* lamp : { &autoButton, &peak, &rms })
            if (lamp->getToggleState())
                lit.add (lamp->getButtonText());
        return lit.joinIntoString (" ");
    }

    // The status text in its colour beside the capture button's text and lamp.
    ::testing::AssertionResult shows (const juce::String& text, juce::Colour colour, const juce::String& button,
                                      bool lamp) const
    {
        if (statusText() == text && statusColour() == colour && capture.getButtonText() == button &&
            capture.getToggleState() == lamp)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "status \"" << statusText() << "\" in " << statusColour().toDisplayString (true) << ", button \""
               << capture.getButtonText() << "\" with its lamp " << (capture.getToggleState() ? "on" : "off");
    }

    // Clicks a button as the framework would: only while it is enabled.
    static void click (juce::Button& button)
    {
        ASSERT_TRUE (button.isEnabled()) << button.getButtonText();
        button.onClick();
    }

    void clickDisplayAt (int x) { edtest::clickAt (display, { (float) x, 120.0f }); }

    void wheelUp()
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 1.0f;
        const juce::Point<float> at (400.0f, 120.0f);
        display.mouseWheelMove (edtest::mouseEvent (display, at, at), wheel);
    }
};

// Ticks until the display shows a picture.
bool tickUntilPicture (KSVVantoryAudioProcessorEditor& editor, const Controls& ui)
{
    return vtest::pumpUntil (
        [&]
        {
            tick (editor);
            return ui.hasPicture();
        });
}

struct EditorTest : testing::Test
{
    KSVVantoryAudioProcessor processor;
    std::unique_ptr<KSVVantoryAudioProcessorEditor> editor;
    std::unique_ptr<Controls> ui;

    void SetUp() override
    {
        processor.prepareToPlay (48000.0, 480);
        reopen();
    }

    void reopen()
    {
        ui.reset();
        editor.reset();
        editor = openEditor (processor);
        ASSERT_NE (editor, nullptr);
        ui = std::make_unique<Controls> (*editor);
    }

    bool waitForPicture() { return tickUntilPicture (*editor, *ui); }
};

// A drum loop of 8 s captured before the window opens, which the engine has not simulated
// yet: it runs no pass while nothing shows its pictures.
struct CapturedEditorTest : testing::Test
{
    edtest::DrumLoopCapture capture { 940 };
    KSVVantoryAudioProcessor& processor = capture.processor;
    const int generationBeforeOpening = processor.engine.getGeneration();
    std::unique_ptr<KSVVantoryAudioProcessorEditor> editor = openEditor (processor);
    Controls ui { *editor };

    bool waitForPicture() { return tickUntilPicture (*editor, ui); }

    // Waits until the engine has published this many passes since the window opened (each
    // counts one in its generation): one as the window opens, one for the captured state
    // its first tick finds. With as many published as were asked for, the engine rests.
    bool waitForPublishedPasses (int passes)
    {
        return vtest::pumpUntil ([&] { return processor.engine.getGeneration() - generationBeforeOpening == passes; });
    }
};
} // namespace

//==============================================================================
TEST_F (EditorTest, OpensAtItsFixedSizeWithEveryControlInPlace)
{
    EXPECT_EQ (editor->getWidth(), 1060);
    EXPECT_EQ (editor->getHeight(), 640);
    EXPECT_FALSE (editor->isResizable());
    // As a wrapper asks when the window around it has grown.
    editor->setBoundsConstrained ({ 0, 0, 1400, 900 });
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1060, 640));

    // Whatever size it is given, the controls keep their places.
    for (const auto size : { juce::Point<int> (1060, 640), juce::Point<int> (700, 300) })
    {
        editor->setSize (size.x, size.y);
        EXPECT_EQ (ui->display.getBounds(), juce::Rectangle<int> (52, 210, 952, 198));
        EXPECT_EQ (ui->status.getBounds(), juce::Rectangle<int> (189, 117, 422, 28));
        EXPECT_EQ (ui->goalText.getBounds(), juce::Rectangle<int> (480, 166, 516, 23));
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (childAt<PyrelKnob> (*editor, 60 + 117 * i + 50, 500).getBounds(),
                       juce::Rectangle<int> (60 + 117 * i, 451, 111, 130))
                << "knob " << i;
    }
    EXPECT_EQ (ui->display.getNumColumns(), 940);
}

TEST_F (EditorTest, StatusFollowsEveryCaptureState)
{
    EXPECT_TRUE (ui->shows ("READY", grey, "CAPTURE", false));

    Controls::click (ui->capture);
    EXPECT_TRUE (ui->shows ("ARMED  |  WAITING FOR TRANSPORT", red, "CANCEL", true));

    // The seconds count up at every tick while recording.
    play (processor, 0.5);
    tick (*editor);
    EXPECT_TRUE (ui->shows ("RECORDING  0.5 s / 60 s", red, "STOP", true));
    play (processor, 12.0);
    tick (*editor);
    EXPECT_TRUE (ui->shows ("RECORDING  12.5 s / 60 s", red, "STOP", true));

    // STOP after samples arrived shows the capture at once, before any tick.
    Controls::click (ui->capture);
    EXPECT_TRUE (ui->shows ("CAPTURED  12.50 s @ 48.0 kHz", amber, "RECAPTURE", false));
}

TEST_F (EditorTest, CaptureEndsByItselfAtSixtySeconds)
{
    Controls::click (ui->capture);
    play (processor, 61.0, 0.1f);
    tick (*editor);
    EXPECT_TRUE (ui->shows ("CAPTURED  60.00 s @ 48.0 kHz", amber, "RECAPTURE", false));
}

TEST_F (EditorTest, SampleRateOfZeroCountsNoTime)
{
    processor.prepareToPlay (0.0, 480);
    Controls::click (ui->capture);
    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi); // nothing fits: the capture is finished at once
    tick (*editor);
    EXPECT_TRUE (ui->shows ("CAPTURED  0.00 s @ 0.0 kHz", amber, "RECAPTURE", false));
}

TEST_F (EditorTest, CancelWhileArmedOrStopBeforeAnySampleIsReadyAgain)
{
    Controls::click (ui->capture);
    Controls::click (ui->capture); // CANCEL
    EXPECT_EQ (processor.getCaptureState(), KSVVantoryAudioProcessor::idle);
    EXPECT_TRUE (ui->shows ("READY", grey, "CAPTURE", false));

    // A host's empty block starts the recording without a sample in it.
    Controls::click (ui->capture);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    tick (*editor);
    ASSERT_EQ (processor.getCaptureState(), KSVVantoryAudioProcessor::capturing);
    EXPECT_TRUE (ui->shows ("RECORDING  0.0 s / 60 s", red, "STOP", true));
    Controls::click (ui->capture);
    EXPECT_EQ (processor.getCaptureState(), KSVVantoryAudioProcessor::idle);
    EXPECT_TRUE (ui->shows ("READY", grey, "CAPTURE", false));
}

TEST_F (EditorTest, RecaptureEmptiesTheDisplayAndArms)
{
    Controls::click (ui->capture);
    play (processor, 2.0);
    Controls::click (ui->capture);
    ASSERT_TRUE (waitForPicture());
    ui->clickDisplayAt (300);
    ASSERT_EQ (ui->display.getNumPins(), 1);

    Controls::click (ui->capture); // RECAPTURE
    EXPECT_FALSE (ui->hasPicture());
    EXPECT_EQ (ui->display.getNumPins(), 0);
    EXPECT_TRUE (ui->shows ("ARMED  |  WAITING FOR TRANSPORT", red, "CANCEL", true));

    // The engine's invalidated result keeps it empty.
    tick (*editor);
    EXPECT_FALSE (ui->hasPicture());
}

TEST_F (EditorTest, PrepareToPlayEmptiesTheWindowOnlyAtANewSampleRate)
{
    // A host's reactivation at the capture's rate keeps the picture; a new rate brings
    // back an empty, ready window.
    for (const double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        Controls::click (ui->capture);
        play (processor, 2.0);
        Controls::click (ui->capture);
        ASSERT_TRUE (waitForPicture());

        processor.releaseResources();
        processor.prepareToPlay (rate, 512);
        tick (*editor);
        const bool kept = rate == 48000.0;
        if (kept)
            EXPECT_TRUE (ui->shows ("CAPTURED  2.00 s @ 48.0 kHz", amber, "RECAPTURE", false));
        else
            EXPECT_TRUE (ui->shows ("READY", grey, "CAPTURE", false));
        EXPECT_EQ (ui->hasPicture(), kept);
        EXPECT_EQ (ui->suggest.isEnabled(), kept);
    }
}

TEST_F (EditorTest, ClosingWhileRecordingLeavesTheCaptureRunning)
{
    Controls::click (ui->capture);
    play (processor, 1.0);
    reopen();
    EXPECT_EQ (processor.getCaptureState(), KSVVantoryAudioProcessor::capturing);
    EXPECT_TRUE (ui->shows ("RECORDING  1.0 s / 60 s", red, "STOP", true));
}

TEST_F (EditorTest, SuggestWithoutAUsableCaptureChangesNothing)
{
    EXPECT_FALSE (ui->suggest.isEnabled());

    // A silent capture: finished, so SUGGEST may be pressed, but nothing reaches -70 dBFS.
    Controls::click (ui->capture);
    play (processor, 2.0, 0.0f);
    Controls::click (ui->capture);
    tick (*editor);
    ASSERT_TRUE (ui->suggest.isEnabled());

    const auto before = processor.getCurrentSettings();
    Controls::click (ui->suggest);
    EXPECT_EQ (ui->goalText.getText(), "Capture something first.");
    EXPECT_TRUE (edtest::near (ui->goalText.findColour (juce::Label::textColourId), grey, 0));
    const auto after = processor.getCurrentSettings();
    EXPECT_EQ (after.threshold, before.threshold);
    EXPECT_EQ (after.ratio, before.ratio);
    EXPECT_EQ (after.attack, before.attack);
    EXPECT_EQ (after.makeup, before.makeup);
    EXPECT_EQ (after.detector, before.detector);
}

TEST_F (CapturedEditorTest, SuggestSetsTheKnobsAndSummarisesThem)
{
    tick (*editor);
    ASSERT_TRUE (ui.suggest.isEnabled());
    ui.trackType.setSelectedId (2, juce::dontSendNotification); // DRUMS
    ui.goal.setSelectedId (2, juce::sendNotificationSync);      // CONTROL
    EXPECT_EQ (ui.goalText.getText(), "CONTROL:  fast and firm, catches peaks and leaves the rest alone");

    Controls::click (ui.suggest);
    const auto makeup = parameterValue (processor, "makeup");
    const auto detector = parameterValue (processor, "detector") > 0.5f ? "RMS" : "PEAK";
    const auto text = ui.goalText.getText();
    EXPECT_TRUE (text.startsWith (juce::String ("CHOSE ") + detector + "   |   -")) << text;
    EXPECT_TRUE (text.endsWith (" dB PEAK GR   |   MAKEUP +" + juce::String (makeup, 1) + " dB")) << text;
    EXPECT_TRUE (edtest::near (ui.goalText.findColour (juce::Label::textColourId), amber, 0));

    // The knobs show the new values; with AUTO off the summary says the detector was kept.
    EXPECT_EQ (childAt<PyrelKnob> (*editor, 970, 500).slider.getValue(), makeup);
    Controls::click (ui.peak);
    Controls::click (ui.suggest);
    EXPECT_TRUE (ui.goalText.getText().startsWith ("KEPT PEAK   |   ")) << ui.goalText.getText();

    // A new track type leaves the summary; a new goal replaces it with its description.
    ui.trackType.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_TRUE (ui.goalText.getText().startsWith ("KEPT PEAK"));
    ui.goal.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (ui.goalText.getText(), "BALANCE:  evens the performance out so nothing disappears");
    EXPECT_TRUE (edtest::near (ui.goalText.findColour (juce::Label::textColourId), grey, 0));
}

TEST_F (EditorTest, GoalTextStartsWithGlue)
{
    EXPECT_EQ (ui->goalText.getText(), "GLUE:  gentle, always working, holds the parts together");
    EXPECT_EQ (ui->trackType.getText(), "FULL MIX");
    EXPECT_EQ (ui->trackType.getNumItems(), 6);
    EXPECT_EQ (ui->trackType.getItemText (4), "ROOM / OVERHEADS");
    EXPECT_EQ (ui->goal.getNumItems(), 3);
}

TEST_F (EditorTest, DetectorLampsShowAutoBesideTheDetector)
{
    EXPECT_EQ (ui->litDetectorLamps(), "AUTO PEAK");

    Controls::click (ui->rms);
    EXPECT_FALSE (processor.getDetectorAuto());
    EXPECT_EQ (parameterValue (processor, "detector"), 1.0f);
    EXPECT_EQ (ui->litDetectorLamps(), "RMS");

    // AUTO leaves the detector alone, so RMS stays lit beside it.
    Controls::click (ui->autoButton);
    EXPECT_TRUE (processor.apvts.state.getProperty ("detectorAuto"));
    EXPECT_EQ (parameterValue (processor, "detector"), 1.0f);
    EXPECT_EQ (ui->litDetectorLamps(), "AUTO RMS");

    Controls::click (ui->peak);
    EXPECT_FALSE (processor.getDetectorAuto());
    EXPECT_EQ (parameterValue (processor, "detector"), 0.0f);
    EXPECT_EQ (ui->litDetectorLamps(), "PEAK");

    // A change from the host shows at the next tick.
    setParameter (processor, "detector", 1.0f);
    tick (*editor);
    EXPECT_EQ (ui->litDetectorLamps(), "RMS");
}

TEST_F (EditorTest, CopyClonesTheCurrentSettingsIntoTheOtherSlot)
{
    setParameter (processor, "threshold", -30.0f);
    Controls::click (ui->copy);
    EXPECT_EQ (processor.abSlots.currentSlot(), 0);

    setParameter (processor, "threshold", -10.0f);
    processor.abSlots.selectSlot (1);
    EXPECT_FLOAT_EQ (parameterValue (processor, "threshold"), -30.0f);

    // From B, COPY goes into A.
    setParameter (processor, "threshold", -40.0f);
    Controls::click (ui->copy);
    processor.abSlots.selectSlot (0);
    EXPECT_FLOAT_EQ (parameterValue (processor, "threshold"), -40.0f);
}

TEST_F (EditorTest, KnobsShowTheirValuesInTheirOwnFormats)
{
    struct Case
    {
        int slot;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 0, -18.0, "-18.0 dB" }, { 1, 4.0, "4.0 :1" },     { 2, 6.0, "6.0 dB" },  { 3, 9.5, "9.50 ms" },
        { 3, 10.0, "10.0 ms" },   { 4, 150.0, "150.0 ms" }, { 5, 2.0, "2.00 ms" }, { 6, 20.0, "OFF" },
        { 6, 21.9, "21 Hz" },     { 6, 120.0, "120 Hz" },   { 7, 4.2, "4.2 dB" },
    };
    for (const auto& c : cases)
    {
        auto& knob = childAt<PyrelKnob> (*editor, 60 + 117 * c.slot + 50, 500);
        EXPECT_EQ (knob.slider.getTextFromValue (c.value), c.text) << "slot " << c.slot << " at " << c.value;
    }
}

TEST_F (EditorTest, KnobsDriveTheirParametersAndReturnToTheDefaultOnDoubleClick)
{
    const char* ids[] = { "threshold", "ratio", "knee", "attack", "release", "lookahead", "sidechain", "makeup" };
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (ids[i]);
        auto& slider = childAt<PyrelKnob> (*editor, 60 + 117 * i + 50, 500).slider;
        auto* parameter = processor.apvts.getParameter (ids[i]);
        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_FLOAT_EQ ((float) slider.getDoubleClickReturnValue(), defaultValue);
        EXPECT_EQ (slider.getMouseDragSensitivity(), 600);

        slider.setValue (parameter->convertFrom0to1 (0.5f), juce::sendNotificationSync);
        EXPECT_NEAR (parameter->getValue(), 0.5f, 1e-4f);

        const juce::Point<float> centre (slider.getWidth() / 2.0f, slider.getHeight() / 2.0f);
        slider.mouseDoubleClick (edtest::mouseEvent (slider, centre, centre));
        EXPECT_FLOAT_EQ (parameterValue (processor, ids[i]), defaultValue);
    }
}

TEST_F (EditorTest, FitAndClearPinsFollowTheDisplay)
{
    EXPECT_FALSE (ui->fit.isEnabled());
    EXPECT_FALSE (ui->clearPins.isEnabled());
    EXPECT_EQ (ui->clearPins.getButtonText(), "CLEAR PINS");

    Controls::click (ui->capture);
    play (processor, 2.0);
    Controls::click (ui->capture);
    ASSERT_TRUE (waitForPicture());
    EXPECT_FALSE (ui->fit.isEnabled()); // the whole capture is in view

    ui->clickDisplayAt (200);
    tick (*editor);
    EXPECT_EQ (ui->clearPins.getButtonText(), "CLEAR 1 PIN");
    EXPECT_TRUE (ui->clearPins.isEnabled());
    ui->clickDisplayAt (400);
    ui->clickDisplayAt (600);
    tick (*editor);
    EXPECT_EQ (ui->clearPins.getButtonText(), "CLEAR 3 PINS");

    // Clicking on a pin removes it.
    ui->clickDisplayAt (400);
    ui->clickDisplayAt (600);
    tick (*editor);
    EXPECT_EQ (ui->clearPins.getButtonText(), "CLEAR 1 PIN");
    ui->clickDisplayAt (200);
    tick (*editor);
    EXPECT_EQ (ui->clearPins.getButtonText(), "CLEAR PINS");
    EXPECT_FALSE (ui->clearPins.isEnabled());

    ui->clickDisplayAt (500);
    ui->clickDisplayAt (700);
    tick (*editor);
    Controls::click (ui->clearPins);
    tick (*editor);
    EXPECT_EQ (ui->display.getNumPins(), 0);
    EXPECT_EQ (ui->clearPins.getButtonText(), "CLEAR PINS");
    EXPECT_FALSE (ui->clearPins.isEnabled());

    ui->wheelUp();
    tick (*editor);
    EXPECT_TRUE (ui->fit.isEnabled());
    Controls::click (ui->fit);
    tick (*editor);
    EXPECT_FALSE (ui->fit.isEnabled());

    // A new capture disables FIT again.
    ui->wheelUp();
    tick (*editor);
    ASSERT_TRUE (ui->fit.isEnabled());
    Controls::click (ui->capture);
    tick (*editor);
    EXPECT_FALSE (ui->fit.isEnabled());
    EXPECT_FALSE (ui->suggest.isEnabled());
}

TEST_F (EditorTest, ZoomAsksTheEngineForTheNewView)
{
    Controls::click (ui->capture);
    play (processor, 2.0);
    Controls::click (ui->capture);
    ASSERT_TRUE (waitForPicture());

    // 80 % of the capture, anchored under the mouse: the picture then starts inside it.
    ui->wheelUp();
    EXPECT_TRUE (vtest::pumpUntil (
        [this]
        {
            tick (*editor);
            return ui->display.readoutAt (0).sample > 0;
        }));
    SimulationResult r;
    ASSERT_TRUE (processor.engine.getLatestResult (r));
    EXPECT_EQ (r.viewLength, juce::roundToInt (0.8 * r.numSamples));
}

TEST_F (CapturedEditorTest, WindowOpenedOnAFinishedCaptureCatchesUpOnItsFirstTick)
{
    // At once: the captured status, before any tick.
    EXPECT_TRUE (ui.shows ("CAPTURED  8.00 s @ 48.0 kHz", amber, "RECAPTURE", false));
    EXPECT_FALSE (ui.hasPicture());

    // With the engine at rest after the pass for the opened window, and already at the
    // editor's 940 columns, the first tick wakes it for the captured state alone, and the
    // next tick after it publishes shows it.
    ASSERT_TRUE (waitForPublishedPasses (1));
    const int before = processor.engine.getGeneration();
    tick (*editor);
    EXPECT_TRUE (vtest::pumpUntil ([&] { return processor.engine.getGeneration() != before; }));
    tick (*editor);
    EXPECT_TRUE (ui.hasPicture());
    EXPECT_TRUE (ui.suggest.isEnabled());
}

TEST_F (CapturedEditorTest, NewPictureReachesTheDisplayAtTheFirstTickAfterItIsPublished)
{
    ASSERT_TRUE (waitForPicture());
    const auto column = 470;
    const float gainBefore = ui.display.readoutAt (column).gainDb;
    const int before = processor.engine.getGeneration(); // the window has seen this one

    // A knob turned as a user would: its slider moves the parameter, which wakes the engine.
    // Published means both: the new result is there and the engine's count has moved.
    childAt<PyrelKnob> (*editor, 100, 500).slider.setValue (-40.0, juce::sendNotificationSync);
    SimulationResult published;
    ASSERT_TRUE (vtest::pumpUntil (
        [&]
        {
            return processor.engine.getGeneration() != before && processor.engine.getLatestResult (published) &&
                   std::abs (published.settings.threshold + 40.0f) < 0.01f;
        }));

    tick (*editor);
    EXPECT_EQ (ui.display.readoutAt (column).gainDb, published.grMin[(size_t) column]);
    EXPECT_LT (ui.display.readoutAt (column).gainDb, gainBefore);
}

TEST_F (CapturedEditorTest, HostAutomationIsSimulatedOnlyForAnOpenWindowWhichNeverShowsAnOutdatedPicture)
{
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE (waitForPublishedPasses (1)); // so that the first tick asks for a pass of its own
    ASSERT_TRUE (waitForPicture());
    const auto firstPicture = std::chrono::steady_clock::now() - opened;
    const auto column = 470;
    const float gainAt22 = ui.display.readoutAt (column).gainDb;
    const auto pictureFor = [&] (float threshold, SimulationResult& r)
    { return processor.engine.getLatestResult (r) && std::abs (r.settings.threshold - threshold) < 0.01f; };

    // Closed, the window leaves the host's automation unsimulated (once the passes it asked
    // for have ended).
    ASSERT_TRUE (waitForPublishedPasses (2));
    editor.reset();
    const int closed = processor.engine.getGeneration();
    automateThreshold (processor, -22.0f, -40.0f);
    std::this_thread::sleep_for (
        std::max<std::chrono::nanoseconds> (std::chrono::milliseconds (250), 20 * firstPicture));
    EXPECT_EQ (processor.engine.getGeneration(), closed);

    // A window opened now shows nothing until its first ticks bring the picture for -40 dB,
    // however long that takes: while the capture is held, no pass can publish it.
    std::unique_ptr<Controls> controls;
    {
        const std::unique_lock<std::shared_mutex> hold (processor.getCaptureLock());
        editor = openEditor (processor);
        controls = std::make_unique<Controls> (*editor);
        for (int i = 0; i < 3; ++i)
        {
            tick (*editor);
            EXPECT_FALSE (controls->hasPicture()) << "tick " << i;
        }
    }
    auto& reopened = *controls;
    ASSERT_TRUE (tickUntilPicture (*editor, reopened));
    SimulationResult published;
    ASSERT_TRUE (pictureFor (-40.0f, published));
    const float gainAt40 = reopened.display.readoutAt (column).gainDb;
    EXPECT_EQ (gainAt40, published.grMin[(size_t) column]);
    EXPECT_LT (gainAt40, gainAt22);

    // Open, it follows the automation as it always did.
    automateThreshold (processor, -40.0f, -10.0f);
    EXPECT_TRUE (vtest::pumpUntil (
        [&]
        {
            tick (*editor);
            return pictureFor (-10.0f, published) &&
                   reopened.display.readoutAt (column).gainDb == published.grMin[(size_t) column];
        }));
    EXPECT_GT (reopened.display.readoutAt (column).gainDb, gainAt40);
}

TEST_F (EditorTest, HeaderStripSitsAcrossTheTopAndEveryControlOfItTakesItsClicks)
{
    using Bounds = juce::Rectangle<int>;
    EXPECT_EQ (ui->header.getBounds(), Bounds (46, 4, 968, 38));
    // The logo and the A/B switch are in: the run is laid out around both.
    EXPECT_EQ (ui->header.getLogoBounds(), Bounds (10, 8, 69, 23));
    EXPECT_EQ (ui->headerChild ("ab").getBounds(), Bounds (343, 9, 21, 21));
    EXPECT_EQ (dynamic_cast<juce::Button&> (ui->headerChild ("logo")).getTooltip(), kq::makerWebAddressText());

    // Nothing of the window lies over them.
    editor->setVisible (true);
    for (const char* id : { "logo", "ab", "undo", "save", "pill", "prev", "next", "transfer", "settings" })
    {
        auto& control = ui->headerChild (id);
        const auto centre = editor->getLocalArea (&control, control.getLocalBounds()).getCentre();
        EXPECT_EQ (editor->getComponentAt (centre), &control) << id;
    }
}

// In a host's window the keyboard goes back to the host after a click unless what holds
// it uses keys; a part of the window that took the keyboard when clicked would keep the
// host's keys. Only the tour does. In the program's own window every button, box and knob
// takes the keyboard when clicked, as a desktop program's controls do, and shows that it
// has it; Tab visits the header strip's controls from left to right.
TEST (EditorKeyboard, InAHostOnlyTheTourTakesItWhenClickedAndInTheProgramEveryControlDoes)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone })
    {
        const bool program = wrapper == juce::AudioProcessor::wrapperType_Standalone;
        SCOPED_TRACE (program ? "in the program" : "in a host");
        juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
        KSVVantoryAudioProcessor processor;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        ASSERT_EQ (processor.wrapperType, wrapper);
        const auto editor = openEditor (processor);

        int knobs = 0;
        std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
        {
            const auto where = [&c]
            { return juce::String (typeid (c).name()) + " \"" + c.getName() + "\" at " + c.getBounds().toString(); };
            if (dynamic_cast<TourOverlay*> (&c) != nullptr)
            {
                EXPECT_TRUE (HostKeyboard::usesKeys (&c));
                return;
            }
            const bool control = dynamic_cast<juce::Button*> (&c) != nullptr ||
                                 dynamic_cast<juce::ComboBox*> (&c) != nullptr ||
                                 dynamic_cast<juce::Slider*> (&c) != nullptr;
            knobs += dynamic_cast<juce::Slider*> (&c) != nullptr ? 1 : 0;
            // A disabled control wants no keyboard until it is enabled.
            EXPECT_EQ (HostKeyboard::usesKeys (&c), program && control && c.isEnabled()) << where();
            if (program && control)
            {
                EXPECT_TRUE (c.getMouseClickGrabsKeyboardFocus()) << where();
            }
            EXPECT_EQ (c.hasFocusOutline(), program && control) << where();
            for (auto* child : c.getChildren())
                visit (*child);
        };
        visit (*editor);
        EXPECT_EQ (knobs, 8);
        // The tour, when it ends, hands the keyboard to the editor: in the program it keeps
        // it, where the framework would give it to the first control.
        EXPECT_EQ (editor->getWantsKeyboardFocus(), program);

        if (program)
        {
            editor->setVisible (true);
            auto& header = childAt<kq::BrandBar> (*editor, 500, 20);
            int lastX = -1;
            for (auto* c : juce::KeyboardFocusTraverser().getAllComponents (editor.get()))
                if (header.isParentOf (c))
                {
                    EXPECT_GT (c->getX(), lastX) << c->getComponentID();
                    lastX = c->getX();
                }
            EXPECT_GT (lastX, 0);
        }
    }
}

TEST_F (EditorTest, HeaderStripNeverShowsAPowerButton)
{
    auto& power = ui->headerChild ("power");
    EXPECT_FALSE (power.isVisible());

    // Later layouts set its place, never its visibility.
    editor->setSize (700, 300);
    editor->setSize (1060, 640);
    ui->header.setBounds (0, 0, 900, 44);
    editor->resized();
    ui->header.resized();
    EXPECT_FALSE (power.isVisible());
    EXPECT_EQ (ui->header.getBounds(), juce::Rectangle<int> (46, 4, 968, 38));
    EXPECT_EQ (power.getBounds(), juce::Rectangle<int> (934, 7, 24, 24));
}

TEST_F (EditorTest, ABSwitchReadsTheRestoredSlotAtOnceAndTwoClicksReturnToIt)
{
    // A session left on B, whose threshold differs from A's.
    setParameter (processor, "threshold", -30.0f);
    processor.abSlots.selectSlot (1);
    setParameter (processor, "threshold", -10.0f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    KSVVantoryAudioProcessor restored;
    restored.setStateInformation (state.getData(), (int) state.getSize());
    auto window = openEditor (restored);
    Controls controls (*window);
    auto& ab = controls.abSwitch();
    auto& threshold = childAt<PyrelKnob> (*window, 100, 500).slider;
    EXPECT_EQ (ab.getLabel(), "B");
    EXPECT_TRUE (ab.isActive());
    EXPECT_EQ (ab.getTooltip(), "Comparing slot B - click for A");
    EXPECT_DOUBLE_EQ (threshold.getValue(), -10.0);

    Controls::click (ab);
    EXPECT_EQ (restored.abSlots.currentSlot(), 0);
    EXPECT_EQ (ab.getLabel(), "A");
    EXPECT_DOUBLE_EQ (threshold.getValue(), -30.0);

    Controls::click (ab);
    EXPECT_EQ (restored.abSlots.currentSlot(), 1);
    EXPECT_EQ (ab.getLabel(), "B");
    EXPECT_DOUBLE_EQ (threshold.getValue(), -10.0);
    EXPECT_FLOAT_EQ (parameterValue (restored, "threshold"), -10.0f);
}

TEST_F (EditorTest, HowToKeepsItsLampOff)
{
    ui->howTo.setToggleState (true, juce::dontSendNotification);
    Controls::click (ui->howTo);
    EXPECT_FALSE (ui->howTo.getToggleState());
    EXPECT_EQ (ui->howTo.getTooltip(), "Walk through how KSV Vantory works");
    EXPECT_EQ (ui->copy.getTooltip(), "Copy the current settings into the other slot");
}

TEST_F (EditorTest, PaintsTheBackplateAndTheStatusPanelAtEveryScale)
{
    // The painted background is kept per pixel density: going back to 1x must not reuse 2x.
    for (const int scale : { 1, 2, 1 })
    {
        SCOPED_TRACE (scale);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, (float) scale);
        ASSERT_EQ (image.getWidth(), 1060 * scale);
        // Every corner is covered: no transparent or white pixel where the backplate ends.
        for (const auto corner : { juce::Point<int> (0, 0), { 1059, 0 }, { 0, 639 }, { 1059, 639 } })
        {
            const auto c = edtest::pixel (image, corner.x * scale, corner.y * scale);
            EXPECT_EQ (c.getAlpha(), 255) << corner.toString();
            EXPECT_LT (c.getBrightness(), 0.5f) << corner.toString();
        }
        // The status panel's screen, right of the text.
        EXPECT_TRUE (edtest::near (edtest::pixel (image, 600 * scale, 131 * scale), Palette::screen, 1));
    }
}
