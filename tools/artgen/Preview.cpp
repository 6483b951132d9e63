/*
 * Builds a 1060 x 640 mock-up of the editor from the art renderer's images. renderPreview widens
 * the rendered backplate, stretches it over the window, recolours the logo and draws the header
 * labels. It then places each lamp button through lampButton, which picks the cap images by shape
 * and state and draws each through drawCap's three-slice stretch. Dark fills mark where the
 * display, the status panel and the knobs would sit. Every call renders its assets again; nothing
 * is kept between calls.
 */
#include "tools/artgen/Preview.h"

#include "editor/Backplate.h"
#include "tools/artgen/ArtRenderer.h"

#include <cmath>

namespace artgen
{
namespace
{
// Stretches the cap image into dest as two fixed ends and a stretched middle, so the rounded ends
// keep their shape at any width.
void drawCap (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> dest, float alpha)
{
    const double W = image.getWidth(), H = image.getHeight();
    // The cap body is centred in the image, 58.08 of every 93.28 units tall; a square image with H
    // = 93.28 gives t = 1, cw = ch = 58.08 and se = min(27.04, 27.88) = 27.04.
    const double t = H / 93.28, cw = (W > H ? 102.08 : 58.08) * t, ch = 58.08 * t;
    const double cx = W / 2 - cw / 2, cy = H / 2 - ch / 2, se = std::min (cw / 2 - 2, 0.48 * ch);
    const double x = dest.getX(), y = dest.getY(), w = dest.getWidth(), h = dest.getHeight();
    // The destination end width is at most half the width, so the two ends never overlap; a 52 x
    // 31 button gives de = min(26, 14.88) = 14.88.
    const double de = std::min (w / 2, 0.48 * h);
    auto r = [] (double v) { return (int) std::lround (v); };
    // One layer applies alpha to the joined slices at once, so their overlapping edges do not show
    // darker.
    g.beginTransparencyLayer (alpha);
    auto slice = [&] (double a, double b, double sx, double sw)
    {
        // Slices that round to zero width are skipped.
        if (r (b) - r (a) > 0)
            g.drawImage (image, r (a), r (y), r (b) - r (a), r (h), r (sx), r (cy), r (sw), r (ch));
    };
    slice (x, x + de, cx, se);
    slice (x + de, x + w - de, cx + se, cw - 2 * se);
    slice (x + w - de, x + w, cx + cw - se, se);
    g.endTransparencyLayer();
}

void lampButton (juce::Graphics& g, juce::Typeface::Ptr face, juce::Rectangle<int> b, const juce::String& text,
                 bool lit, bool down, bool enabled = true)
{
    // A 52 x 31 button counts as wide, since 52 > 46.5.
    const bool wide = (float) b.getWidth() > 1.5f * (float) b.getHeight();
    const auto name = juce::String ("ksv_cap_") + (wide ? "wide_" : "square_");
    const float e = enabled ? 1.0f : 0.45f;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    drawCap (g, render (name + "off_" + (down ? "down" : "up") + ".png", face), b, e);
    // The lit cap is drawn over the off cap, not instead of it.
    if (lit)
        drawCap (g, render (name + "yellow_" + (down ? "down" : "up") + ".png", face), b, e);
    const float k = 0.120523416f, h = (float) b.getHeight();
    auto glow = b.toFloat().reduced (1.4f * k * h, k * h).toNearestInt();
    if (down)
        glow.translate (0, 1);
    // Text height is 0.32 of the button, clamped: 31 px gives 9.92, and 21 px gives 6.72, raised
    // to 8.
    g.setFont (juce::Font (face).withHeight (juce::jlimit (8.0f, 11.5f, 0.32f * h)));
    // Text alpha is 0.78 unlit and 0.98 lit, scaled by the disabled fade.
    g.setColour (juce::Colour (0xff1c1a17).withAlpha ((0.78f + (lit ? 0.2f : 0.0f)) * e));
    g.drawText (text.toUpperCase(), glow, juce::Justification::centred, false);
}
} // namespace

juce::Image renderPreview (juce::Typeface::Ptr face)
{
    const auto background = widenBackplate (render ("vantory_backplate.png", face));
    juce::Image image (juce::Image::ARGB, 1060, 640, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff161514));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (background, image.getBounds().toFloat(), juce::RectanglePlacement::stretchToFit);

    // Logo, tinted with the header strip's icon colour by brightness, at its place.
    {
        // Each pixel becomes the icon colour with alpha set to its brightest channel times its own
        // alpha, so dark parts of the logo fade out.
        auto logo = render ("ksv_logo.png", face).convertedToFormat (juce::Image::ARGB);
        juce::Image::BitmapData data (logo, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < logo.getHeight(); ++y)
            for (int x = 0; x < logo.getWidth(); ++x)
            {
                const auto c = data.getPixelColour (x, y);
                const float m = (float) std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) / 255.0f;
                data.setPixelColour (x, y, juce::Colour (0xffe8e2d6).withAlpha (m * c.getFloatAlpha()));
            }
        g.drawImage (logo, juce::Rectangle<float> (56, 12, 69, 23), juce::RectanglePlacement::centred);
    }

    g.setColour (juce::Colour (0xffffb060));
    g.setFont (juce::Font (face).withHeight (19.0f));
    g.drawText ("VANTORY", 60, 52, 440, 26, juce::Justification::centredLeft);
    g.setColour (juce::Colour (0xff9a958e));
    g.setFont (juce::Font (face).withHeight (9.0f));
    g.drawText ("DETECTOR", 828, 52, 168, 13, juce::Justification::centred);
    g.drawText ("A / B", 742, 52, 72, 13, juce::Justification::centred);
    g.drawText ("GUIDE", 644, 52, 84, 13, juce::Justification::centred);

    lampButton (g, face, { 830, 67, 52, 31 }, "AUTO", true, false);
    lampButton (g, face, { 886, 67, 52, 31 }, "PEAK", false, false);
    lampButton (g, face, { 942, 67, 52, 31 }, "RMS", false, true);
    lampButton (g, face, { 744, 67, 68, 31 }, "COPY", false, false);
    lampButton (g, face, { 646, 67, 80, 31 }, "HOW TO", false, false);
    lampButton (g, face, { 56, 117, 112, 28 }, "CAPTURE", true, false);
    // The last argument false draws this button and FIT at 0.45 alpha.
    lampButton (g, face, { 905, 117, 96, 28 }, "CLEAR PINS", false, false, false);
    lampButton (g, face, { 831, 117, 66, 28 }, "FIT", false, false, false);
    lampButton (g, face, { 384, 167, 84, 21 }, "SUGGEST", false, false);

    // Where the display and the status panel go.
    g.setColour (juce::Colour (0xff070706));
    g.fillRoundedRectangle (178, 117, 444, 28, 3);
    g.fillRoundedRectangle (52, 210, 952, 198, 4);
    // Knob places.
    g.setColour (juce::Colour (0xff0c0b0a));
    // Eight 95 px circles, 117 px apart, starting at x = 68.
    for (int i = 0; i < 8; ++i)
        g.fillEllipse ((float) (60 + 117 * i) + 8, 459, 95, 95);
    return image;
}
} // namespace artgen
