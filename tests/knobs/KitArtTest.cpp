#include "editor/PyrelKnob.h"
#include "knobs/Kit.h"

#include <gtest/gtest.h>

// The kit that the build renders and places beside this program, read the way the
// editor reads it.

namespace
{
juce::Image decode (const ksv::knobs::Kit::Blob& blob)
{
    return juce::ImageFileFormat::loadFrom (blob.data, (size_t) blob.size);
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

// Renders the editor's knob at its start, middle and end, at 1x and 2x, and keeps the
// picture in the build folder for a look by eye.
TEST (DefaultKit, KnobWidgetDrawsTheKit)
{
    const int w = 111, h = 130;
    const double values[] { 0.0, 0.5, 1.0 };

    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Image sheet (juce::Image::ARGB, juce::roundToInt (3 * w * scale), juce::roundToInt (h * scale), true);
        juce::Graphics g (sheet);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.fillAll (juce::Colour (0xff161514));

        for (int i = 0; i < 3; ++i)
        {
            PyrelKnob knob ("THRESHOLD", juce::Colour (0xffffb060), false);
            knob.setBounds (0, 0, w, h);
            knob.slider.setRange (-60.0, 0.0);
            knob.slider.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " dB"; };
            knob.slider.setValue (-60.0 + 60.0 * values[i]);
            knob.refreshReadout();

            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (i * w, 0);
            knob.paintEntireComponent (g, false);
        }

        // The collar's lamps at 12 o'clock: dark at the start, lit from the middle on.
        const auto lampAt = [&] (int knobIndex)
        {
            const auto centre = juce::Point<float> ((float) (knobIndex * w) + 55.5f, 5.0f + 55.5f) * scale;
            const auto radius = 55.5f * (110.5f / 128.0f) * scale;
            return sheet.getPixelAt ((int) centre.x, (int) (centre.y - radius));
        };

        EXPECT_LT (lampAt (0).getRed(), 90) << scale;
        EXPECT_GT (lampAt (1).getRed(), 180) << scale;
        EXPECT_GT (lampAt (2).getRed(), 180) << scale;
        EXPECT_GT (lampAt (2).getGreen(), 100) << scale;

        const auto file = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                              .getSiblingFile ("knob_widget_" + juce::String ((int) scale) + "x.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (sheet, out);
    }
}
