// The lamp button's images, cap choice, fade timing, hover glow, disabled
// alpha, label sizes and pressed state.

#include "editor/LampButton.h"
#include "editor/LookAndFeel.h"
#include "tests/editor/EditorTestSupport.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

using edtest::near;
using edtest::pixel;

namespace
{
// The helper calls paintButton directly with the highlight and down flags, so hover and press are
// drawn without any mouse, into a transparent ARGB software image the size of the button.
juce::Image paint (LampButton& button, bool highlighted = false, bool down = false)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    button.paintButton (g, highlighted, down);
    return image;
}

// ImageCache returns the same shared image for the same data, which the identity checks against
// capImageFor rely on.
juce::Image embeddedImage (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); }

/** Ticks the lamp's timer until it stops; returns the number of ticks (or -1 past 1000). */
int ticksUntilStopped (LampButton& button)
{
    for (int n = 1; n <= 1000; ++n)
    {
        button.timerCallback();
        if (! button.isTimerRunning())
            return n;
    }
    return -1;
}
} // namespace

TEST (LampButton, CapImagesAreEmbeddedAtTheirSizes)
{
    // Each entry holds a resource name, its generated size constant and the expected pixel width
    // and height. The wide caps are 275 by 187 and the square caps are 187 by 187.
    const std::tuple<const char*, int, int, int> caps[] = {
        { "ksv_cap_wide_off_up_png", BinaryData::ksv_cap_wide_off_up_pngSize, 275, 187 },
        { "ksv_cap_wide_off_down_png", BinaryData::ksv_cap_wide_off_down_pngSize, 275, 187 },
        { "ksv_cap_wide_yellow_up_png", BinaryData::ksv_cap_wide_yellow_up_pngSize, 275, 187 },
        { "ksv_cap_wide_yellow_down_png", BinaryData::ksv_cap_wide_yellow_down_pngSize, 275, 187 },
        { "ksv_cap_square_off_up_png", BinaryData::ksv_cap_square_off_up_pngSize, 187, 187 },
        { "ksv_cap_square_off_down_png", BinaryData::ksv_cap_square_off_down_pngSize, 187, 187 },
        { "ksv_cap_square_yellow_up_png", BinaryData::ksv_cap_square_yellow_up_pngSize, 187, 187 },
        { "ksv_cap_square_yellow_down_png", BinaryData::ksv_cap_square_yellow_down_pngSize, 187, 187 },
    };
    for (const auto& [name, size, w, h] : caps)
    {
        int namedSize = 0;
        // The lookup by name must return the same bytes and size as the generated constant, so
        // both lookup paths agree.
        const auto* data = BinaryData::getNamedResource (name, namedSize);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_EQ (namedSize, size) << name;
        const auto image = embeddedImage (data, namedSize);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), w) << name;
        EXPECT_EQ (image.getHeight(), h) << name;
        EXPECT_TRUE (image.hasAlphaChannel()) << name;
    }
}

// The wide caps are used only when the width exceeds 1.5 times the height. For a height of 40 the
// limit is 60, so 60 is square and 61 is wide. For a height of 31 the limit is 46.5, so 46 is
// square and 47 is wide.
TEST (LampButton, SquareCapsUpToOneAndAHalfTimesTheHeight)
{
    EXPECT_FALSE (LampButton::usesWideCaps (60, 40));
    EXPECT_TRUE (LampButton::usesWideCaps (61, 40));
    EXPECT_TRUE (LampButton::usesWideCaps (52, 31)); // AUTO, PEAK, RMS: 52 > 46.5
    EXPECT_FALSE (LampButton::usesWideCaps (46, 31));
    EXPECT_TRUE (LampButton::usesWideCaps (47, 31));
    EXPECT_TRUE (LampButton::usesWideCaps (68, 31));  // COPY
    EXPECT_TRUE (LampButton::usesWideCaps (112, 28)); // CAPTURE

    LampButton button ("AUTO", false);
    const auto wideOffUp = embeddedImage (BinaryData::ksv_cap_wide_off_up_png, BinaryData::ksv_cap_wide_off_up_pngSize);
    const auto wideLitDown =
        embeddedImage (BinaryData::ksv_cap_wide_yellow_down_png, BinaryData::ksv_cap_wide_yellow_down_pngSize);
    const auto squareOffUp =
        embeddedImage (BinaryData::ksv_cap_square_off_up_png, BinaryData::ksv_cap_square_off_up_pngSize);
    const auto squareLitUp =
        embeddedImage (BinaryData::ksv_cap_square_yellow_up_png, BinaryData::ksv_cap_square_yellow_up_pngSize);
    const auto squareOffDown =
        embeddedImage (BinaryData::ksv_cap_square_off_down_png, BinaryData::ksv_cap_square_off_down_pngSize);

    // The image cache shares one decoded copy: the button holds the very same images.
    EXPECT_EQ (button.capImageFor ({ 0, 0, 60, 40 }, false, false), squareOffUp);
    EXPECT_EQ (button.capImageFor ({ 0, 0, 60, 40 }, true, false), squareLitUp);
    EXPECT_EQ (button.capImageFor ({ 0, 0, 60, 40 }, false, true), squareOffDown);
    EXPECT_EQ (button.capImageFor ({ 0, 0, 61, 40 }, false, false), wideOffUp);
    EXPECT_EQ (button.capImageFor ({ 0, 0, 61, 40 }, true, true), wideLitDown);
    EXPECT_EQ (button.capImageFor ({ 0, 0, 60, 40 }, false, false).getWidth(), 187);
    EXPECT_EQ (button.capImageFor ({ 0, 0, 61, 40 }, false, false).getWidth(), 275);
}

TEST (LampButton, LampLightsOnTheTwentyEighthTickAndFadesOnTheFiftyFourth)
{
    LampButton button ("CAPTURE", false);
    button.setSize (112, 28);
    EXPECT_FLOAT_EQ (button.getLampLevel(), 0.0f);

    // At rest and off: painting starts no timer.
    paint (button);
    EXPECT_FALSE (button.isTimerRunning());

    button.setToggleState (true, juce::dontSendNotification);
    paint (button);
    // Painting is what starts the fade once the toggle and the lamp level disagree.
    ASSERT_TRUE (button.isTimerRunning());
    // Lighting takes 28 ticks, while fading out takes 54, because each falling step covers a
    // smaller share of the way left than each rising step.
    EXPECT_EQ (ticksUntilStopped (button), 28);
    EXPECT_FLOAT_EQ (button.getLampLevel(), 1.0f);

    // Lit and on: painting again starts nothing.
    paint (button);
    EXPECT_FALSE (button.isTimerRunning());

    button.setToggleState (false, juce::dontSendNotification);
    paint (button);
    ASSERT_TRUE (button.isTimerRunning());
    EXPECT_EQ (ticksUntilStopped (button), 54);
    EXPECT_FLOAT_EQ (button.getLampLevel(), 0.0f);
}

TEST (LampButton, EachFadeStepCoversAShareOfTheWayLeft)
{
    LampButton button ("RMS", false);
    button.setSize (52, 31);
    button.setToggleState (true, juce::dontSendNotification);
    button.timerCallback();
    // The first rising step goes 0 + 0.2 × (1 − 0) = 0.2.
    EXPECT_FLOAT_EQ (button.getLampLevel(), 0.2f);
    button.timerCallback();
    // The second rising step goes 0.2 + 0.2 × (1 − 0.2) = 0.36.
    EXPECT_FLOAT_EQ (button.getLampLevel(), 0.36f);
    button.setToggleState (false, juce::dontSendNotification);
    button.timerCallback();
    // Falling steps cover 11 percent of the way to 0, so 0.36 becomes 0.36 − 0.0396 = 0.3204.
    EXPECT_NEAR (button.getLampLevel(), 0.36f - 0.36f * 0.11f, 1e-6f);
    // The fade is still under way, so the timer is stopped by hand to leave nothing running.
    button.stopTimer();
}

TEST (LampButton, LitButtonShowsTheLitCap)
{
    LampButton button ("AUTO", false);
    button.setSize (52, 31);
    // The off image is taken before the toggle changes. The lit image is taken only after the fade
    // has run to its end.
    const auto off = paint (button);
    button.setToggleState (true, juce::dontSendNotification);
    paint (button);
    ticksUntilStopped (button);
    const auto lit = paint (button);

    // A pixel of the cap face away from the label, left of the text: amber when lit.
    const auto litPx = pixel (lit, 8, 8), offPx = pixel (off, 8, 8);
    // A lit pixel must have red above blue by more than 60, which is amber. An off pixel must have
    // red and blue within 40 of each other, so it has no strong tint.
    EXPECT_GT (litPx.getRed(), litPx.getBlue() + 60);
    EXPECT_LT (std::abs ((int) offPx.getRed() - (int) offPx.getBlue()), 40);
    EXPECT_EQ (litPx.getAlpha(), 255);
}

TEST (LampButton, CapFillsTheWholeButton)
{
    // The cap's margin is not drawn: the button's middle column is opaque from top to
    // bottom, the cap's rounded corners are not.
    LampButton button ("COPY", false);
    // At 68 by 31 the button uses wide caps, and 34 is its middle column.
    button.setSize (68, 31);
    const auto image = paint (button);
    for (int y = 0; y < 31; ++y)
        EXPECT_GT (pixel (image, 34, y).getAlpha(), 200) << "row " << y;
    // The top-left and bottom-right corners fall on the cap's rounded corners, so they stay mostly
    // transparent.
    EXPECT_LT (pixel (image, 0, 0).getAlpha(), 128);
    EXPECT_LT (pixel (image, 67, 30).getAlpha(), 128);
}

TEST (LampButton, DisabledButtonIsDrawnAtReducedAlphaWithoutHoverGlow)
{
    LampButton button ("FIT", false);
    button.setSize (66, 28);
    const auto enabled = paint (button);
    const auto hovered = paint (button, true);
    button.setEnabled (false);
    const auto disabled = paint (button);
    const auto disabledHovered = paint (button, true);

    // Alpha 0.45 over a transparent image.
    const auto e = pixel (enabled, 6, 14), d = pixel (disabled, 6, 14);
    EXPECT_EQ (e.getAlpha(), 255);
    // 0.45 × 255 = 114.75, which rounds to 115, and the test allows two levels either side for
    // blending.
    EXPECT_NEAR ((int) d.getAlpha(), (int) std::lround (0.45f * 255.0f), 2);

    // Hover glow: white at 0.06 over the face (inside the glow's rectangle, away from the text).
    const int gx = 10, gy = 6;
    EXPECT_GT (pixel (hovered, gx, gy).getBrightness(), pixel (enabled, gx, gy).getBrightness());
    // When the button is disabled, hovering must leave the pixel exactly unchanged, as the
    // tolerance of 0 shows.
    EXPECT_TRUE (near (pixel (disabledHovered, gx, gy), pixel (disabled, gx, gy), 0));
    // Outside the glow's rectangle (left inset 1.4 x 7/58.08 x 28 = 4.7 px): no change.
    EXPECT_TRUE (near (pixel (hovered, 2, 14), pixel (enabled, 2, 14), 0));
}

TEST (LampButton, FullyLitButtonShowsNoHoverGlow)
{
    LampButton button ("AUTO", false);
    button.setSize (52, 31);
    button.setToggleState (true, juce::dontSendNotification);
    paint (button);
    ticksUntilStopped (button);
    // Once the lamp is fully lit, painting with and without the highlight gives the same pixel at
    // (10, 7).
    EXPECT_TRUE (near (pixel (paint (button, true), 10, 7), pixel (paint (button, false), 10, 7), 0));
}

TEST (LampButton, LabelSizes)
{
    // The values fit the height times 0.32, kept between 8 and 11.5. At 20, 6.4 is raised to 8. At
    // 28 the result is 8.96 and at 31 it is 9.92. At 40, 12.8 is held to 11.5.
    EXPECT_FLOAT_EQ (LampButton::labelFontHeight (20), 8.0f);
    EXPECT_FLOAT_EQ (LampButton::labelFontHeight (40), 11.5f);
    EXPECT_FLOAT_EQ (LampButton::labelFontHeight (31), 9.92f);
    EXPECT_FLOAT_EQ (LampButton::labelFontHeight (21), 8.0f);
    EXPECT_FLOAT_EQ (LampButton::labelFontHeight (28), 8.96f);
}

namespace
{
/** The label's dark pixels: the rows that the text covers. */
juce::Range<int> darkRows (const juce::Image& image, const juce::Image& blank)
{
    // A pixel counts as label when it is more than 0.25 darker than the same pixel of the blank
    // button, so the cap itself cancels out.
    int top = -1, bottom = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (blank.getPixelAt (x, y).getBrightness() - image.getPixelAt (x, y).getBrightness() > 0.25f)
            {
                if (top < 0)
                    top = y;
                bottom = y + 1;
            }
    // The end row is exclusive, and both bounds stay at −1 when no pixel qualifies, which the
    // ASSERT_GE checks below catch.
    return { top, bottom };
}
} // namespace

TEST (LampButton, PressedButtonUsesTheDownCapsAndMovesTheLabelDown)
{
    // A button with an empty label gives the cap alone, to compare against.
    LampButton labelled ("PEAK", false), blank ("", false);
    labelled.setSize (52, 31);
    blank.setSize (52, 31);

    const auto up = darkRows (paint (labelled, false, false), paint (blank, false, false));
    const auto down = darkRows (paint (labelled, false, true), paint (blank, false, true));
    ASSERT_GE (up.getStart(), 0);
    ASSERT_GE (down.getStart(), 0);
    // When pressed, the label moves down by exactly one pixel at both its top and bottom edges.
    EXPECT_EQ (down.getStart(), up.getStart() + 1);
    EXPECT_EQ (down.getEnd(), up.getEnd() + 1);

    // The label is drawn in upper case (Black font): "peak" looks like "PEAK".
    LampButton lower ("peak", false);
    lower.setSize (52, 31);
    // Only the centre pixel is compared, and it must be identical for the lower-case and
    // upper-case labels.
    EXPECT_TRUE (paint (lower).getPixelAt (26, 15) == paint (labelled).getPixelAt (26, 15));
}

TEST (LampButton, DrawCapDrawsNothingForNoImageOrNoAlpha)
{
    juce::Image image (juce::Image::ARGB, 40, 20, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        // An empty image with full alpha, and a real image with alpha 0, must each leave every
        // pixel transparent.
        LampButton::drawCap (g, {}, { 0, 0, 40, 20 }, 1.0f);
        LampButton::drawCap (
            g, embeddedImage (BinaryData::ksv_cap_wide_off_up_png, BinaryData::ksv_cap_wide_off_up_pngSize),
            { 0, 0, 40, 20 }, 0.0f);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

TEST (LampButton, ZeroSizeButtonPaintsNothing)
{
    LampButton button ("CAPTURE", false);
    // The button has no size set, so painting it while it is toggled on must neither draw nor
    // start the fade, even though the level and the toggle disagree.
    button.setToggleState (true, juce::dontSendNotification);
    juce::Image image (juce::Image::ARGB, 4, 4, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    button.paintButton (g, false, false);
    EXPECT_FALSE (button.isTimerRunning());
}

TEST (LampButton, CapsPaintedAtAnotherScaleOrSizeAreNotReused)
{
    auto paintAt = [] (LampButton& button, int scale)
    {
        juce::Image image (juce::Image::ARGB, button.getWidth() * scale, button.getHeight() * scale, true,
                           juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        button.paintButton (g, false, false);
        return image;
    };
    auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    LampButton fresh ("COPY", false), reused ("COPY", false);
    fresh.setSize (68, 31);
    // At 40 by 31 the width is under the limit of 46.5, so the first paint uses and caches the
    // square caps at scale 1.
    reused.setSize (40, 31); // square caps first
    paintAt (reused, 1);
    reused.setSize (68, 31);
    // After resizing to wide caps and painting at scale 2, the caps are drawn afresh, so the
    // result must match a button that was never painted at another size.
    paintAt (reused, 2);
    EXPECT_TRUE (same (paintAt (reused, 1), paintAt (fresh, 1)));
    EXPECT_TRUE (same (paintAt (reused, 2), paintAt (fresh, 2)));
}
