/*
 * Draws each parameter knob: the filmstrip slider, its name beneath and its value text on the cap.
 * The slider's onValueChange calls refreshReadout, which splits the slider's value text into
 * number and unit and repaints the readout only when either changes. The readout is laid over the
 * slider with the same bounds, and its paint shrinks the number's font with fitNumberFontHeight
 * until it fits the cap's box. FineSlider picks its drag sensitivity again on every press and
 * drag.
 */
#include "editor/PyrelKnob.h"

#include "editor/LookAndFeel.h"

#include <cmath>

KnobCapReadout::KnobCapReadout() : colour (Palette::amber) { setInterceptsMouseClicks (false, false); }

KnobCapReadout::~KnobCapReadout() = default;

float KnobCapReadout::fitNumberFontHeight (const juce::String& text, float boxWidth, float startHeight)
{
    constexpr float minHeight = 7.0f, step = 0.25f;
    // At or below 7 nothing is measured and the start height comes back as it is.
    if (startHeight <= minHeight)
        return startHeight;

    const auto widthAt = [&text] (float height)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (themeMonoFont (height), text, 0.0f, 0.0f);
        return glyphs.getBoundingBox (0, -1, true).getWidth();
    };
    const auto fits = [&] (float height) { return widthAt (height) <= boxWidth; };

    const float startWidth = widthAt (startHeight);
    if (startWidth <= boxWidth)
        return startHeight;

    // The heights tried go down from the start in steps of 0.25 (each one exact in float)
    // to 7, the last. The width grows with the height, in proportion: from the width at
    // the start, go straight to the step where the number should just fit, then measure
    // there and one step up to settle on the first step that fits.
    const int lastStep = (int) std::ceil ((startHeight - minHeight) / step);
    const auto heightAt = [&] (int n) { return n >= lastStep ? minHeight : startHeight - step * (float) n; };

    // Worked case: start 14, width 60 at the start, box 40 gives (14 - 9.33) / 0.25 = 18.67, so
    // step 19, a height of 9.25.
    const float estimate = std::ceil ((startHeight - startHeight * boxWidth / startWidth) / step);
    int n = estimate >= (float) lastStep ? lastStep : estimate > 1.0f ? (int) estimate : 1; // NaN: 1
    // Step 0 is known not to fit, so the search never goes back to it: the first loop walks down
    // until a height fits or 7 is reached, the second walks back up while the next larger height
    // still fits.
    while (n < lastStep && ! fits (heightAt (n)))
        ++n;
    while (n > 1 && fits (heightAt (n - 1)))
        --n;
    return heightAt (n);
}

void KnobCapReadout::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // For a 60 px square cap: a is 25.2, the box is about 20.2 by 19.7, and the start height 7.56
    // is raised to the minimum of 8.
    const auto a = 0.42f * juce::jmin (bounds.getWidth(), bounds.getHeight());
    const auto bw = 0.8f * a, bh = 0.78f * a;
    const juce::Rectangle<float> box (bounds.getX() + (bounds.getWidth() - bw) / 2.0f,
                                      bounds.getY() + (bounds.getHeight() - bh) / 2.0f, bw, bh);

    auto numberArea = box;
    auto numberJustification = juce::Justification::centred;

    if (unit.isNotEmpty())
    {
        // With a unit, the number sits on the bottom of the box's upper 60% and the unit hangs
        // from the top of the lower 40%.
        numberArea = box.withHeight (0.6f * bh);
        numberJustification = juce::Justification::centredBottom;
    }

    g.setFont (themeMonoFont (fitNumberFontHeight (number, bw, juce::jlimit (8.0f, 14.0f, 0.3f * a))));
    g.setColour (colour);
    g.drawText (number, numberArea, numberJustification, false);

    if (unit.isNotEmpty())
    {
        const juce::Rectangle<float> unitArea (box.getX(), box.getY() + 0.6f * bh, bw, 0.4f * bh);
        g.setFont (themeSemiboldFont (juce::jlimit (6.0f, 8.0f, 0.17f * a)));
        g.setColour (Palette::textDim.withAlpha (0.85f));
        g.drawText (unit.toUpperCase(), unitArea, juce::Justification::centredTop, false);
    }
}

//==============================================================================
PyrelKnob::FineSlider::FineSlider() : FilmstripKnob (ksv::knobs::defaultKit()) { setLitOpacity (0.85f); }

PyrelKnob::FineSlider::~FineSlider() = default;

void PyrelKnob::FineSlider::chooseSensitivity (const juce::MouseEvent& e)
{
    // The value is the pixels of drag across the whole range, so 2200 moves the value about eight
    // times more slowly than 260.
    setMouseDragSensitivity (e.mods.isShiftDown() ? fineSensitivity : normalSensitivity);
}

void PyrelKnob::FineSlider::mouseDown (const juce::MouseEvent& e)
{
    chooseSensitivity (e);
    // Set before the base class handles the press, so that the drag starting here already uses it.
    juce::Slider::mouseDown (e);
}

void PyrelKnob::FineSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Chosen again on every event, so pressing or releasing Shift mid-drag takes
    // effect at once.
    chooseSensitivity (e);
    juce::Slider::mouseDrag (e);
}

//==============================================================================
PyrelKnob::PyrelKnob (const juce::String& labelText, juce::Colour accent, bool hero)
    : label (labelText), accentColour (accent)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The painting follows the kit, whatever these angles say.
    slider.setRotaryParameters (3.9269907f, 8.6393795f, true);
    slider.setColour (juce::Slider::rotarySliderFillColourId, accentColour);
    slider.setSliderSnapsToMousePosition (false);
    // FineSlider's mouseDown sets this again from normalSensitivity, which is the same 260.
    slider.setMouseDragSensitivity (260);
    slider.setOpaque (false);

    if (hero)
        slider.setName ("hero");

    addAndMakeVisible (slider);
    addAndMakeVisible (readout);
    setMouseClickGrabsKeyboardFocus (false);

    slider.onValueChange = [this] { refreshReadout(); };
}

PyrelKnob::~PyrelKnob() = default;

void PyrelKnob::refreshReadout()
{
    // "12.5 dB" gives number "12.5" and unit "dB"; text without a space leaves the unit empty, and
    // the number then takes the whole box, centred.
    const auto text = slider.getTextFromValue (slider.getValue()).trim();
    const auto space = text.indexOfChar (' ');
    const auto number = space >= 0 ? text.substring (0, space) : text;
    const auto unit = space >= 0 ? text.substring (space + 1) : juce::String();

    if (number != readout.number || unit != readout.unit)
    {
        readout.number = number;
        readout.unit = unit;
        readout.repaint();
    }
}

void PyrelKnob::lookAndFeelChanged() { resized(); }

void PyrelKnob::resized()
{
    const auto bounds = getLocalBounds();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    // The label strip is 14 px for one line and 24 px for two, and never taller than the knob.
    labelLines = label.containsChar ('\n') ? 2 : 1;
    const auto strip = juce::jmin (labelLines == 2 ? 24 : 14, h);
    labelArea = { x, y + h - strip, w, strip };

    // The slider is the largest square above the strip, but never smaller than 24 px. For 80 by
    // 100 with one line it is 80 px at y 6.
    const auto g = juce::jmax (24, juce::jmin (w, h - strip));
    slider.setBounds (x + (w - g) / 2, y + (h - strip) - g, g, g);
    readout.setBounds (slider.getBounds());
}

void PyrelKnob::paint (juce::Graphics& g)
{
    g.setFont (themeSemiboldFont (10.0f));
    g.setColour (Palette::textDim);
    // Inset by 1 px each side, in at most labelLines lines, squeezed horizontally to no less than
    // 70% before the text is cut.
    g.drawFittedText (label, labelArea.getX() + 1, labelArea.getY(), juce::jmax (0, labelArea.getWidth() - 2),
                      juce::jmax (0, labelArea.getHeight()), juce::Justification::centredTop, labelLines, 0.7f);
}
