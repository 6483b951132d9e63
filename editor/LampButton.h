#pragma once

// The editor's push button: a text button drawn as a physical key cap
// from the embedded cap art, with an amber lamp that fades in while the toggle state
// is on and out while it is off.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class LampButton : public juce::TextButton, public juce::Timer
{
public:
    LampButton (const juce::String& text, bool monoLabel);
    ~LampButton() override;

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void timerCallback() override;

    /** How far the lamp is lit, 0 ... 1. */
    float getLampLevel() const noexcept { return lampLevel; }

    /** Whether this size of button is drawn from the wide cap images (else the square ones). */
    static bool usesWideCaps (int width, int height) noexcept { return (float) width > 1.5f * (float) height; }

    /** The cap image that paintButton draws for a button of this size: the wide set when
        the width is above 1.5 x the height, else the square set. */
    const juce::Image& capImageFor (juce::Rectangle<int> bounds, bool lit, bool down) const noexcept;

    /** The label's font height for a button height: 0.32 x height, clamped to 8 ... 11.5. */
    static float labelFontHeight (int height) noexcept { return juce::jlimit (8.0f, 11.5f, 0.32f * (float) height); }

    /** Draws the cap of an image into a destination as three slices. */
    static void drawCap (juce::Graphics&, const juce::Image&, juce::Rectangle<int> destination, float alpha);

private:
    // Draws a cap as drawCap does, from an image made once at the button's size in device
    // pixels: steady painting then copies pixels instead of resampling the art.
    void drawRenderedCap (juce::Graphics&, juce::Rectangle<int> bounds, bool lit, bool down, float alpha);

    // off-up, lit-up, off-down, lit-down
    std::array<juce::Image, 4> wideCaps;
    std::array<juce::Image, 4> squareCaps;
    std::array<juce::Image, 4> renderedCaps;       // in the same order, at the sizes below
    juce::Point<int> renderedSize, renderedPixels; // the button's size, and in device pixels
    bool monoLabel = false;
    float lampLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LampButton)
};
