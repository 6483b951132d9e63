/*
 * Builds and drives the plugin editor. The constructor creates every label, button, combo box and
 * knob and the tour overlay, wires their callbacks to the processor, and fixes the window at one
 * size. A 60 Hz timer polls the processor's capture state, the engine's generation counter and the
 * display's zoom and pin state. It pushes a change into the display and buttons only when a value
 * differs from the one last seen. Painting draws the static backdrop once per pixel density into a
 * cached image, which resized() discards so that the next paint rebuilds it, and
 * windowShownChanged starts and stops the timer and the engine viewer as the window shows and
 * hides.
 */
#include "editor/PluginEditor.h"

#include "editor/Backplate.h"
#include "editor/HeaderStrip.h"
#include "editor/TourSteps.h"
#include "support/EditorSettings.h"
#include "support/ParameterTree.h"

#include <BinaryData.h>

#include <iterator>

namespace
{
// The order matters: each name's combo box id is its index plus one, and suggestClicked hands id
// minus one to processor.suggest as the track index, so id 6 is "Full Mix".
const char* const trackTypeNames[] = { "Vocal", "Drums", "Bass", "Guitar / Keys", "Room / Overheads", "Full Mix" };

struct Goal
{
    const char* name;
    const char* description;
};

// Indexed the same way as the track types: goal box id is index plus one, and refreshGoalText
// shows the chosen entry's description.
const Goal goals[] = {
    { "Glue", "gentle, always working, holds the parts together" },
    { "Control", "fast and firm, catches peaks and leaves the rest alone" },
    { "Balance", "evens the performance out so nothing disappears" },
};

// The text is set without notification, so no label listener fires while the editor is being
// built.
void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour,
                 juce::Justification justification = juce::Justification::centredLeft)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
}

// For example withUnit (-18.0, 1, " dB") gives "-18.0 dB"; the unit string is appended as given,
// leading space included.
juce::String withUnit (double value, int decimals, const char* unit) { return juce::String (value, decimals) + unit; }
} // namespace

//==============================================================================
KSVVantoryAudioProcessorEditor::KSVVantoryAudioProcessorEditor (KSVVantoryAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processor (p), brandBar (p.presetManager)
{
    // The editor and all its children draw with this theme until the destructor clears it again.
    setLookAndFeel (&lookAndFeel);

    // Both images come from the embedded binary data; paintBackground falls back to a gradient and
    // flat panel when the widened background is not valid.
    logoImage = juce::ImageCache::getFromMemory (BinaryData::ksv_logo_png, BinaryData::ksv_logo_pngSize);
    backplateImage =
        juce::ImageCache::getFromMemory (BinaryData::vantory_backplate_png, BinaryData::vantory_backplate_pngSize);

    setUpHeaderStrip (brandBar, processor.abSlots, logoImage);
    addAndMakeVisible (brandBar);

    setUpLabel (titleLabel, "VANTORY", themeBlackFont (19.0f), Palette::amber);
    addAndMakeVisible (titleLabel);
    setUpLabel (subtitleLabel, "OFFLINE COMPRESSION PREVIEW  |  AUDIO PASSES THROUGH UNTOUCHED", themeFont (12.0f),
                Palette::textDim);
    addAndMakeVisible (subtitleLabel);

    captureButton.onClick = [this] { captureClicked(); };
    addAndMakeVisible (captureButton);
    setUpLabel (statusLabel, {}, themeMonoFont (11.0f), Palette::textDim);
    addAndMakeVisible (statusLabel);

    setUpLabel (abLabel, "A / B", themeBlackFont (9.0f), Palette::textDim, juce::Justification::centred);
    addAndMakeVisible (abLabel);
    // With two slots, copying from slot 0 targets slot 1, and from any other slot targets slot 0.
    copyButton.onClick = [this] { processor.abSlots.copyCurrentTo (processor.abSlots.currentSlot() == 0 ? 1 : 0); };
    copyButton.setTooltip ("Copy the current settings into the other slot");
    addAndMakeVisible (copyButton);

    setUpLabel (detectorLabel, "DETECTOR", themeBlackFont (9.0f), Palette::textDim, juce::Justification::centred);
    addAndMakeVisible (detectorLabel);
    // AUTO only switches automatic detection on; PEAK and RMS go through setDetectorMode, which
    // switches it off again.
    autoButton.onClick = [this]
    {
        processor.setDetectorAuto (true);
        refreshDetectorButtons();
    };
    // Mode 0 is peak and 1 is RMS, matching refreshDetectorButtons, which reads a detector value
    // above 0.5 as RMS.
    peakButton.onClick = [this] { setDetectorMode (0); };
    rmsButton.onClick = [this] { setDetectorMode (1); };
    addAndMakeVisible (autoButton);
    addAndMakeVisible (peakButton);
    addAndMakeVisible (rmsButton);

    // The timer enables this button only once something is captured and the view is zoomed.
    fitButton.onClick = [this] { display.resetZoom(); };
    addAndMakeVisible (fitButton);
    clearPinsButton.onClick = [this] { display.clearPins(); };
    addAndMakeVisible (clearPinsButton);

    setUpLabel (suggestForLabel, "SUGGEST FOR", themeBlackFont (9.0f), Palette::textDim);
    addAndMakeVisible (suggestForLabel);
    // Ids start at 1 because a combo box uses id 0 for no selection.
    for (int i = 0; i < (int) std::size (trackTypeNames); ++i)
        trackTypeBox.addItem (juce::String (trackTypeNames[i]).toUpperCase(), i + 1);
    // Full Mix is preselected without notification, so nothing reacts during construction.
    trackTypeBox.setSelectedId (6, juce::dontSendNotification);
    addAndMakeVisible (trackTypeBox);
    for (int i = 0; i < (int) std::size (goals); ++i)
        goalBox.addItem (juce::String (goals[i].name).toUpperCase(), i + 1);
    // Glue is preselected without notification, so onChange does not run; refreshGoalText is
    // called explicitly further down.
    goalBox.setSelectedId (1, juce::dontSendNotification);
    goalBox.onChange = [this] { refreshGoalText(); };
    addAndMakeVisible (goalBox);
    suggestButton.onClick = [this] { suggestClicked(); };
    addAndMakeVisible (suggestButton);
    setUpLabel (goalLabel, {}, themeFont (12.5f), Palette::textDim, juce::Justification::centredRight);
    addAndMakeVisible (goalLabel);

    // Each zoom or scroll of the display passes its first column and column count on to the
    // engine.
    display.onViewChanged = [this] (int start, int length) { processor.engine.setView (start, length); };
    addAndMakeVisible (display);

    // A factory of formatters with fixed decimals: decimals (1, " :1") turns 4.0 into "4.0 :1".
    const auto decimals = [] (int places, const char* unit)
    { return [places, unit] (double v) { return withUnit (v, places, unit); }; };
    makeKnob (0, "threshold", "THRESHOLD", decimals (1, " dB"));
    makeKnob (1, "ratio", "RATIO", decimals (1, " :1"));
    makeKnob (2, "knee", "KNEE", decimals (1, " dB"));
    // Short attack times get two decimals: 3.456 reads "3.46 ms", 25 reads "25.0 ms".
    makeKnob (3, "attack", "ATTACK", [] (double v) { return withUnit (v, v < 10.0 ? 2 : 1, " ms"); });
    makeKnob (4, "release", "RELEASE", decimals (1, " ms"));
    makeKnob (5, "lookahead", "LOOKAHEAD", decimals (2, " ms"));
    // At 20 Hz or below the filter reads OFF; above, the value is cut to a whole number, so 120.7
    // reads "120 Hz".
    makeKnob (6, "sidechain", "SC HPF",
              [] (double v) { return v <= 20.0 ? juce::String ("OFF") : juce::String ((int) v) + " Hz"; });
    makeKnob (7, "makeup", "MAKEUP", decimals (1, " dB"));

    setUpLabel (footerLabel, "ZERO LATENCY  |  NO OVERSAMPLING  |  60 s MAX CAPTURE", themeFont (11.0f, true),
                Palette::textDim, juce::Justification::centred);
    addAndMakeVisible (footerLabel);

    setResizable (false, false);
    buildBackground();
    // paint covers every pixel: whatever holds the window need not draw behind it.
    setOpaque (true);

    setUpLabel (guideLabel, "GUIDE", themeBlackFont (9.0f), Palette::textDim, juce::Justification::centred);
    addAndMakeVisible (guideLabel);
    howToButton.setTooltip ("Walk through how KSV Vantory works");
    howToButton.onClick = [this]
    {
        howToButton.setToggleState (false, juce::dontSendNotification);
        tourOverlay->start();
    };
    addAndMakeVisible (howToButton);

    // Built after every control and knob exists, because the tour steps take references to them.
    buildTour();
    setSize (windowWidth, windowHeight);
    // Its smallest and largest size as well: a wrapper that fits the editor into a window
    // grown by the window manager asks its constrainer, and so keeps it at this size.
    setResizeLimits (windowWidth, windowHeight, windowWidth, windowHeight);
    // Only the standalone program gets the fixed window size helper; in a host the resize limits
    // above are all that hold the size.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        programWindowSize = std::make_unique<FixedWindowSize> (*this);
    // On a first run the tour waits for the window to show before it starts.
    if (! getEditorSettings().getBoolValue ("tourSeen", false))
        startTourWhenShowing (0);
    // These start disabled; the timer enables them from the capture, zoom and pin state.
    fitButton.setEnabled (false);
    clearPinsButton.setEnabled (false);
    suggestButton.setEnabled (false);
    refreshGoalText();
    // Brought up to date now, so the labels are right before the first timer tick.
    refreshCaptureStatus (processor.getCaptureState());
    refreshDetectorButtons();
    startTimerHz (60);

    // In a host's window a click on a control or the background leaves the keyboard where
    // it was, and it goes back to the host. In the program's own window the controls take
    // it, as a desktop program's do.
    setMouseClickGrabsKeyboardFocus (false);
    // The combo boxes take the same rule as the editor, since a click on them would otherwise take
    // the keyboard.
    for (auto* box : { &trackTypeBox, &goalBox })
        box->setMouseClickGrabsKeyboardFocus (false);
    // The standalone program and a host each get their own keyboard handling; an undefined wrapper
    // type gets neither.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        programKeyboard = std::make_unique<ProgramKeyboard> (*this);
    else if (processor.wrapperType != juce::AudioProcessor::wrapperType_Undefined)
        hostKeyboard = std::make_unique<HostKeyboard> (*this);
}

KSVVantoryAudioProcessorEditor::~KSVVantoryAudioProcessorEditor()
{
    // The product card lies over the whole window and may have the keyboard: it goes
    // first, so that the focus it gives up lands in a window that is still whole.
    brandBar.closeInfoPanel();
    // Cleared before the member theme is destroyed, so no child is left pointing at it.
    setLookAndFeel (nullptr);
}

void KSVVantoryAudioProcessorEditor::makeKnob (int index, const juce::String& parameterID, const juce::String& label,
                                               std::function<juce::String (double)> formatter)
{
    auto knob = std::make_unique<PyrelKnob> (label, Palette::amber, false);
    auto& slider = knob->slider;
    slider.normalSensitivity = 600;
    slider.fineSensitivity = 4000;
    // The number of pixels a drag must cover to take the slider from its minimum to its maximum.
    slider.setMouseDragSensitivity (600);
    // Costly to draw (the kit's images resampled) and changed only when turned: a paint
    // that covers it without a change copies its last picture.
    knob->setBufferedToImage (true);
    addAndMakeVisible (*knob);

    // Stored at the knob's index; while it lives it keeps the slider and the parameter in step.
    attachments[(size_t) index] =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processor.apvts, parameterID, slider);

    // After the attachment, which installs a text function and a double-click value of its own.
    slider.textFromValueFunction = std::move (formatter);
    if (auto* parameter = processor.apvts.getParameter (parameterID))
    {
        // The parameter's default is stored normalised; clamped to 0..1 and mapped back to its
        // real range, it becomes the value that a double-click or an alt-click resets the knob to.
        const auto defaultValue =
            parameter->getNormalisableRange().convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue()));
        slider.setDoubleClickReturnValue (true, defaultValue, juce::ModifierKeys::altModifier);
    }

    // Run after the formatter is set, so the first readout already uses it.
    knob->refreshReadout();
    // knobs and attachments share the same index.
    knobs[(size_t) index] = std::move (knob);
}

void KSVVantoryAudioProcessorEditor::buildBackground() { backgroundImage = widenBackplate (backplateImage); }

void KSVVantoryAudioProcessorEditor::buildTour()
{
    // The tour points at each knob, so it is given them as a list of components in index order.
    std::vector<const juce::Component*> knobComponents;
    for (const auto& knob : knobs)
        knobComponents.push_back (knob.get());

    tourOverlay = std::make_unique<TourOverlay> (
        makeTourSteps ({ captureButton, statusLabel, display, fitButton, clearPinsButton, trackTypeBox, suggestButton,
                         std::move (knobComponents), autoButton, rmsButton, brandBar, howToButton }));
    // However the tour ends, it does not start by itself again. A file that cannot be
    // written keeps the answer for this process only.
    tourOverlay->onFinish = []
    {
        auto& settings = getEditorSettings();
        settings.setValue ("tourSeen", true);
        settings.saveIfNeeded();
    };
    // Added hidden, and at -1 it goes on top of every other child so it can cover the whole
    // editor.
    addChildComponent (*tourOverlay, -1);
}

// The overlay needs a window on screen to take the keyboard focus: check every 200 ms,
// giving up after 31 checks (about 6 s) when the window never shows.
void KSVVantoryAudioProcessorEditor::startTourWhenShowing (int attempt)
{
    // Each check replaces the callback with one that carries the next attempt number; attempts 0
    // to 30 make the 31 checks.
    tourStartCheck.call = [this, attempt]
    {
        if (isShowing() && getPeer() != nullptr)
            tourOverlay->start();
        else if (attempt < 30)
            startTourWhenShowing (attempt + 1);
    };
    tourStartCheck.startTimer (200);
}

//==============================================================================
void KSVVantoryAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Nothing painted here ever changes: it is drawn once per pixel density into an opaque
    // image, so that a repaint is a plain copy of pixels.
    const auto bounds = getLocalBounds();
    // The physical size of the cache: a 500 px wide editor at a scale of 1.5 needs a 750 px wide
    // image.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int w = juce::roundToInt ((float) bounds.getWidth() * scale);
    const int h = juce::roundToInt ((float) bounds.getHeight() * scale);
    // A zero-sized editor has nothing to paint and would make an empty image.
    if (w <= 0 || h <= 0)
        return;

    // A new size in physical pixels, as after moving to a screen of another density or after
    // resized() cleared the cache, repaints the backdrop.
    if (paintedBackground.getWidth() != w || paintedBackground.getHeight() != h)
    {
        // Without an alpha channel and left uncleared, since paintBackground fills every pixel
        // first.
        paintedBackground = juce::Image (juce::Image::RGB, w, h, false);
        juce::Graphics pg (paintedBackground);
        // Lets paintBackground draw in the editor's own coordinates while filling the larger
        // physical image.
        pg.addTransform (juce::AffineTransform::scale ((float) w / (float) bounds.getWidth(),
                                                       (float) h / (float) bounds.getHeight()));
        paintBackground (pg);
    }

    // The inverse scale puts one image pixel on each physical pixel.
    g.drawImageTransformed (paintedBackground, juce::AffineTransform::scale ((float) bounds.getWidth() / (float) w,
                                                                             (float) bounds.getHeight() / (float) h));
}

void KSVVantoryAudioProcessorEditor::paintBackground (juce::Graphics& g) const
{
    const auto bounds = getLocalBounds();
    g.fillAll (Palette::window);

    if (backgroundImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImage (backgroundImage, bounds.toFloat(), juce::RectanglePlacement::stretchToFit);
    }
    else
    {
        g.setGradientFill (
            juce::ColourGradient (Palette::raised, 0.0f, 0.0f, Palette::deep, 0.0f, (float) bounds.getHeight(), false));
        g.fillRect (bounds);
        drawFlatPanel (g, bounds.reduced (5).toFloat(), 6.0f);
    }

    // The status panel belongs to the backdrop, so it depends on statusPanelBounds from resized(),
    // which also drops the cache.
    const auto r = statusPanelBounds.toFloat();
    drawInsetPanel (g, r, 3.0f);
    g.setColour (Palette::screen);
    g.fillRoundedRectangle (r.reduced (1.5f), 2.0f);
    g.setColour (Palette::copperDark.withAlpha (0.45f));
    g.drawRoundedRectangle (r.reduced (1.0f), 2.0f, 0.7f);
}

void KSVVantoryAudioProcessorEditor::resized()
{
    brandBar.setBounds (46, 4, 968, 38);
    titleLabel.setBounds (60, 52, 440, 26);
    subtitleLabel.setBounds (60, 78, 440, 22);
    detectorLabel.setBounds (828, 52, 168, 13);
    autoButton.setBounds (830, 67, 52, 31);
    peakButton.setBounds (886, 67, 52, 31);
    rmsButton.setBounds (942, 67, 52, 31);
    abLabel.setBounds (742, 52, 72, 13);
    copyButton.setBounds (744, 67, 68, 31);
    guideLabel.setBounds (644, 52, 84, 13);
    howToButton.setBounds (646, 67, 80, 31);
    captureButton.setBounds (56, 117, 112, 28);
    statusPanelBounds = { 178, 117, 444, 28 };
    paintedBackground = {}; // painted again for the new layout
    // The label sits 11 px inside the panel's left edge and takes 422 of its 444 px.
    statusLabel.setBounds (statusPanelBounds.withTrimmedLeft (11).withWidth (422));
    clearPinsButton.setBounds (905, 117, 96, 28);
    fitButton.setBounds (831, 117, 66, 28);
    suggestForLabel.setBounds (58, 166, 76, 23);
    trackTypeBox.setBounds (134, 167, 140, 21);
    goalBox.setBounds (281, 167, 96, 21);
    suggestButton.setBounds (384, 167, 84, 21);
    goalLabel.setBounds (480, 166, 516, 23);
    display.setBounds (52, 210, 952, 198);
    footerLabel.setBounds (60, 414, 936, 26);

    // Eight knobs share 936 px from x = 60: 111 px each with 6 px between them.
    int x = 60, widthLeft = 936;
    // Each step takes 117 px: the knobs start at 60, 177 up to 879, and the last ends at 990; jmin
    // keeps any knob from passing 996.
    for (auto& knob : knobs)
    {
        const int w = juce::jmin (111, widthLeft);
        // A slot that never got a knob still uses its share of the width, so the rest stay in
        // place.
        if (knob != nullptr)
            knob->setBounds (x, 451, w, 130);
        const int gap = juce::jmin (6, widthLeft - w);
        x += w + gap;
        widthLeft -= w + gap;
    }

    // Last: it aims at the bounds set above.
    if (tourOverlay != nullptr)
        tourOverlay->setBounds (getLocalBounds());
}

//==============================================================================
void KSVVantoryAudioProcessorEditor::windowShownChanged (bool shown)
{
    // The brand bar polls only while the window is on screen.
    brandBar.setPolling (shown);
    if (! shown)
    {
        stopTimer();
        // Dropping the viewer with the timer means nothing watches the engine while the window is
        // hidden.
        engineViewer.reset();
        return;
    }
    // The first viewer after missed passes drops the outdated picture and asks for one.
    engineViewer.emplace (processor.engine);
    // One tick straight away, so the display catches up without waiting for the timer.
    timerCallback();
    startTimerHz (60);
}

void KSVVantoryAudioProcessorEditor::timerCallback()
{
    // The engine is told the column count only when the display's count changes.
    if (const int n = display.getNumColumns(); n != lastColumns)
    {
        lastColumns = n;
        processor.engine.setColumns (n);
    }

    const int s = processor.getCaptureState();
    if (s != lastCaptureState)
    {
        // Entering the captured state starts the engine's analysis of the new capture.
        if (s == KSVVantoryAudioProcessor::captured)
            processor.engine.trigger();
        lastCaptureState = s;
        refreshCaptureStatus (s);
    }
    else if (s == KSVVantoryAudioProcessor::capturing)
    {
        // While recording, the status is refreshed on every tick so the seconds counter moves.
        refreshCaptureStatus (s);
    }

    // The display's threshold line follows the threshold parameter on every tick.
    display.setThreshold (valueOf (thresholdValue));
    refreshDetectorButtons();

    const bool zoomed = display.isZoomed();
    const int pins = display.getNumPins();
    const bool captured = s == KSVVantoryAudioProcessor::captured;
    suggestButton.setEnabled (captured);

    // Button states and text are set only when zoom, pin count or capture state change.
    if (zoomed != lastZoomed || pins != lastPinCount || captured != lastCaptured)
    {
        lastZoomed = zoomed;
        lastPinCount = pins;
        lastCaptured = captured;
        fitButton.setEnabled (captured && zoomed);
        clearPinsButton.setEnabled (pins > 0);
        // For example 0 pins reads "CLEAR PINS", 1 reads "CLEAR 1 PIN", 3 reads "CLEAR 3 PINS".
        clearPinsButton.setButtonText (pins == 0 ? juce::String ("CLEAR PINS")
                                                 : "CLEAR " + juce::String (pins) + " PIN" + (pins == 1 ? "" : "S"));
    }

    // A new generation means the engine has a new result, or has none, in which case the display
    // is cleared.
    if (const int g = processor.engine.getGeneration(); g != lastGeneration)
    {
        lastGeneration = g;
        if (processor.engine.getLatestResult (latestResult))
            display.setResult (latestResult);
        else
            display.clear();
    }
}

void KSVVantoryAudioProcessorEditor::refreshCaptureStatus (int state)
{
    // The captured length in seconds, shown in every state but idle.
    const double t = CaptureDisplay::secondsOf (processor.getCapturedSamples(), processor.getCaptureSampleRate());

    const auto show = [this] (const juce::String& button, bool lamp, const juce::String& status, juce::Colour colour)
    {
        captureButton.setButtonText (button);
        captureButton.setToggleState (lamp, juce::dontSendNotification);
        statusLabel.setText (status, juce::dontSendNotification);
        statusLabel.setColour (juce::Label::textColourId, colour);
    };

    switch (state)
    {
    case KSVVantoryAudioProcessor::armed:
        show ("CANCEL", true, "ARMED  |  WAITING FOR TRANSPORT", Palette::recordRed);
        display.setEmptyText ("ARMED", "Roll the transport. Recording starts as soon as the DAW plays.");
        break;

    case KSVVantoryAudioProcessor::capturing:
        show ("STOP", true,
              "RECORDING  " + juce::String (t, 1) + " s / " +
                  juce::String (juce::roundToInt (KSVVantoryAudioProcessor::maxCaptureSeconds)) + " s",
              Palette::recordRed);
        display.setEmptyText ("RECORDING", juce::String (t, 1) +
                                               " seconds captured. Hit STOP when you have enough, or let it "
                                               "run to 60 seconds.");
        break;

    // No empty text here: with a capture the display shows the result instead; a 44100 Hz capture
    // reads "44.1 kHz".
    case KSVVantoryAudioProcessor::captured:
        show ("RECAPTURE", false,
              "CAPTURED  " + juce::String (t, 2) + " s @ " +
                  juce::String (processor.getCaptureSampleRate() / 1000.0, 1) + " kHz",
              Palette::amber);
        break;

    default:
        show ("CAPTURE", false, "READY", Palette::textDim);
        display.setEmptyText ("NOTHING CAPTURED YET",
                              "Hit CAPTURE, then play your track. KSV Vantory records up to 60 seconds and shows "
                              "you what the compressor would have done to it.");
        break;
    }
}

void KSVVantoryAudioProcessorEditor::captureClicked()
{
    const int state = processor.getCaptureState();
    // Idle or captured starts a new capture, clearing the old result from the display; armed or
    // recording stops it.
    if (state == KSVVantoryAudioProcessor::idle || state == KSVVantoryAudioProcessor::captured)
    {
        processor.startCapture();
        display.clear();
    }
    else
    {
        processor.stopCapture();
    }

    // The state is read again, since starting or stopping may have changed it.
    refreshCaptureStatus (processor.getCaptureState());
}

void KSVVantoryAudioProcessorEditor::refreshDetectorButtons()
{
    // A detector value above 0.5 counts as RMS; the AUTO button follows its own flag, not this
    // value.
    const bool rms = valueOf (detectorValue) > 0.5f;
    autoButton.setToggleState (processor.getDetectorAuto(), juce::dontSendNotification);
    peakButton.setToggleState (! rms, juce::dontSendNotification);
    rmsButton.setToggleState (rms, juce::dontSendNotification);
}

void KSVVantoryAudioProcessorEditor::setDetectorMode (int mode)
{
    // Switching auto off and setting the detector happen inside one scoped tree operation.
    const support::ScopedTreeOperation choosing (processor.apvts);
    processor.setDetectorAuto (false);
    if (auto* parameter = processor.apvts.getParameter ("detector"))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) mode));
    refreshDetectorButtons();
}

void KSVVantoryAudioProcessorEditor::suggestClicked()
{
    // With no selection the id is 0, which clamps to index 0.
    const int track = juce::jmax (0, trackTypeBox.getSelectedId() - 1);
    const int goal = juce::jmax (0, goalBox.getSelectedId() - 1);
    const auto r = processor.suggest (track, goal);

    // processor.suggest gives an invalid result when there is nothing to work from, so the user is
    // told to capture first.
    if (! r.valid)
    {
        goalLabel.setColour (juce::Label::textColourId, Palette::textDim);
        goalLabel.setText ("Capture something first.", juce::dontSendNotification);
        return;
    }

    goalLabel.setColour (juce::Label::textColourId, Palette::amber);
    // For example "CHOSE RMS   |   -6.2 dB PEAK GR   |   MAKEUP +3.0 dB"; KEPT means the detector
    // was left as it was.
    goalLabel.setText (juce::String (r.detectorKept ? "KEPT " : "CHOSE ") +
                           (r.settings.detector == 1 ? "RMS" : "PEAK") + "   |   " + juce::String (r.deepestGainDb, 1) +
                           " dB PEAK GR" + "   |   MAKEUP +" + juce::String (r.settings.makeup, 1) + " dB",
                       juce::dontSendNotification);
}

void KSVVantoryAudioProcessorEditor::refreshGoalText()
{
    // Clamped to the table, so no selection (id 0) shows Glue rather than reading past the start.
    const auto& goal = goals[juce::jlimit (0, (int) std::size (goals) - 1, goalBox.getSelectedId() - 1)];
    goalLabel.setColour (juce::Label::textColourId, Palette::textDim);
    goalLabel.setText (juce::String (goal.name).toUpperCase() + ":  " + goal.description, juce::dontSendNotification);
}
