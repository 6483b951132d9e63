/*
 * Draws a text button as a key cap from embedded art, with a lamp level that a 60 Hz timer eases
 * towards the toggle state. The caps come in a wide and a square set of four, chosen by the
 * button's shape. drawCap stretches only the middle of the art, so the rounded ends keep their
 * shape, and drawRenderedCap keeps each cap drawn at device resolution until the size or scale
 * changes. paintButton draws the off cap, the lit cap over it faded by the lamp level, a hover
 * glow and the label, and starts the timer whenever the level lags the toggle state; timerCallback
 * stops it once the level arrives.
 */
#include "editor/LampButton.h"

#include "editor/LookAndFeel.h"

#include <BinaryData.h>

#include <cmath>

namespace
{
// Loaded through the image cache, which hands back the cached image for data it has already
// decoded.
juce::Image capImage (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }
} // namespace

LampButton::LampButton (const juce::String& text, bool mono)
    : juce::TextButton (text),
      wideCaps { capImage (BinaryData::ksv_cap_wide_off_up_png, BinaryData::ksv_cap_wide_off_up_pngSize),
                 capImage (BinaryData::ksv_cap_wide_yellow_up_png, BinaryData::ksv_cap_wide_yellow_up_pngSize),
                 capImage (BinaryData::ksv_cap_wide_off_down_png, BinaryData::ksv_cap_wide_off_down_pngSize),
                 capImage (BinaryData::ksv_cap_wide_yellow_down_png, BinaryData::ksv_cap_wide_yellow_down_pngSize) },
      squareCaps { capImage (BinaryData::ksv_cap_square_off_up_png, BinaryData::ksv_cap_square_off_up_pngSize),
                   capImage (BinaryData::ksv_cap_square_yellow_up_png, BinaryData::ksv_cap_square_yellow_up_pngSize),
                   capImage (BinaryData::ksv_cap_square_off_down_png, BinaryData::ksv_cap_square_off_down_pngSize),
                   capImage (BinaryData::ksv_cap_square_yellow_down_png,
                             BinaryData::ksv_cap_square_yellow_down_pngSize) },
      monoLabel (mono)
{
    // This keeps the button out of HostKeyboard::usesKeys, so a click on it lets the keyboard go
    // back to the host.
    setMouseClickGrabsKeyboardFocus (false);
}

LampButton::~LampButton()
{
    stopTimer();
    for (auto& image : wideCaps)
        image = {};
    for (auto& image : squareCaps)
        image = {};
    for (auto& image : renderedCaps)
        image = {};
}

const juce::Image& LampButton::capImageFor (juce::Rectangle<int> bounds, bool lit, bool down) const noexcept
{
    const auto& caps = usesWideCaps (bounds.getWidth(), bounds.getHeight()) ? wideCaps : squareCaps;
    // The index follows the arrays' order: lit and down gives 2 + 1 = 3, the lit-down cap.
    return caps[(size_t) ((down ? 2 : 0) + (lit ? 1 : 0))];
}

void LampButton::drawCap (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> dest, float alpha)
{
    if (! image.isValid() || alpha <= 0.0f)
        return;

    // The source rectangle is centred in the image and scaled with its height, wider when the art
    // is wider than high; each rounded end taken from it is at most half its width less 2.
    const double W = image.getWidth(), H = image.getHeight();
    const double t = H / 93.28;
    const double cw = (W > H ? 102.08 : 58.08) * t;
    const double ch = 58.08 * t;
    const double cx = W / 2.0 - cw / 2.0;
    const double cy = H / 2.0 - ch / 2.0;
    const double se = std::min (cw / 2.0 - 2.0, 0.48 * ch);

    const double x = dest.getX(), y = dest.getY(), w = dest.getWidth(), h = dest.getHeight();
    // For a 100 x 30 destination, each end is min (50, 14.4) = 14.4 px wide and the middle 71.2
    // px, which alone is stretched.
    const double de = std::min (w / 2.0, 0.48 * h);

    const int sy = juce::roundToInt (cy), sh = juce::roundToInt (ch);
    const int dy = juce::roundToInt (y), dh = juce::roundToInt (h);

    // The slices are drawn opaque inside one layer, and the layer applies the alpha once to the
    // whole cap.
    g.beginTransparencyLayer (alpha);
    g.setOpacity (1.0f);

    auto slice = [&] (double dx0, double dx1, double sx, double sw)
    {
        // Adjacent slices round the same edge value, so they meet with no gap or overlap; a slice
        // of no width is skipped.
        const int left = juce::roundToInt (dx0), right = juce::roundToInt (dx1);
        if (right - left > 0)
            g.drawImage (image, left, dy, right - left, dh, juce::roundToInt (sx), sy, juce::roundToInt (sw), sh);
    };

    slice (x, x + de, cx, se);
    slice (x + de, x + w - de, cx + se, cw - 2.0 * se);
    slice (x + w - de, x + w, cx + cw - se, se);

    g.endTransparencyLayer();
}

void LampButton::drawRenderedCap (juce::Graphics& g, juce::Rectangle<int> bounds, bool lit, bool down, float alpha)
{
    if (alpha <= 0.0f)
        return;

    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const juce::Point<int> size (bounds.getWidth(), bounds.getHeight());
    const juce::Point<int> pixels (juce::roundToInt ((float) size.x * scale),
                                   juce::roundToInt ((float) size.y * scale));
    if (pixels.x <= 0 || pixels.y <= 0)
        return;

    // A new size or device scale (such as a move to a screen with another scale) makes every
    // cached cap stale.
    if (size != renderedSize || pixels != renderedPixels)
    {
        renderedCaps = {};
        renderedSize = size;
        renderedPixels = pixels;
    }

    auto& rendered = renderedCaps[(size_t) ((down ? 2 : 0) + (lit ? 1 : 0))];
    if (! rendered.isValid())
    {
        rendered = juce::Image (juce::Image::ARGB, pixels.x, pixels.y, true);
        juce::Graphics rg (rendered);
        // At a scale of 2, a 100 x 30 button gets a 200 x 60 image, drawn into through this
        // doubling so the cap fills it.
        rg.addTransform (
            juce::AffineTransform::scale ((float) pixels.x / (float) size.x, (float) pixels.y / (float) size.y));
        rg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        drawCap (rg, capImageFor (bounds, lit, down), { 0, 0, size.x, size.y }, 1.0f);
    }

    // The slices do not overlap, so the whole cap at this alpha is what drawCap's layer gives.
    g.setOpacity (alpha);
    // The inverse scale brings the image back to the button's size, then it is moved to the
    // button's position.
    g.drawImageTransformed (
        rendered, juce::AffineTransform::scale ((float) size.x / (float) pixels.x, (float) size.y / (float) pixels.y)
                      .translated ((float) bounds.getX(), (float) bounds.getY()));
    g.setOpacity (1.0f);
}

void LampButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds();
    if (bounds.getWidth() <= 0 || bounds.getHeight() <= 0)
        return;

    // The fade starts here, at paint time, whenever the level is more than 0.002 from the toggle
    // state.
    const float target = getToggleState() ? 1.0f : 0.0f;
    if (std::abs (target - lampLevel) > 0.002f && ! isTimerRunning())
        startTimerHz (60);

    // Eases the level as 3x² - 2x³: 0.25 gives about 0.16, and 0.5 stays 0.5.
    const float f = lampLevel * lampLevel * (3.0f - 2.0f * lampLevel);
    const float e = isEnabled() ? 1.0f : 0.45f;

    // The off cap is always drawn; the lit cap goes over it at the eased level, skipped while
    // nearly invisible, and a disabled button draws both at 0.45.
    drawRenderedCap (g, bounds, false, down, e);
    if (f > 0.004f)
        drawRenderedCap (g, bounds, true, down, e * f);

    const float k = 0.120523416f;
    const float h = (float) bounds.getHeight();
    // For a 100 x 30 button the inset is about 3.6 px high and 5.1 px wide, leaving a glow area
    // near 89.9 x 22.8.
    const float insetX = 1.4f * k * h, insetY = k * h;
    const juce::Rectangle<float> glow ((float) bounds.getX() + insetX, (float) bounds.getY() + insetY,
                                       juce::jmax (0.0f, (float) bounds.getWidth() - 2.0f * insetX),
                                       juce::jmax (0.0f, h - 2.0f * insetY));

    // Hover shows only while the lamp is less than mostly lit, fading out as it lights, from 0.06
    // white at f = 0.
    if (highlighted && f < 0.85f && isEnabled())
    {
        g.setColour (juce::Colours::white.withAlpha ((1.0f - f) * 0.06f));
        g.fillRoundedRectangle (glow, 2.0f);
    }

    // A 30 px button gets 0.32 x 30 = 9.6; short or tall buttons are held to 8 ... 11.5.
    const float s = labelFontHeight (bounds.getHeight());
    g.setFont (monoLabel ? themeMonoFont (s) : themeBlackFont (s));
    const auto text = monoLabel ? getButtonText() : getButtonText().toUpperCase();

    auto labelArea = juce::Rectangle<int> (juce::roundToInt (glow.getX()), juce::roundToInt (glow.getY()),
                                           juce::roundToInt (glow.getWidth()), juce::roundToInt (glow.getHeight()));
    // A pressed cap moves its label down a pixel.
    if (down)
        labelArea.translate (0, 1);

    // The label darkens from 0.78 to 0.98 alpha as the lamp lights, dimmed with the button when
    // disabled.
    g.setColour (juce::Colour (0xff1c1a17u).withAlpha ((0.78f + 0.2f * f) * e));
    g.drawText (text, labelArea, juce::Justification::centred, false);
}

void LampButton::timerCallback()
{
    const float target = getToggleState() ? 1.0f : 0.0f;
    // Each tick closes a fifth of the gap while lighting and 0.11 of it while going out, so the
    // lamp dims more slowly than it lights.
    lampLevel += (target - lampLevel) * (target > lampLevel ? 0.2f : 0.11f);

    // The level would only ever approach the target, so once within 0.002 it snaps there and the
    // timer stops.
    if (std::abs (target - lampLevel) <= 0.002f)
    {
        lampLevel = target;
        stopTimer();
    }

    repaint();
}
