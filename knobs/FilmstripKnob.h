#pragma once

#include "knobs/Kit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <list>
#include <map>
#include <utility>

namespace ksv::knobs
{
// Resizes in halving steps first, so large artwork keeps its detail when shrunk.
juce::Image downscaleImage (juce::Image image, int width, int height);

// A rotary slider drawn entirely from a knob kit: a segmented collar lit up to the
// value, and the knob image of the nearest position with its lit twin over it.
// Decoded images are cached per pixel size, so steady painting decodes nothing.
class FilmstripKnob : public juce::Slider
{
public:
    explicit FilmstripKnob (Kit kitToUse);
    ~FilmstripKnob() override;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;

    void setLitOpacity (float opacity);

    // A knob frame as painted, the dark image with the lit one over it at the lit opacity,
    // already resampled into its place on a canvas px pixels across: the pixels it covers,
    // and where they start on that canvas. Painting copies it as it is.
    struct PlacedFrame
    {
        juce::Image image;
        juce::Point<int> origin;
    };

    std::pair<juce::Image, juce::Image> getCollarImages (int px);
    PlacedFrame getFrameImage (int index, int px);

    static constexpr size_t maxCollarSizes = 5;
    static constexpr size_t maxFrameImages = 48;

private:
    bool isDrawable() const;
    // The collar px pixels across with segments 0 ... lastSegment lit (none for -1);
    // pixelsPerUnit is the canvas's pixels per component unit.
    juce::Image getLitCollar (int px, int lastSegment, float pixelsPerUnit);

    Kit kit;
    float litOpacity = 1.0f;
    std::map<int, std::pair<juce::Image, juce::Image>> collarCache;

    struct LitCollar
    {
        juce::Image image;
        int px = 0, lastSegment = -1;
    };
    LitCollar litCollar; // the last one painted: a knob at rest paints it again and again

    PlacedFrame placeFrame (int index, int px) const;

    using FrameEntry = std::pair<juce::uint64, PlacedFrame>;
    std::list<FrameEntry> frameList;
    std::map<juce::uint64, std::list<FrameEntry>::iterator> frameIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmstripKnob)
};
} // namespace ksv::knobs
