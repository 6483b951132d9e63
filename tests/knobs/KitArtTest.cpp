#include "editor/PyrelKnob.h"
#include "knobs/Kit.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

using edtest::luminance;

// The kit that the build renders and places beside this program, read the way the
// editor reads it.

namespace
{
juce::Image decode (const ksv::knobs::Kit::Blob& blob)
{
    return juce::ImageFileFormat::loadFrom (blob.data, (size_t) blob.size);
}

// The editor's knob slot, 111 x 130, with its value at a proportion of the range.
constexpr int slotW = 111, slotH = 130;

void drawKnob (juce::Graphics& g, double proportion)
{
    PyrelKnob knob ("THRESHOLD", juce::Colour (0xffffb060), false);
    knob.setBounds (0, 0, slotW, slotH);
    knob.slider.setRange (-60.0, 0.0);
    knob.slider.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
    knob.slider.setValue (-60.0 + 60.0 * proportion);
    knob.refreshReadout();
    knob.paintEntireComponent (g, false);
}
} // namespace

TEST (DefaultKit, IsFoundBesideTheProgramAndMatchesItsManifest)
{
    const auto kit = ksv::knobs::defaultKit();

    ASSERT_GE (kit.frames, 2);
    ASSERT_GE (kit.segments, 2);
    EXPECT_GE (kit.canvas_px, kit.frame_px);
    EXPECT_GT (kit.frame_px, 0);
    EXPECT_LT (kit.start_deg, kit.end_deg);

    for (int i = 0; i < kit.frames; ++i)
        for (const auto* frames : { &kit.darkFrames, &kit.litFrames })
        {
            const auto image = decode ((*frames)[(size_t) i]);
            ASSERT_TRUE (image.isValid()) << "frame " << i;
            EXPECT_EQ (image.getWidth(), kit.frame_px) << "frame " << i;
            EXPECT_EQ (image.getHeight(), kit.frame_px) << "frame " << i;
        }

    for (const auto* collar : { &kit.collarOff, &kit.collarOn })
    {
        const auto image = decode (*collar);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), kit.canvas_px);
        EXPECT_EQ (image.getHeight(), kit.canvas_px);
    }
}

TEST (DefaultKit, EveryKitSharesTheBytesReadOnce)
{
    const auto first = ksv::knobs::defaultKit();
    const auto second = ksv::knobs::defaultKit();

    ASSERT_FALSE (first.darkFrames.empty());
    EXPECT_EQ (first.darkFrames.back().data, second.darkFrames.back().data);
    EXPECT_EQ (first.collarOn.data, second.collarOn.data);
}

// Renders the editor's knob along its range, at 1x and 2x, and keeps the picture in the
// build folder for a look by eye.
TEST (DefaultKit, KnobWidgetDrawsTheKit)
{
    const double values[] { 0.0, 0.2, 0.5, 0.77, 1.0 };
    constexpr int count = (int) std::size (values);

    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Image sheet (juce::Image::ARGB, juce::roundToInt (count * slotW * scale),
                           juce::roundToInt (slotH * scale), true);
        juce::Graphics g (sheet);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colour (0xff161514));

        for (int i = 0; i < count; ++i)
        {
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (i * slotW, 0);
            drawKnob (g, values[i]);
        }

        // The collar's lamps at 12 o'clock: dark below the middle, lit from the middle on.
        const auto lampAt = [&] (int knobIndex)
        {
            const auto centre = juce::Point<float> ((float) (knobIndex * slotW) + 55.5f, 5.0f + 55.5f) * scale;
            const auto radius = 55.5f * (110.5f / 128.0f) * scale;
            return sheet.getPixelAt ((int) centre.x, (int) (centre.y - radius));
        };

        EXPECT_LT (lampAt (0).getRed(), 90) << scale;
        EXPECT_LT (lampAt (1).getRed(), 90) << scale;
        EXPECT_GT (lampAt (2).getRed(), 180) << scale;
        EXPECT_GT (lampAt (4).getRed(), 180) << scale;
        EXPECT_GT (lampAt (4).getGreen(), 100) << scale;

        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getSiblingFile ("knob_widget_" + juce::String ((int) scale) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (sheet, out);
    }
}

// The knob lights its collar by cutting the all-on image at the start of the range and
// half a step past the last lit segment. Whatever glows there would end in a hard line.
TEST (DefaultKit, CollarGlowFadesOutBeforeEveryCut)
{
    const auto kit = ksv::knobs::defaultKit();
    const auto on = decode (kit.collarOn);
    ASSERT_TRUE (on.isValid());
    const auto centre = juce::Point<float> ((float) kit.canvas_px, (float) kit.canvas_px) * 0.5f;
    const auto step = (kit.end_deg - kit.start_deg) / (float) (kit.segments - 1);

    const auto alphaAt = [&] (float degrees, float radius)
    {
        const auto p = centre.getPointOnCircumference (radius, juce::degreesToRadians (degrees));
        return (int) on.getPixelAt ((int) p.x, (int) p.y).getAlpha();
    };

    std::vector<float> cuts { kit.start_deg - step };
    for (int n = 0; n < kit.segments; ++n)
        cuts.push_back (kit.start_deg + ((float) n + 0.5f) * step);

    for (const auto cut : cuts)
    {
        int most = 0;
        for (float r = 0.0f; r < centre.x; r += 0.5f)
            most = std::max (most, alphaAt (cut, r));
        EXPECT_LE (most, 10) << "cut at " << cut << " degrees";
    }

    // The lamps do glow: just outside the ring, on a lamp's own angle.
    int glow = 255;
    for (int n = 0; n < kit.segments; ++n)
        glow = std::min (glow, alphaAt (kit.start_deg + (float) n * step, 0.5f * (float) kit.canvas_px - 9.0f));
    EXPECT_GT (glow, 40);
}

// At the editor's size the pointer must show the knob's position at a glance: measured
// on the knob at the middle of its range, where it points straight up.
TEST (DefaultKit, PointerIsLongAndWideEnoughToReadAtTheEditorsSize)
{
    juce::Image image (juce::Image::ARGB, slotW, slotH, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff161514));
        drawKnob (g, 0.5);
    }

    // Above the knob's centre, between the collar's lamps (from 46 px up) and the readout
    // (up to 8 px up): the rows where the pointer stands out, and its width along them, in
    // pixels at least half as bright as its middle (the median row's).
    constexpr int cx = 55, cy = 60;
    std::vector<int> widths;

    for (int y = cy - 40; y < cy - 10; ++y)
    {
        float row[13], peak = 0.0f, floor = 1.0f;
        for (int i = 0; i < 13; ++i)
        {
            row[i] = luminance (image.getPixelAt (cx - 6 + i, y));
            peak = std::max (peak, row[i]);
            floor = std::min (floor, row[i]);
        }
        if (peak < 0.5f)
            continue;
        widths.push_back ((int) std::count_if (std::begin (row), std::end (row),
                                               [&] (float l) { return l >= 0.5f * (peak + floor); }));
    }

    EXPECT_GE (widths.size(), 14u);
    ASSERT_FALSE (widths.empty());
    std::sort (widths.begin(), widths.end());
    EXPECT_GE (widths[widths.size() / 2], 3);
}
