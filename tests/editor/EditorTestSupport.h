#pragma once

// Helpers for the editor's drawing tests: off-screen images and colour comparisons.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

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

/** The highest red level of the pixels in an area. */
inline int maxRedIn (const juce::Image& image, juce::Rectangle<int> area)
{
    int best = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            best = std::max (best, (int) pixel (image, x, y).getRed());
    return best;
}

/** What an opaque background becomes under a translucent colour. */
inline juce::Colour over (juce::Colour background, juce::Colour top) { return background.overlaidWith (top); }

/** A mouse event of the main mouse source on a component, pressed at downPosition; whether
    the framework reports the press as dragged (not a click) is given. */
inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::Point<float> downPosition, juce::ModifierKeys mods, bool wasDragged)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             position,
             mods,
             juce::MouseInputSource::defaultPressure,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &target,
             &target,
             now,
             downPosition,
             now,
             1,
             wasDragged };
}

/** The same, counted as dragged once it has left the press position. */
inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::Point<float> downPosition,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    return mouseEvent (target, position, downPosition, mods, position != downPosition);
}

/** A click of the main button on a component: pressed and released at one point. */
inline void clickAt (juce::Component& target, juce::Point<float> at)
{
    target.mouseDown (mouseEvent (target, at, at));
    target.mouseUp (mouseEvent (target, at, at));
}

/** Clicks at each x of a row across a component, then leaves the mouse over another x of
    it: on the capture display, the pins and the hover readout that a user sets. */
inline void clickEachThenHover (juce::Component& target, std::initializer_list<float> clicksAt, float hoverAt, float y)
{
    for (const float x : clicksAt)
        clickAt (target, { x, y });
    target.mouseMove (mouseEvent (target, { hoverAt, y }, { hoverAt, y }));
}
} // namespace edtest
