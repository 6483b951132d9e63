#pragma once

// The effect's window in both deliverables: a fixed 1060 x 640 panel with the maker's
// header strip across its top, the capture controls and their status, the SUGGEST row, the detector and A/B buttons, the capture
// display and the eight knobs. It polls the processor with a 60 Hz timer while its window
// is on the screen; the processor never calls it.

#include "brand/BrandBar.h"
#include "editor/CaptureDisplay.h"
#include "editor/FixedWindowSize.h"
#include "editor/HostKeyboard.h"
#include "editor/LampButton.h"
#include "editor/LookAndFeel.h"
#include "editor/ProgramKeyboard.h"
#include "editor/PyrelKnob.h"
#include "editor/QueuedWindowEvents.h"
#include "editor/TourOverlay.h"
#include "editor/WindowShown.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class KSVVantoryAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::Timer
{
public:
    static constexpr int windowWidth = 1060;
    static constexpr int windowHeight = 640;

    explicit KSVVantoryAudioProcessorEditor (KSVVantoryAudioProcessor&);
    ~KSVVantoryAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;

    void buildBackground();
    void paintBackground (juce::Graphics&) const;
    void makeKnob (int index, const juce::String& parameterID, const juce::String& label,
                   std::function<juce::String (double)> formatter);

    // The guided tour: its overlay over the steps (editor/TourSteps.h), hidden until the
    // tour starts, and its start once the window shows on screen.
    void buildTour();
    void startTourWhenShowing (int attempt);

    // While the window is hidden nothing is drawn: no viewer of the engine, no ticks, no
    // poll of the header strip. Shown again, it catches up as a newly opened window does.
    void windowShownChanged (bool shown);

    void captureClicked();
    void refreshCaptureStatus (int state);
    void refreshDetectorButtons();
    void setDetectorMode (int mode);
    void suggestClicked();
    void refreshGoalText();

    // A parameter's live value, 0 for a parameter the tree does not have.
    static float valueOf (const std::atomic<float>* value) { return value != nullptr ? value->load() : 0.0f; }

    KSVVantoryAudioProcessor& processor;
    PyrelLookAndFeel lookAndFeel; // outlives the header strip and the menus it opens
    kq::BrandBar brandBar;
    juce::Image backgroundImage;
    juce::Image paintedBackground; // what paintBackground draws, in device pixels; made by paint
    juce::Image logoImage;
    juce::Image backplateImage;
    juce::Label titleLabel, subtitleLabel;
    LampButton captureButton { "CAPTURE", false };
    juce::Label statusLabel;
    juce::Label abLabel;
    LampButton copyButton { "COPY", false };
    juce::Label detectorLabel;
    LampButton autoButton { "AUTO", false }, peakButton { "PEAK", false }, rmsButton { "RMS", false };
    LampButton fitButton { "FIT", false }, clearPinsButton { "CLEAR PINS", false };
    juce::Label suggestForLabel;
    juce::ComboBox trackTypeBox, goalBox;
    LampButton suggestButton { "SUGGEST", false };
    juce::Label goalLabel;
    CaptureDisplay display;
    std::array<std::unique_ptr<PyrelKnob>, 8> knobs;
    // After the knobs, so that each attachment goes before the knob it drives.
    std::array<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>, 8> attachments;
    juce::Label footerLabel;
    juce::Label guideLabel;
    LampButton howToButton { "HOW TO", false };
    std::unique_ptr<TourOverlay> tourOverlay;
    // The pending check of startTourWhenShowing. A timer of the editor's own, so that it
    // goes with the editor: a one-shot timer of the framework would outlive it, and leak
    // when the process ends before it fires.
    struct DelayedCall : juce::Timer
    {
        std::function<void()> call;
        void timerCallback() override
        {
            stopTimer();
            auto now = std::move (call); // the call may schedule the next one
            now();
        }
    } tourStartCheck;
    std::unique_ptr<HostKeyboard> hostKeyboard;       // in a host's window only
    std::unique_ptr<ProgramKeyboard> programKeyboard; // in the standalone program's window only
    juce::Rectangle<int> statusPanelBounds;
    int lastCaptureState = 0, lastGeneration = 0, lastColumns = 0, lastPinCount = 0;
    bool lastZoomed = false, lastCaptured = false;
    SimulationResult latestResult;
    // The live values that the timer reads at every tick, looked up once.
    const std::atomic<float>* const thresholdValue = processor.apvts.getRawParameterValue ("threshold");
    const std::atomic<float>* const detectorValue = processor.apvts.getRawParameterValue ("detector");
    // The engine simulates only while a window shows its pictures.
    std::optional<vsim::SimulationEngine::ScopedViewer> engineViewer { std::in_place, processor.engine };
    // Keeps the window manager from resizing or maximising the standalone program's
    // window; in a host, the window is the host's.
    std::unique_ptr<FixedWindowSize> programWindowSize;
    // Whatever window holds the editor, the events for it are handled when they arrive.
    QueuedWindowEvents queuedWindowEvents { *this };
    // Last, so that it goes first: it calls back into the editor.
    WindowShown windowShown { *this, [this] (bool shown) { windowShownChanged (shown); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KSVVantoryAudioProcessorEditor)
};
