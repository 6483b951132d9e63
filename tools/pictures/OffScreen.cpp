// The pictures drawn off the screen: the editor's widgets on one sheet, the capture display
// in the states a user meets, and the whole window over a real processor.

#include "tools/pictures/Pictures.h"

#include "editor/CaptureDisplay.h"
#include "editor/LampButton.h"
#include "editor/LookAndFeel.h"
#include "editor/PluginEditor.h"
#include "tests/editor/DrumLoopCapture.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/EditorWindowSupport.h"

#include <chrono>
#include <functional>
#include <thread>
#include <tuple>

namespace pictures
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, out))
        return failed ("cannot write " + file.getFullPathName());
    return true;
}

// Lamp buttons in every state, combo boxes at rest, active and disabled, a popup menu's
// items, the panels and the theme's fonts: widgets.png at 2x.
bool writeWidgets (const juce::File& folder)
{
    constexpr int scale = 2;
    juce::Image image (juce::Image::ARGB, 560 * scale, 330 * scale, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) scale));
    g.fillAll (Palette::window);

    PyrelLookAndFeel lnf;
    auto at = [&] (int x, int y, const std::function<void (juce::Graphics&)>& draw)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.setOrigin (x, y);
        draw (g);
    };
    auto place = [&] (juce::Component& c, int x, int y)
    { at (x, y, [&] (juce::Graphics& gg) { c.paintEntireComponent (gg, false); }); };

    // Lamp buttons: off, hovered, pressed, lit, lit and pressed, disabled.
    const char* names[] = { "CAPTURE", "HOVER", "PRESSED", "SUGGEST", "LIT DOWN", "DISABLED" };
    for (int i = 0; i < 6; ++i)
    {
        LampButton b (names[i], false);
        b.setSize (112, 28);
        if (i == 3 || i == 4)
        {
            b.setToggleState (true, juce::dontSendNotification);
            for (int n = 0; n < 60; ++n)
                b.timerCallback();
        }
        if (i == 5)
            b.setEnabled (false);
        at (14 + (i % 3) * 124, 14 + (i / 3) * 40,
            [&] (juce::Graphics& gg) { b.paintButton (gg, i == 1, i == 2 || i == 4); });
    }
    // The editor's sizes: AUTO lit, PEAK, RMS; COPY; SUGGEST small.
    const std::tuple<const char*, int, int, bool> sized[] = { { "AUTO", 52, 31, true },    { "PEAK", 52, 31, false },
                                                              { "RMS", 52, 31, false },    { "COPY", 68, 31, false },
                                                              { "HOW TO", 80, 31, false }, { "SUGGEST", 84, 21, false },
                                                              { "SQ", 40, 31, true } };
    int x = 14;
    for (const auto& [text, w, h, on] : sized)
    {
        LampButton b (text, false);
        b.setSize (w, h);
        if (on)
        {
            b.setToggleState (true, juce::dontSendNotification);
            for (int n = 0; n < 60; ++n)
                b.timerCallback();
        }
        place (b, x, 104);
        x += w + 6;
    }

    // Combo boxes.
    for (int i = 0; i < 3; ++i)
    {
        juce::ComboBox box;
        box.setLookAndFeel (&lnf);
        box.addItem ("FULL MIX", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setSize (140, 21);
        if (i == 2)
            box.setEnabled (false);
        box.lookAndFeelChanged();
        at (14 + i * 160, 160,
            [&] (juce::Graphics& gg)
            {
                lnf.drawComboBox (gg, 140, 21, i == 1, 0, 0, 140, 21, box);
                juce::Graphics::ScopedSaveState s (gg);
                if (auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0)))
                {
                    lnf.positionComboBoxText (box, *label);
                    gg.setOrigin (label->getPosition());
                    label->paintEntireComponent (gg, false);
                }
            });
        box.setLookAndFeel (nullptr);
    }

    // A menu.
    at (14, 196,
        [&] (juce::Graphics& gg)
        {
            // Where windows cannot be see-through, the background fills all it may paint.
            gg.reduceClipRegion (0, 0, 200, 120);
            lnf.drawPopupMenuBackground (gg, 200, 120);
            const char* items[] = { "VOCAL", "DRUMS", "", "BASS", "ROOM / OVERHEADS" };
            for (int i = 0; i < 5; ++i)
                lnf.drawPopupMenuItem (gg, { 0, 4 + i * 22, 200, 22 }, i == 2, i != 3, i == 1, i == 0, false, items[i],
                                       {}, nullptr, nullptr);
        });

    // Panels.
    at (240, 200,
        [&] (juce::Graphics& gg)
        {
            drawInsetPanel (gg, { 0.0f, 0.0f, 140.0f, 28.0f }, 3.0f);
            drawFlatPanel (gg, { 160.0f, 0.0f, 140.0f, 28.0f }, 6.0f);
            gg.setColour (Palette::amber);
            gg.setFont (themeBlackFont (19.0f));
            gg.drawText ("VANTORY", 0, 40, 200, 26, juce::Justification::centredLeft);
            gg.setColour (Palette::textDim);
            gg.setFont (themeFont (12.0f));
            gg.drawText ("OFFLINE COMPRESSION PREVIEW", 0, 66, 300, 20, juce::Justification::centredLeft);
            gg.setFont (themeMonoFont (11.0f));
            gg.drawText ("CAPTURED 12.4 s  -18.0 dB", 0, 86, 300, 20, juce::Justification::centredLeft);
            gg.setFont (themeSemiboldFont (10.0f));
            gg.drawText ("THRESHOLD", 0, 104, 300, 16, juce::Justification::centredLeft);
        });

    return writePng (image, folder.getChildFile ("widgets.png"));
}

// The capture display as the editor drives it, with the engine's results for a drum loop
// captured through the processor: empty, the whole capture, zoomed in with pins, hovering
// near the left and the right edge, and the same view played hot enough that its traces
// run under every text; one sheet at 1x and one at 2x (display-1x.png, display-2x.png).
bool writeCaptureDisplay (const juce::File& folder)
{
    constexpr int states = 6, w = 952, h = 198, gap = 12;
    std::vector<juce::Image> sheets;
    for (const int scale : { 1, 2 })
    {
        sheets.emplace_back (juce::Image::ARGB, (w + 2 * gap) * scale, (states * (h + gap) + gap) * scale, true,
                             juce::SoftwareImageType());
        juce::Graphics (sheets.back()).fillAll (Palette::window);
    }
    CaptureDisplay display;
    display.setSize (w, h);
    int row = 0;
    auto shoot = [&]
    {
        for (auto& sheet : sheets)
        {
            juce::Graphics g (sheet);
            g.addTransform (juce::AffineTransform::scale ((float) (sheet.getWidth() / (w + 2 * gap))));
            g.setOrigin (gap, gap + row * (h + gap));
            g.reduceClipRegion (display.getLocalBounds());
            display.paint (g);
        }
        ++row;
    };
    auto event = [&] (float x) { return edtest::mouseEvent (display, { x, 120.0f }, { x, 120.0f }); };

    shoot();

    edtest::DrumLoopCapture capture (display.getNumColumns());
    int viewStart = 0, viewLength = 0;
    display.onViewChanged = [&] (int start, int length)
    {
        viewStart = start;
        viewLength = length;
        capture.processor.engine.setView (start, length);
    };
    display.setThreshold (-22.0f);
    display.setResult (capture.resultFor (0, 0));
    shoot();

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    for (int i = 0; i < 5; ++i)
        display.mouseWheelMove (event (360.0f), wheel);
    display.setResult (capture.resultFor (viewStart, viewLength));
    for (const float x : { 250.0f, 478.0f, 700.0f })
    {
        display.mouseDown (event (x));
        display.mouseUp (event (x));
    }
    shoot();

    for (const float x : { 14.0f, 938.0f })
    {
        display.mouseMove (event (x));
        shoot();
    }

    auto hot = capture.resultFor (viewStart, viewLength);
    for (auto* trace : { &hot.inMin, &hot.inMax, &hot.outMin, &hot.outMax })
        for (auto& v : *trace)
            v *= 4.0f; // the display clips at full scale
    display.setResult (hot);
    display.mouseMove (event (560.0f));
    shoot();

    for (const int scale : { 1, 2 })
        if (! writePng (sheets[(size_t) scale - 1], folder.getChildFile ("display-" + juce::String (scale) + "x.png")))
            return false;
    return true;
}

namespace
{
// The editor's window at 1x and 2x: window-<state>-1x.png and window-<state>-2x.png.
bool writeWindow (KSVVantoryAudioProcessorEditor& editor, const juce::File& folder, const juce::String& state)
{
    // A paint starts each lamp's fade, whose timer no message loop runs here: finish the fades.
    editor.createComponentSnapshot (editor.getLocalBounds());
    for (auto* child : editor.getChildren())
        if (auto* lamp = dynamic_cast<LampButton*> (child))
            for (int i = 0; i < 60; ++i)
                lamp->timerCallback();

    for (const int scale : { 1, 2 })
        if (! writePng (editor.createComponentSnapshot (editor.getLocalBounds(), true, (float) scale),
                        folder.getChildFile ("window-" + state + "-" + juce::String (scale) + "x.png")))
            return false;
    return true;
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

// Ticks as the window's timer would for two seconds, long enough for the engine's picture
// of the current settings to be shown; whether the engine has published one.
bool settle (KSVVantoryAudioProcessor& processor, KSVVantoryAudioProcessorEditor& editor)
{
    for (int i = 0; i < 200; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
        edtest::tick (editor);
    }
    SimulationResult r;
    return processor.engine.getLatestResult (r) || failed ("the engine published no picture");
}
} // namespace

// The whole window over a real processor in the states a user meets: nothing captured,
// armed, recording, and a drum loop captured with pins, a hover readout and a SUGGEST summary.
bool writeWindowStates (const juce::File& folder)
{
    {
        KSVVantoryAudioProcessor processor;
        processor.prepareToPlay (48000.0, 480);
        auto editor = edtest::openEditor (processor);
        if (! writeWindow (*editor, folder, "empty"))
            return false;

        auto& capture = edtest::childAt<LampButton> (*editor, 100, 130);
        capture.onClick();
        // Outside the standalone program a capture waits for the transport; keep it armed.
        if (! writeWindow (*editor, folder, "armed"))
            return false;

        play (processor, 1250); // 12.5 s
        edtest::tick (*editor);
        if (! writeWindow (*editor, folder, "recording"))
            return false;
    }

    edtest::DrumLoopCapture loop (940);
    auto& processor = loop.processor;
    auto editor = edtest::openEditor (processor);
    if (! settle (processor, *editor))
        return false;

    auto& display = edtest::childAt<CaptureDisplay> (*editor, 300, 300);
    for (const float x : { 245.0f, 480.0f })
        edtest::clickAt (display, { x, 120.0f });
    edtest::childAt<LampButton> (*editor, 420, 177).onClick(); // SUGGEST
    if (! settle (processor, *editor))
        return false;
    const juce::Point<float> hover (700.0f, 120.0f);
    display.mouseMove (edtest::mouseEvent (display, hover, hover));
    return writeWindow (*editor, folder, "captured");
}
} // namespace pictures
