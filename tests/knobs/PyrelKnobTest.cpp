/*
 * Tests for PyrelKnob, which lays a slider and a KnobCapReadout over a label strip and switches
 * drag sensitivity with shift. The cases cover how child bounds follow the knob's size and how the
 * slider is configured. They also cover how the readout splits and follows the value text, ignores
 * clicks and shrinks its number font, and how shift changes drag sensitivity mid-gesture.
 * EditorKnob reproduces the editor's configuration and records the slider's sensitivity and value
 * after every drag event, so the drag tests can check each step.
 */
#include "editor/PyrelKnob.h"
#include "editor/LookAndFeel.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Throws instead of returning null, so a knob without a readout at child index 1 fails at the call
// rather than crashing in a later check.
KnobCapReadout& readoutOf (PyrelKnob& knob)
{
    // The readout is the child laid over the knob.
    auto* readout = dynamic_cast<KnobCapReadout*> (knob.getChildComponent (1));

    if (readout == nullptr)
        throw std::runtime_error ("no readout");

    return *readout;
}

// Always holds the left button; shift is added only when asked, so each drag step can toggle it
// independently.
juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position, juce::Point<float> downPosition,
                             bool shift)
{
    return edtest::mouseEvent (
        target, position, downPosition,
        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0)));
}

// A knob set up as the editor sets it: 111 x 130, range 0..1, 600/4000 pixels.
struct EditorKnob
{
    PyrelKnob knob { "THRESHOLD", juce::Colour (0xffffb060), false };

    EditorKnob()
    {
        knob.setBounds (0, 0, 111, 130);
        knob.slider.setRange (0.0, 1.0);
        knob.slider.normalSensitivity = 600;
        knob.slider.fineSensitivity = 4000;
        // Sets the starting sensitivity to the normal value, which the unshifted drag steps expect
        // to read back as 600.
        knob.slider.setMouseDragSensitivity (600);
        knob.slider.setValue (0.5, juce::dontSendNotification);
    }

    // Presses at the knob's centre and drags straight up by each distance in turn.
    void drag (std::initializer_list<std::pair<float, bool>> steps, bool shiftOnPress = false)
    {
        auto& s = knob.slider;
        const juce::Point<float> start (55.0f, 55.0f);
        s.mouseDown (mouseEvent (s, start, start, shiftOnPress));

        for (const auto& [up, shift] : steps)
        {
            // Every position is measured from the press point, not from the previous step, so a
            // step of 30 then 30 stays at 30 pixels up.
            s.mouseDrag (mouseEvent (s, start.translated (0.0f, -up), start, shift));
            sensitivities.push_back (s.getMouseDragSensitivity());
            values.push_back (s.getValue());
        }

        s.mouseUp (mouseEvent (s, start, start, false));
    }

    std::vector<int> sensitivities;
    std::vector<double> values;
};
} // namespace

TEST (PyrelKnobLayout, KnobSitsOnTheLabelStrip)
{
    struct Case
    {
        const char* label;
        int w, h;
        juce::Rectangle<int> slider;
    };

    // In every case the readout takes exactly the slider's bounds, whatever the label's line count
    // or the knob's aspect.
    const Case cases[] {
        { "THRESHOLD", 111, 130, { 0, 5, 111, 111 } },
        { "SC\nHPF", 111, 130, { 2, 0, 106, 106 } },
        { "WIDE", 200, 100, { 57, 0, 86, 86 } },
        // Too short for the strip and the smallest knob: the knob reaches above the top.
        { "LOW", 111, 30, { 43, -8, 24, 24 } },
        { "TINY", 40, 10, { 8, -24, 24, 24 } },
    };

    for (const auto& c : cases)
    {
        PyrelKnob knob (c.label, juce::Colours::orange, false);
        knob.setBounds (0, 0, c.w, c.h);
        EXPECT_EQ (knob.slider.getBounds(), c.slider) << c.label;
        EXPECT_EQ (readoutOf (knob).getBounds(), c.slider) << c.label;
    }
}

TEST (PyrelKnobSetup, SliderIsSetUpForTheEditor)
{
    PyrelKnob knob ("ATTACK", juce::Colour (0xff112233), true);
    const auto& s = knob.slider;

    // Passing true as the third argument selects these sensitivities and the name "hero"; false
    // leaves the name empty, as the last check shows.
    EXPECT_EQ (s.normalSensitivity, 260);
    EXPECT_EQ (s.fineSensitivity, 2200);
    EXPECT_EQ (s.getMouseDragSensitivity(), 260);
    EXPECT_EQ (s.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    // The rotary arc runs from 1.25 pi to 2.75 pi, a sweep of 1.5 pi.
    EXPECT_NEAR (s.getRotaryParameters().startAngleRadians, 1.25f * juce::MathConstants<float>::pi, 1e-6);
    EXPECT_NEAR (s.getRotaryParameters().endAngleRadians, 2.75f * juce::MathConstants<float>::pi, 1e-6);
    EXPECT_EQ (s.findColour (juce::Slider::rotarySliderFillColourId), juce::Colour (0xff112233));
    EXPECT_FALSE (s.getSliderSnapsToMousePosition());
    EXPECT_EQ (s.getName(), "hero");
    EXPECT_EQ (PyrelKnob ("X", {}, false).slider.getName(), "");
}

TEST (PyrelKnobReadout, SplitsNumberAndUnitAtTheFirstSpace)
{
    // Surrounding spaces are trimmed first, only the first inner space splits, so "k Hz" stays
    // whole; no space leaves the unit empty.
    const std::tuple<const char*, const char*, const char*> cases[] {
        { "-18.0 dB", "-18.0", "dB" },   { "4.0 :1", "4.0", ":1" },     { "OFF", "OFF", "" },
        { "  12.5 ms  ", "12.5", "ms" }, { "1.2 k Hz", "1.2", "k Hz" }, { "", "", "" },
    };

    for (const auto& [text, number, unit] : cases)
    {
        PyrelKnob knob ("RATIO", juce::Colours::orange, false);
        const juce::String shown (text);
        knob.slider.textFromValueFunction = [shown] (double) { return shown; };
        knob.refreshReadout();
        EXPECT_EQ (readoutOf (knob).number, number) << text;
        EXPECT_EQ (readoutOf (knob).unit, unit) << text;
    }
}

TEST (PyrelKnobReadout, FollowsTheValue)
{
    PyrelKnob knob ("MAKEUP", juce::Colours::orange, false);
    knob.slider.setRange (0.0, 24.0);
    knob.slider.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
    // Synchronous notification makes the readout update before the checks; 6.26 with one decimal
    // gives "6.3".
    knob.slider.setValue (6.26, juce::sendNotificationSync);
    EXPECT_EQ (readoutOf (knob).number, "6.3");
    EXPECT_EQ (readoutOf (knob).unit, "dB");
    EXPECT_EQ (readoutOf (knob).colour, Palette::amber);
}

TEST (PyrelKnobReadout, TakesNoClicks)
{
    PyrelKnob knob ("KNEE", juce::Colours::orange, false);
    knob.setBounds (0, 0, 111, 130);
    knob.setVisible (true);
    bool self = true, children = true;
    readoutOf (knob).getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    // The hit lands on the slider, under the readout, because the readout refuses clicks for
    // itself and its children.
    EXPECT_EQ (knob.getComponentAt (55, 60), &knob.slider);
}

TEST (PyrelKnobReadout, NumberFontShrinksToFit)
{
    // The editor's knob: cap 0.42 x 111 = 46.62, box 37.3 wide, start height 13.986.
    const auto a = 0.42f * 111.0f;
    const auto boxWidth = 0.8f * a;
    const auto start = juce::jlimit (8.0f, 14.0f, 0.3f * a);
    EXPECT_NEAR (start, 13.986f, 1e-4);

    const auto width = [] (const juce::String& text, float height)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (themeMonoFont (height), text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    };

    EXPECT_FLOAT_EQ (KnobCapReadout::fitNumberFontHeight ("0.0", boxWidth, start), start);
    // A far too long number yields 7.0, the smallest height seen here.
    EXPECT_FLOAT_EQ (KnobCapReadout::fitNumberFontHeight ("-123456789.00", boxWidth, start), 7.0f);

    const juce::String wide ("-123.45");
    const auto fitted = KnobCapReadout::fitNumberFontHeight (wide, boxWidth, start);
    ASSERT_LT (fitted, start);
    ASSERT_GT (fitted, 7.0f);
    // The fitted height fits, but a height 0.25 larger does not, so the search is tight to within
    // a quarter.
    EXPECT_LE (width (wide, fitted), boxWidth);
    EXPECT_GT (width (wide, fitted + 0.25f), boxWidth);
}

TEST (PyrelKnobDrag, ShiftSelectsTheFineSensitivity)
{
    EditorKnob plain;
    plain.drag ({ { 60.0f, false } });
    EXPECT_EQ (plain.sensitivities[0], 600);
    // 60 pixels up at sensitivity 600 over a 0..1 range adds 0.1, giving 0.6; with shift the same
    // drag adds only 0.015.
    EXPECT_NEAR (plain.values[0], 0.5 + 60.0 / 600.0, 1e-9);

    EditorKnob fine;
    fine.drag ({ { 60.0f, true } }, true);
    EXPECT_EQ (fine.sensitivities[0], 4000);
    EXPECT_NEAR (fine.values[0], 0.5 + 60.0 / 4000.0, 1e-9);
}

TEST (PyrelKnobDrag, ShiftMidDragSwitchesAtTheNextEvent)
{
    EditorKnob knob;
    knob.drag ({ { 30.0f, false }, { 30.0f, true }, { 40.0f, true }, { 40.0f, false } });
    EXPECT_EQ (knob.sensitivities, (std::vector<int> { 600, 4000, 4000, 600 }));
    EXPECT_NEAR (knob.values[0], 0.5 + 30.0 / 600.0, 1e-9);
    // After shift is pressed at the same 30 pixels, the value is recomputed from the press point
    // at the fine rate, 0.5075, instead of continuing from 0.55.
    EXPECT_NEAR (knob.values[1], 0.5 + 30.0 / 4000.0, 1e-9);
    EXPECT_NEAR (knob.values[3], 0.5 + 40.0 / 600.0, 1e-9);

    EditorKnob pressWithShift;
    // Shift held only at the press already selects the fine sensitivity before any drag.
    pressWithShift.knob.slider.mouseDown (mouseEvent (pressWithShift.knob.slider, { 55, 55 }, { 55, 55 }, true));
    EXPECT_EQ (pressWithShift.knob.slider.getMouseDragSensitivity(), 4000);
}
