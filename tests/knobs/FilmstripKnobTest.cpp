/*
 * Tests the filmstrip knob by painting it into images over a kit of flat-coloured PNGs, so each
 * pixel shows which layer was drawn: the value's dark frame, the lit frame over it, and the collar
 * either off or lit. The fixture builds a fresh knob for each case with range 0 to 1, sets the
 * value without notification, and calls paint directly on a transparent image. Helpers then sample
 * pixels at a radius and angle from the centre. Further cases check the frame and collar caches
 * through getFrameImage and getCollarImages, downscaleImage, hit testing, and the rotary setup
 * taken from the kit's angles.
 */
#include "knobs/FilmstripKnob.h"

#include <gtest/gtest.h>

#include <cmath>

using ksv::knobs::FilmstripKnob;
using ksv::knobs::Kit;

namespace
{
// A kit of flat colours, so a rendered pixel tells which image was drawn there: the
// unlit frame i is red 40 i + 20, every lit frame white, the collar dark blue when
// off and green when on. The frame covers the middle half of the canvas.
struct ColourKit
{
    // Over -150 to 150 degrees, 11 segments are 300 / 10 = 30 degrees apart, which is the step the
    // collar cases below assume.
    static constexpr int frames = 5, segments = 11;
    static constexpr float startDeg = -150.0f, endDeg = 150.0f;

    // The Blobs that kit() builds point into these blocks rather than holding their own bytes.
    std::vector<juce::MemoryBlock> dark, lit;
    juce::MemoryBlock off, on;

    // Encodes a square of side size, filled with one colour, as PNG bytes.
    static juce::MemoryBlock png (juce::Colour colour, int size)
    {
        juce::Image image (juce::Image::ARGB, size, size, true);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    // Gives reds of 20, 60, 100, 140 and 180 for frames 0 to 4. These frames differ only in red,
    // and the largest value still fits a byte.
    static juce::Colour darkColour (int i) { return juce::Colour ((juce::uint8) (40 * i + 20), 0, 0); }

    ColourKit()
    {
        for (int i = 0; i < frames; ++i)
        {
            // The frames are 50 px, half the 100 px canvas, so a 100 px knob draws them over the
            // middle half.
            dark.push_back (png (darkColour (i), 50));
            lit.push_back (png (juce::Colours::white, 50));
        }

        off = png (juce::Colour (0, 0, 80), 100);
        on = png (juce::Colour (0, 255, 0), 100);
    }

    static Kit::Blob blob (const juce::MemoryBlock& block) { return { block.getData(), block.getSize() }; }

    // Builds a new Kit on each call, so a test can break its own copy without affecting other
    // cases.
    Kit kit() const
    {
        Kit k;

        for (int i = 0; i < frames; ++i)
        {
            k.darkFrames.push_back (blob (dark[(size_t) i]));
            k.litFrames.push_back (blob (lit[(size_t) i]));
        }

        k.collarOff = blob (off);
        k.collarOn = blob (on);
        k.frames = frames;
        k.frame_px = 50;
        k.canvas_px = 100;
        k.segments = segments;
        k.start_deg = startDeg;
        k.end_deg = endDeg;
        return k;
    }
};

struct FilmstripKnobTest : public ::testing::Test
{
    ColourKit colours;

    // The default 100 x 100 bounds match the canvas, so each canvas pixel lands on exactly one
    // image pixel.
    std::unique_ptr<FilmstripKnob> makeKnob (Kit kit, double value, int width = 100, int height = 100)
    {
        auto knob = std::make_unique<FilmstripKnob> (std::move (kit));
        knob->setRange (0.0, 1.0);
        knob->setValue (value, juce::dontSendNotification);
        knob->setBounds (0, 0, width, height);
        return knob;
    }

    // The image starts transparent, so any pixel the knob leaves untouched keeps alpha 0, which
    // the incomplete-kit and wide-component cases check.
    static juce::Image render (FilmstripKnob& knob)
    {
        juce::Image image (juce::Image::ARGB, knob.getWidth(), knob.getHeight(), true);
        juce::Graphics g (image);
        knob.paint (g);
        return image;
    }

    // The pixel at a radius and angle (degrees clockwise from 12 o'clock) from the centre.
    static juce::Colour at (const juce::Image& image, float radius, float degrees)
    {
        const auto centre = image.getBounds().toFloat().getCentre();
        // getPointOnCircumference takes radians measured clockwise from 12 o'clock, which is why
        // degrees are converted and no offset is added.
        const auto p = centre.getPointOnCircumference (radius, degrees * juce::MathConstants<float>::pi / 180.0f);
        return image.getPixelAt ((int) p.x, (int) p.y);
    }

    // These thresholds split pure green (0, 255, 0) from dark blue (0, 0, 80), with room left for
    // antialiasing.
    static bool isLitCollar (juce::Colour c) { return c.getGreen() > 200 && c.getBlue() < 40; }
    static bool isDarkCollar (juce::Colour c) { return c.getGreen() < 40 && c.getBlue() > 60; }
};
} // namespace

TEST_F (FilmstripKnobTest, FrameFollowsTheValue)
{
    // The expected frames match value × 4 rounded to the nearest whole number. For example, 0.3
    // gives 1.2 → 1, 0.375 gives 1.5 → 2, and 0.99 gives 3.96 → 4.
    const std::pair<double, int> cases[] { { 0.0, 0 }, { 0.0005, 0 }, { 0.3, 1 },  { 0.375, 2 },
                                           { 0.5, 2 }, { 0.8, 3 },    { 0.99, 4 }, { 1.0, 4 } };

    for (const auto& [value, frame] : cases)
    {
        auto knob = makeKnob (colours.kit(), value);
        // At the default opacity the white lit frame covers the dark one, so opacity 0 is set to
        // expose the dark frame's red.
        knob->setLitOpacity (0.0f);
        const auto image = render (*knob);
        EXPECT_EQ (image.getPixelAt (50, 50).getRed(), ColourKit::darkColour (frame).getRed()) << value;
    }
}

TEST_F (FilmstripKnobTest, CollarLightsUpToTheValue)
{
    // Segment centres every 30 degrees from -150; a wedge opens a whole step before the
    // first centre and ends half a step after the last lit one.
    struct Case
    {
        double value;
        float degrees;
        bool lit;
    };

    // Values up to 0.001 light nothing. At 0.0011 the first wedge runs from -180 to -135, so -175
    // and -140 are lit but -130 is not. At 0.5 the lit run ends at 15 degrees, half a step past
    // the 0-degree centre. At 1.0 it ends at 165 degrees.
    const Case cases[] {
        { 0.0, -150.0f, false },   { 0.0, -175.0f, false },    { 0.001, -150.0f, false }, { 0.0011, -175.0f, true },
        { 0.0011, -140.0f, true }, { 0.0011, -130.0f, false }, { 0.5, -100.0f, true },    { 0.5, 10.0f, true },
        { 0.5, 20.0f, false },     { 0.5, 150.0f, false },     { 1.0, -175.0f, true },    { 1.0, 0.0f, true },
        { 1.0, 160.0f, true },     { 1.0, 172.0f, false },
    };

    for (const auto& c : cases)
    {
        auto knob = makeKnob (colours.kit(), c.value);
        // Radius 45 lies on the collar, outside the frame, which reaches only 25 from the centre.
        const auto pixel = at (render (*knob), 45.0f, c.degrees);
        EXPECT_TRUE (c.lit ? isLitCollar (pixel) : isDarkCollar (pixel))
            << "value " << c.value << " at " << c.degrees << " deg: " << pixel.toDisplayString (true);
    }
}

TEST_F (FilmstripKnobTest, LitFrameBlendsAtItsOpacity)
{
    // The knob is made at full lit opacity by default, so the centre shows pure white.
    auto knob = makeKnob (colours.kit(), 0.0);
    EXPECT_EQ (render (*knob).getPixelAt (50, 50), juce::Colours::white);

    knob->setLitOpacity (0.5f);
    const auto half = render (*knob).getPixelAt (50, 50);
    // At half opacity, white over dark red puts green near 255 / 2 and red halfway between 20 and
    // 255.
    EXPECT_NEAR (half.getGreen(), 128, 3);
    EXPECT_NEAR (half.getRed(), (20 + 255) / 2, 3);

    knob->setLitOpacity (0.0f);
    EXPECT_EQ (render (*knob).getPixelAt (50, 50), ColourKit::darkColour (0));

    // Changes within 0.002 are ignored: the lit frame stays off.
    knob->setLitOpacity (0.0015f);
    EXPECT_EQ (render (*knob).getPixelAt (50, 50), ColourKit::darkColour (0));
}

TEST_F (FilmstripKnobTest, IncompleteKitsDrawNothing)
{
    // Each lambda breaks one part of the kit: a single frame, a single segment, a zero frame or
    // canvas size, an empty or null blob, a short frame list, or a missing collar. Each breakage
    // must leave the whole knob undrawn.
    const std::function<void (Kit&)> breakages[] {
        [] (Kit& k)
        {
            k.frames = 1;
            k.darkFrames.resize (1);
            k.litFrames.resize (1);
        },
        [] (Kit& k) { k.segments = 1; },
        [] (Kit& k) { k.frame_px = 0; },
        [] (Kit& k) { k.canvas_px = 0; },
        [] (Kit& k) { k.litFrames[3] = {}; },
        [] (Kit& k) { k.darkFrames[0].size = 0; },
        [] (Kit& k) { k.darkFrames.pop_back(); },
        [] (Kit& k) { k.collarOn = {}; },
        [] (Kit& k) { k.collarOff.data = nullptr; },
    };

    for (size_t i = 0; i < std::size (breakages); ++i)
    {
        auto kit = colours.kit();
        breakages[i](kit);
        auto knob = makeKnob (std::move (kit), 0.5);
        const auto image = render (*knob);
        // The centre lies on the frame, while (50, 10) lies only on the collar at radius 40, so
        // both layers are checked.
        EXPECT_EQ (image.getPixelAt (50, 50).getAlpha(), 0) << "breakage " << i;
        EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0) << "breakage " << i;
    }
}

TEST_F (FilmstripKnobTest, UndecodableImageLeavesOtherLayers)
{
    // The bytes cannot decode as an image; sizeof includes the terminating zero.
    static const char garbage[] = "not an image";
    auto kit = colours.kit();

    for (auto& blob : kit.darkFrames)
        blob = { garbage, sizeof (garbage) };

    auto knob = makeKnob (std::move (kit), 0.0);
    knob->setLitOpacity (0.0f);
    // No frame over the collar: the collar shows through in the middle too.
    const auto image = render (*knob);
    EXPECT_TRUE (isDarkCollar (image.getPixelAt (50, 50)));
    EXPECT_TRUE (isDarkCollar (image.getPixelAt (50, 8)));
}

TEST_F (FilmstripKnobTest, WideComponentDrawsInTheCentredSquare)
{
    // In a 200 x 100 component the knob uses the centred 100 px square, from x 50 to 150.
    auto knob = makeKnob (colours.kit(), 0.0, 200, 100);
    knob->setLitOpacity (0.0f);
    const auto image = render (*knob);

    // x 20 and x 180 fall outside the square, x 60 is on the collar, and (100, 50) is the frame's
    // centre.
    EXPECT_EQ (image.getPixelAt (20, 50).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (180, 50).getAlpha(), 0);
    EXPECT_TRUE (isDarkCollar (image.getPixelAt (60, 50)));
    EXPECT_EQ (image.getPixelAt (100, 50), ColourKit::darkColour (0));
    EXPECT_TRUE (isDarkCollar (image.getPixelAt (100, 20)));
}

TEST_F (FilmstripKnobTest, ClicksCountOnlyInsideTheCircle)
{
    auto knob = makeKnob (colours.kit(), 0.0, 200, 100);
    const struct
    {
        int x, y;
        bool hit;
    } cases[] {
        { 100, 50, true }, { 100, 1, true },   { 51, 50, true }, { 149, 50, true },
        { 40, 50, false }, { 160, 50, false }, { 52, 3, false }, { 148, 97, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (knob->hitTest (c.x, c.y), c.hit) << c.x << ", " << c.y;

    // With the component's own clicks turned off, even the centre is not a hit.
    knob->setInterceptsMouseClicks (false, true);
    EXPECT_FALSE (knob->hitTest (100, 50));
}

TEST_F (FilmstripKnobTest, HighScaleIsCappedAtTheCanvas)
{
    // At twice the scale a 100-unit knob would want 200 pixels; the kit's canvas is 100,
    // so the images are made at 100 and 50 and drawn enlarged, still in the right place.
    auto knob = makeKnob (colours.kit(), 0.0);
    knob->setLitOpacity (0.0f);
    juce::Image image (juce::Image::ARGB, 200, 200, true);

    {
        juce::Graphics g (image);
        // The scale transform maps 100 units to 200 pixels, so the centre is at (100, 100) and
        // (100, 20) is radius 40 units on the collar.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        knob->paint (g);
    }

    EXPECT_EQ (image.getPixelAt (100, 100), ColourKit::darkColour (0));
    EXPECT_TRUE (isDarkCollar (image.getPixelAt (100, 20)));
}

TEST_F (FilmstripKnobTest, FrameBetweenPixelsLooksAsIfDrawnInPlace)
{
    // An 87 px knob puts the half-canvas frame 43.5 px across at 21.75: its edge pixels
    // are partly covered. The copy painted must match the frame resampled right there.
    auto knob = makeKnob (colours.kit(), 0.0, 87, 87);
    knob->setLitOpacity (0.0f);
    const auto painted = render (*knob);

    juce::Image expected (juce::Image::ARGB, 87, 87, true);
    {
        juce::Graphics g (expected);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The expected image draws the collar at full size, then resamples the frame to 44 px
        // (43.5 rounded up) and stretches that into the fractional rectangle.
        g.drawImageAt (knob->getCollarImages (87).first, 0, 0);
        const auto frame = juce::ImageFileFormat::loadFrom (colours.dark[0].getData(), colours.dark[0].getSize());
        g.drawImage (ksv::knobs::downscaleImage (frame, 44, 44), { 21.75f, 21.75f, 43.5f, 43.5f },
                     juce::RectanglePlacement::stretchToFit);
    }

    const auto placed = knob->getFrameImage (0, 87);
    // The placed copy starts at floor(21.75) = 21 and covers pixels 21 to 65, which is 45 px wide.
    EXPECT_EQ (placed.origin, juce::Point<int> (21, 21));
    EXPECT_EQ (placed.image.getWidth(), 45);

    for (int y = 0; y < 87; ++y)
        for (int x = 0; x < 87; ++x)
        {
            const auto a = painted.getPixelAt (x, y), b = expected.getPixelAt (x, y);
            // The summed difference over all four channels may be at most 3. ASSERT stops at the
            // first pixel that fails, so the output does not flood with errors.
            ASSERT_LE (std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) +
                           std::abs (a.getBlue() - b.getBlue()) + std::abs (a.getAlpha() - b.getAlpha()),
                       3)
                << x << ", " << y;
        }
    EXPECT_NE (painted.getPixelAt (21, 43), painted.getPixelAt (22, 43)); // the partly covered edge
}

TEST_F (FilmstripKnobTest, FrameCacheDropsTheLeastRecentlyUsed)
{
    auto knob = makeKnob (colours.kit(), 0.0);
    // juce::Image equality compares shared pixel data, so an equal result means the cached image
    // was returned rather than rebuilt.
    const auto first = knob->getFrameImage (0, 10).image;
    const auto second = knob->getFrameImage (1, 10).image;
    EXPECT_EQ (knob->getFrameImage (0, 10).image, first);

    // 46 more fill the cache to 48; touching the first makes the second the oldest.
    for (int px = 11; px < 11 + 46; ++px)
        knob->getFrameImage (2, px);

    EXPECT_EQ (knob->getFrameImage (0, 10).image, first);
    knob->getFrameImage (3, 40);

    EXPECT_EQ (knob->getFrameImage (0, 10).image, first);
    EXPECT_NE (knob->getFrameImage (1, 10).image, second);

    // Frame indices outside 0 to frames − 1 give an invalid image.
    EXPECT_FALSE (knob->getFrameImage (ColourKit::frames, 10).image.isValid());
    EXPECT_FALSE (knob->getFrameImage (-1, 10).image.isValid());
}

TEST_F (FilmstripKnobTest, CollarCacheHoldsFiveSizes)
{
    auto knob = makeKnob (colours.kit(), 0.0);
    // The pair holds the off and on collar images, each square at the requested size.
    const auto first = knob->getCollarImages (10);
    EXPECT_EQ (first.first.getWidth(), 10);
    EXPECT_EQ (first.second.getHeight(), 10);

    for (int px = 11; px <= 14; ++px)
        knob->getCollarImages (px);

    // Here a hit does not refresh the entry: after 10 to 14 fill the five slots and 10 is read
    // again, adding 15 still drops 10.
    EXPECT_EQ (knob->getCollarImages (10).first, first.first);

    knob->getCollarImages (15);
    EXPECT_NE (knob->getCollarImages (10).first, first.first);
}

TEST (DownscaleImage, ReachesTheTargetSize)
{
    juce::Image big (juce::Image::ARGB, 400, 300, true);
    big.clear (big.getBounds(), juce::Colours::orange);

    // Going from 400 x 300 to 37 x 29 reaches the exact size, and a flat colour stays exact at the
    // centre.
    const auto small = ksv::knobs::downscaleImage (big, 37, 29);
    EXPECT_EQ (small.getWidth(), 37);
    EXPECT_EQ (small.getHeight(), 29);
    EXPECT_EQ (small.getPixelAt (18, 14), juce::Colours::orange);

    // The same size returns the very same image, a larger size is still produced at that size, and
    // an invalid input stays invalid.
    EXPECT_EQ (ksv::knobs::downscaleImage (big, 400, 300), big);
    EXPECT_EQ (ksv::knobs::downscaleImage (big, 800, 600).getWidth(), 800);
    EXPECT_FALSE (ksv::knobs::downscaleImage (juce::Image(), 10, 10).isValid());
}

TEST (FilmstripKnobSetup, RotaryAnglesComeFromTheKit)
{
    Kit kit;
    kit.start_deg = -135.0f;
    kit.end_deg = 120.0f;
    FilmstripKnob knob (std::move (kit));

    const auto params = knob.getRotaryParameters();
    // -135 degrees is -0.75π and 120 degrees is 2.0943951 rad. Both come back with 2π added, which
    // makes the negative start non-negative while keeping end above start.
    EXPECT_NEAR (params.startAngleRadians, juce::MathConstants<float>::twoPi - 0.75f * juce::MathConstants<float>::pi,
                 1e-5);
    EXPECT_NEAR (params.endAngleRadians, juce::MathConstants<float>::twoPi + 2.0943951f, 1e-5);
    EXPECT_TRUE (params.stopAtEnd);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    // The drag sensitivity is 220 pixels of mouse travel.
    EXPECT_EQ (knob.getMouseDragSensitivity(), 220);
}
