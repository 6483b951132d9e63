#pragma once

// Helpers for the editor's drawing tests: off-screen images and colour comparisons.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace edtest
{
/** An opaque software image filled with a colour. */
inline juce::Image filledImage (int w, int h, juce::Colour fill)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (fill);
    return image;
}

inline juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

/** Whether two colours agree to within a tolerance per channel (alpha included). */
inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const int d[] = { std::abs ((int) actual.getRed() - (int) expected.getRed()),
                      std::abs ((int) actual.getGreen() - (int) expected.getGreen()),
                      std::abs ((int) actual.getBlue() - (int) expected.getBlue()),
                      std::abs ((int) actual.getAlpha() - (int) expected.getAlpha()) };
    for (auto v : d)
        if (v > tolerance)
            return ::testing::AssertionFailure()
                   << "colour " << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true)
                   << " (tolerance " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

/** Relative luminance of the colour's (gamma-encoded) channels, 0 to 1. */
inline float luminance (juce::Colour c)
{
    return 0.2126f * c.getFloatRed() + 0.7152f * c.getFloatGreen() + 0.0722f * c.getFloatBlue();
}

/** What an opaque background becomes under a translucent colour. */
inline juce::Colour over (juce::Colour background, juce::Colour top) { return background.overlaidWith (top); }
} // namespace edtest
