/*
 * Builds the tour's steps in the order they are shown, each with a title, its text and a target
 * that reads the controls' bounds only when it is called. The helpers keep references or pointers
 * to the controls rather than their bounds, so a control that moves or resizes is framed where it
 * is now. The welcome step's target is left empty, so it opens with no highlight.
 */
#include "editor/TourSteps.h"

namespace
{
using Area = std::function<juce::Rectangle<int>()>;

// The smallest area holding both components (one without bounds is ignored), each edge
// moved outwards by grow.
Area both (const juce::Component& a, const juce::Component& b, int grow)
{
    // The components are captured by reference, so each call reads their current bounds.
    return [&a, &b, grow]
    {
        const auto area = a.getBounds().getUnion (b.getBounds());
        // Growing is skipped when nothing has bounds, so the area stays empty and the step shows
        // no highlight. For example, (10,10,40,20) and (60,10,30,20) unite to (10,10,80,20), and a
        // grow of 4 makes (6,6,88,28).
        return area.isEmpty() ? area : area.expanded (grow);
    };
}

Area of (const juce::Component& c)
{
    // getBounds is relative to the component's parent, so it matches the overlay's coordinates
    // only for a direct child of the editor.
    return [&c] { return c.getBounds(); };
}

Area allOf (std::vector<const juce::Component*> components)
{
    // The list of pointers is moved into the closure and lives with the step; the knobs themselves
    // are still only pointed to.
    return [components = std::move (components)]
    {
        // Starts empty; a union with an empty rectangle gives the other one, so the first knob's
        // bounds begin the area, and with no knobs the step has no highlight.
        juce::Rectangle<int> area;
        for (const auto* c : components)
            area = area.getUnion (c->getBounds());
        return area;
    };
}
} // namespace

std::vector<TourOverlay::Step> makeTourSteps (const TourTargets& t)
{
    return {
        { "Welcome to KSV Vantory",
          "See exactly what a compressor will do to your track before you commit to it. This short tour shows you "
          "around. Your audio always passes through untouched.",
          {} },
        { "Capture your track",
          "Press CAPTURE, then play your song from your DAW. KSV Vantory records up to 60 seconds and shows the time "
          "here. Press it again to cancel.",
          both (t.captureButton, t.statusLabel, 4) },
        { "Read the picture",
          "The top lane is the gain reduction. Below it is your input waveform with the compressed output laid over "
          "it, and the dashed line is the threshold.",
          of (t.display) },
        { "Inspect any moment",
          "Hover over the display to read what the compressor is doing at that instant. Click to pin a point, scroll "
          "to zoom and drag to pan. FIT zooms back out and CLEAR PINS removes the pins.",
          both (t.fitButton, t.clearPinsButton, 0) },
        { "Get a starting point",
          "After a capture, choose what the track is and what you want from it, then press SUGGEST. The knobs move to "
          "settings that suit what KSV Vantory heard.",
          both (t.trackTypeBox, t.suggestButton, 4) },
        { "Shape it by hand",
          "Turn any knob and the display redraws instantly. Hold Shift for fine moves, and double click a knob to "
          "reset it.",
          allOf (t.knobs) },
        { "Choose how it listens",
          "PEAK reacts to every transient. RMS follows the average level, which is smoother. AUTO lets SUGGEST pick "
          "the detector for you.",
          both (t.autoButton, t.rmsButton, 4) },
        { "Compare and keep",
          "A/B in the top bar flips between two settings, and COPY in the header clones one into the other. Save your "
          "own presets from the preset menu, or start from a factory one.",
          of (t.brandBar) },
        { "You're ready",
          "Capture a section, dial it in, and take the settings to your compressor. Press HOW TO any time to see this "
          "tour again.",
          of (t.howToButton) },
    };
}
