// The capture display: layout, the empty state, the strip's scale, the threshold lines,
// the time ticks, text over the traces, the readout box, pins, zoom and pan, the number
// formats and its result copy. Painted off-screen; pixels are checked where a position is
// the point.

#include "editor/CaptureDisplay.h"
#include "editor/LookAndFeel.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using edtest::maxRedIn;
using edtest::near;
using edtest::pixel;

namespace
{
constexpr double rate = 48000.0;

// A ready result with flat (zero) traces: only the frame, grid and lines show.
SimulationResult flatResult (int columns, int numSamples, int viewStart = 0, int viewLength = 0, float peak = 0.0f)
{
    SimulationResult r;
    r.resize (columns);
    r.ready = true;
    r.numSamples = numSamples;
    r.viewStart = viewStart;
    r.viewLength = viewLength > 0 ? viewLength : numSamples;
    r.sampleRate = rate;
    r.peakReductionDb = peak;
    return r;
}

juce::Image paintOf (CaptureDisplay& display)
{
    auto image = edtest::filledImage (display.getWidth(), display.getHeight(), Palette::window);
    juce::Graphics g (image);
    display.paint (g);
    return image;
}

// The bounds of the pixels that differ between two images inside a region; empty when none do.
juce::Rectangle<int> changedIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region)
{
    juce::Rectangle<int> changed;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (! near (pixel (a, x, y), pixel (b, x, y), 0))
                changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : changed.getUnion ({ x, y, 1, 1 });
    return changed;
}

// Brightest red of the one or two rows that a thin horizontal line at y covers.
int lineRed (const juce::Image& image, int x, float y)
{
    return std::max (pixel (image, x, (int) std::floor (y - 0.3f)).getRed(),
                     pixel (image, x, (int) std::floor (y + 0.3f)).getRed());
}

// The luminances of an area's pixels, darkest first.
std::vector<float> levelsIn (const juce::Image& image, juce::Rectangle<int> area)
{
    std::vector<float> levels;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            levels.push_back (edtest::luminance (pixel (image, x, y)));
    std::sort (levels.begin(), levels.end());
    return levels;
}

// How far a text stands out in an area: its brightest pixel over the level that three quarters
// of the area exceed (the ground between and around the glyphs).
float textContrast (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto levels = levelsIn (image, area);
    return levels.back() - levels[levels.size() / 4];
}

// The largest change of luminance between two images in an area.
float largestChange (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    float largest = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            largest = std::max (largest,
                                std::abs (edtest::luminance (pixel (a, x, y)) - edtest::luminance (pixel (b, x, y))));
    return largest;
}

// The bounds of the glyphs in a search area: the pixels more than halfway from the ground to the brightest.
juce::Rectangle<int> inkIn (const juce::Image& image, juce::Rectangle<int> area)
{
    const auto levels = levelsIn (image, area);
    const float ground = levels[levels.size() / 4], threshold = 0.5f * (ground + levels.back());
    juce::Rectangle<int> ink;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (edtest::luminance (pixel (image, x, y)) > threshold)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({ x, y, 1, 1 });
    return ink;
}

struct Display : testing::Test
{
    CaptureDisplay display;
    std::vector<std::pair<int, int>> views;

    Display()
    {
        display.setSize (952, 198);
        display.onViewChanged = [this] (int start, int length) { views.emplace_back (start, length); };
    }

    juce::MouseEvent at (float x, float downX)
    {
        return edtest::mouseEvent (display, { x, 100.0f }, { downX, 100.0f });
    }
    juce::MouseEvent at (float x, float downX, bool wasDragged)
    {
        return edtest::mouseEvent (display, { x, 100.0f }, { downX, 100.0f }, juce::ModifierKeys::leftButtonModifier,
                                   wasDragged);
    }

    void click (int x)
    {
        display.mouseDown (at ((float) x, (float) x));
        display.mouseUp (at ((float) x, (float) x));
    }

    // The framework reports a press as dragged once it has moved a few pixels.
    void drag (int from, int to, bool wasDragged = true)
    {
        display.mouseDown (at ((float) from, (float) from, false));
        display.mouseDrag (at ((float) to, (float) from, wasDragged));
        display.mouseUp (at ((float) to, (float) from, wasDragged));
    }

    void wheel (int x, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        display.mouseWheelMove (at ((float) x, (float) x), details);
    }

    void hover (int x) { display.mouseMove (at ((float) x, (float) x)); }
};
} // namespace

//==============================================================================
TEST (CaptureDisplayLayout, StripAboveWaveformOneColumnPerPixel)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> gain, wave;
        int columns;
    };
    const Case cases[] = {
        { 952, 198, { 6, 6, 940, 60 }, { 6, 72, 940, 120 }, 940 }, // the editor's display
        { 300, 100, { 6, 6, 288, 60 }, { 6, 72, 288, 22 }, 288 },
        { 1200, 70, { 6, 6, 1188, 58 }, { 6, 64, 1188, 0 }, 1188 }, // no room for the waveform
        { 100, 50, { 6, 6, 88, 38 }, { 6, 44, 88, 0 }, 88 },
        { 10, 10, { 6, 6, 0, 0 }, { 6, 6, 0, 0 }, 64 }, // never fewer than 64 columns
    };
    for (const auto& c : cases)
    {
        CaptureDisplay display;
        display.setSize (c.w, c.h);
        EXPECT_EQ (display.getGainArea(), c.gain) << c.w << " x " << c.h;
        EXPECT_EQ (display.getWaveArea(), c.wave) << c.w << " x " << c.h;
        EXPECT_EQ (display.getNumColumns(), c.columns) << c.w << " x " << c.h;
    }
}

//==============================================================================
TEST_F (Display, EmptyStateDrawsTitleAndHintInTheirBoxes)
{
    display.setEmptyText ({}, {});
    const auto blank = paintOf (display);
    display.setEmptyText ("NOTHING CAPTURED YET",
                          "Hit CAPTURE, then play your track. KSV Vantory records up to 60 seconds and shows you "
                          "what the compressor would have done to it. A hint as long as this one wraps onto a third "
                          "line, which still fits in the box below the title; a fourth would not.");
    const auto texts = paintOf (display);

    const juce::Rectangle<int> titleBox (166, 51, 620, 24), hintBox (166, 85, 620, 62);
    const auto title = changedIn (blank, texts, { 0, 0, 952, 80 });
    const auto hint = changedIn (blank, texts, { 0, 80, 952, 118 });
    ASSERT_FALSE (title.isEmpty());
    ASSERT_FALSE (hint.isEmpty());
    EXPECT_TRUE (titleBox.contains (title)) << title.toString();
    EXPECT_TRUE (hintBox.contains (hint)) << hint.toString();
    EXPECT_LE (hint.getY(), hintBox.getY() + 4) << "the hint hangs from the top of its box";
    EXPECT_GE (hint.getBottom(), hintBox.getY() + 40) << "three lines";
}

TEST_F (Display, WithoutColumnsTheEmptyStateStaysAndTheMouseDoesNothing)
{
    const auto empty = paintOf (display);
    for (const bool ready : { false, true })
    {
        auto r = flatResult (0, 48000);
        r.ready = ready;
        display.setResult (r);
        views.clear();

        const auto image = paintOf (display);
        EXPECT_TRUE (changedIn (empty, image, image.getBounds()).isEmpty()) << "ready " << ready;
        wheel (400, 1.0f);
        drag (400, 300);
        click (500);
        EXPECT_TRUE (views.empty());
        EXPECT_EQ (display.getNumPins(), 0);
        EXPECT_FALSE (display.isZoomed());
    }
}

//==============================================================================
TEST_F (Display, StripRangeGridAndLabelsFollowThePeakReduction)
{
    constexpr int textRed = 35; // the labels are far brighter than the grid lines
    for (const float peak : { -4.0f, -30.0f, 0.0f })
    {
        display.setResult (flatResult (940, 480000, 0, 0, peak));
        const auto image = paintOf (display);
        const float range = std::max (std::abs (peak) * 1.15f, 12.0f);
        auto y = [&] (int v) { return 6.0f + (float) -v / range * 60.0f; };

        int lines = 0;
        for (int v = -6; (float) v > -range; v -= 6, ++lines)
        {
            EXPECT_GT (lineRed (image, 500, y (v)), lineRed (image, 500, y (v) + 3.0f) + 2) << peak << " line " << v;
            const auto label = juce::Rectangle<float> (11.0f, y (v) - 8.5f, 26.0f, 10.0f).getSmallestIntegerContainer();
            EXPECT_GT (maxRedIn (image, label), textRed) << peak << " label " << v;
        }
        EXPECT_EQ (lines, peak == -30.0f ? 5 : 1) << peak;
        if (peak == -4.0f) // a 12 dB strip: no -12 label at its bottom
        {
            EXPECT_LT (maxRedIn (image, { 11, 58, 26, 7 }), textRed);
        }
    }
}

TEST_F (Display, ThresholdLinesAndTheirLabel)
{
    struct Case
    {
        float dB;
        bool drawn;
        float upperY, lowerY;
        int labelTop; // the label's box top
    };
    // Amplitude a sits at 132 - 58 a in the 120 px waveform at y 72.
    const Case cases[] = {
        { 0.0f, true, 74.0f, 190.0f, 74 },       // 2 px inside both edges; the label sticks below the top
        { -6.0f, true, 102.93f, 161.07f, 92 },   // label 10 px above its line
        { -60.0f, true, 131.94f, 132.06f, 121 }, // almost on the centre line
        { -120.0f, true, 132.0f, 132.0f, 122 },  // at or below -100 dB: the level is 0
        { 6.0f, false, 0.0f, 0.0f, 0 },          // above full scale: no lines, no label
    };
    // Envelopes kept low, so that the lines near the centre stand on the bare screen.
    auto r = flatResult (940, 480000);
    for (auto* trace : { &r.inMin, &r.inMax, &r.outMin, &r.outMax })
        std::fill (trace->begin(), trace->end(), -0.35f);
    display.setResult (r);
    for (const auto& c : cases)
    {
        display.setThreshold (c.dB);
        const auto image = paintOf (display);
        constexpr int dashX = 9; // inside the first dash, which starts at wave x + 1
        const juce::Rectangle<int> labelColumn (880, 74, 56, 118);

        if (! c.drawn)
        {
            EXPECT_LT (lineRed (image, dashX, 74.0f), 40) << c.dB;
            EXPECT_LT (maxRedIn (image, labelColumn.withTrimmedBottom (70)), 40) << c.dB;
            continue;
        }
        for (const float lineY : { c.upperY, c.lowerY })
        {
            EXPECT_GT (lineRed (image, dashX, lineY), 80) << c.dB << " at " << lineY;
            EXPECT_LT (lineRed (image, dashX, lineY - 4.0f), 40) << c.dB << " above " << lineY;
            EXPECT_LT (lineRed (image, 14, lineY), 40) << c.dB << " in the gap after the first dash";
        }
        // The label's text lies inside its box, and nothing of it in the rows above.
        const int top = c.labelTop;
        EXPECT_GT (maxRedIn (image, { 880, top + 2, 56, 7 }), 100) << c.dB;
        EXPECT_LT (maxRedIn (image, { 880, top - 10, 56, 8 }), 90) << c.dB;
    }
}

TEST_F (Display, TextOverTheTracesReadsOnALoudCapture)
{
    // Full-scale envelopes under the whole waveform and a reduction whose spread in every column
    // fills the strip down to its curve, which runs through the middle of the scale's -6; the
    // same view with silent traces shows each text on the bare screen.
    const auto quiet = flatResult (940, 480000, 0, 0, -12.0f);
    auto loud = quiet;
    for (size_t i = 0; i < 940; ++i)
    {
        loud.inMax[i] = loud.outMax[i] = 1.0f;
        loud.inMin[i] = loud.outMin[i] = -1.0f;
        loud.grMin[i] = -5.2f;
    }
    auto scene = [this] (const SimulationResult& r)
    {
        display.setResult (r);
        return paintOf (display);
    };
    display.setThreshold (-6.0f);
    display.setResult (quiet);
    click (300); // a pin whose value stands on its own line
    hover (600); // the readout box, clear of the other texts
    const auto bare = scene (quiet);
    const auto busy = scene (loud);

    // Areas around each text where the bare screen shows nothing else bright. The scale's
    // numbers, dim by design, and the threshold label over the densest peaks read only when
    // nothing of the traces shows between their glyphs.
    struct Text
    {
        const char* name;
        juce::Rectangle<int> search;
        bool hidesTheTraces;
    };
    const Text texts[] = {
        { "strip scale -6", { 10, 23, 28, 10 }, true },
        { "reduction caption", { 700, 9, 240, 13 }, false },
        { "threshold label", { 876, 92, 62, 9 }, true },
        { "INPUT legend", { 12, 77, 44, 11 }, false },
        { "SIMULATED OUTPUT legend", { 58, 77, 140, 11 }, false },
        { "pin value", { 274, 75, 52, 11 }, false },
        { "time range", { 12, 176, 200, 11 }, false },
        { "FULL CAPTURE", { 740, 176, 200, 11 }, false },
        { "readout time", { 621, 94, 160, 16 }, false },
    };
    for (const auto& [name, search, hidesTheTraces] : texts)
    {
        const auto ink = inkIn (bare, search);
        ASSERT_FALSE (ink.isEmpty()) << name;
        const float onScreen = textContrast (bare, ink), onTraces = textContrast (busy, ink);
        EXPECT_GT (onScreen, 0.1f) << name;
        EXPECT_GT (onTraces, 0.6f * onScreen) << name << " in " << ink.toString();
        if (hidesTheTraces)
        {
            const auto around = ink.expanded (2, 1); // the glyphs' edges, which the ink leaves out
            EXPECT_LT (largestChange (bare, busy, around), 0.02f) << name << " in " << around.toString();
        }
    }
}

TEST_F (Display, TimeTicksStepWithTheViewDuration)
{
    struct Case
    {
        int start, length;
        std::vector<double> ticks; // seconds
    };
    const Case cases[] = {
        { 14400, 408000, { 2, 4, 6, 8 } },                                 // 8.5 s from 0.3 s: every 2 s
        { 24000, 384000, { 1, 2, 3, 4, 5, 6, 7, 8 } },                     // exactly 8 s: every second
        { 50400, 43200, { 1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9 } }, // 0.9 s from 1.05 s: every 0.1 s
    };
    for (const auto& c : cases)
    {
        display.setResult (flatResult (940, 2880000, c.start, c.length));
        const auto image = paintOf (display);

        // Row 189 holds only the ticks on the bare screen: find them as runs of brighter pixels,
        // centred by weight (a tick 0.5 px wide may lift two pixels by a few levels each).
        std::vector<double> found;
        double weight = 0.0, moment = 0.0;
        for (int x = 8; x < 945; ++x)
        {
            const int excess = (int) pixel (image, x, 189).getRed() - (int) Palette::screen.getRed();
            if (excess > 0)
            {
                weight += excess;
                moment += excess * (x + 0.5);
            }
            else if (weight > 0.0)
            {
                found.push_back (moment / weight);
                weight = moment = 0.0;
            }
        }
        ASSERT_EQ (found.size(), c.ticks.size()) << c.length;
        const double t0 = c.start / rate, duration = c.length / rate;
        for (size_t k = 0; k < found.size(); ++k)
            EXPECT_NEAR (found[k], 6.0 + 940.0 * (c.ticks[k] - t0) / duration, 0.6) << c.length << " tick " << k;
    }
}

//==============================================================================
TEST (CaptureDisplayReadout, BoxStaysBesideTheMarkerAndInsideTheWaveform)
{
    struct Case
    {
        int width, hoverX, boxX;
    };
    const Case cases[] = {
        { 952, 6, 19 },                     // first column: to the right of the marker
        { 952, 100, 113 },                  // marker at 100: box 13 px to its right
        { 952, 900, 711 },                  // near the right edge: 189 px to the left
        { 952, 945, 756 }, { 300, 150, 8 }, // a narrow display: never before wave x + 2
    };
    for (const auto& c : cases)
    {
        CaptureDisplay display;
        display.setSize (c.width, 198);
        display.setResult (flatResult (display.getNumColumns(), 480000));
        display.mouseMove (edtest::mouseEvent (display, { (float) c.hoverX, 100.0f }, { (float) c.hoverX, 100.0f }));
        const auto image = paintOf (display);

        // by = 72 + 60 - 44; the box is 176 x 88. Probe its inner padding and just outside its edges.
        constexpr int midY = 88 + 44;
        EXPECT_TRUE (near (pixel (image, c.boxX + 3, midY), Palette::raised, 3)) << c.width << " @ " << c.hoverX;
        EXPECT_TRUE (near (pixel (image, c.boxX + 172, midY), Palette::raised, 3)) << c.width << " @ " << c.hoverX;
        EXPECT_FALSE (near (pixel (image, c.boxX - 3, midY), Palette::raised, 6)) << c.width << " @ " << c.hoverX;
        EXPECT_FALSE (near (pixel (image, c.boxX + 179, midY), Palette::raised, 6)) << c.width << " @ " << c.hoverX;
    }
}

TEST (CaptureDisplayReadout, ReadsTheColumnWithSixtyFourBitSampleArithmetic)
{
    CaptureDisplay display;
    display.setSize (952, 198);
    // A minute at 192 kHz in 4096 columns: column x length overflows 32 bits.
    auto r = flatResult (4096, 11520000, 1000, 11510000);
    r.sampleRate = 192000.0;
    r.inMin[4095] = -0.5f;
    r.inMax[4095] = 0.25f;
    r.outMin[4095] = -0.000001f; // not above the floor: -100
    r.outMax[4095] = 0.0f;
    r.grMin[4095] = -6.5f;
    r.grMax[4095] = -1.0f;
    display.setResult (r);

    const auto last = display.readoutAt (4095);
    ASSERT_TRUE (last.valid);
    EXPECT_EQ (last.sample, 1000 + (int) (4095LL * 11510000 / 4096));
    EXPECT_DOUBLE_EQ (last.seconds, last.sample / 192000.0);
    EXPECT_FLOAT_EQ (last.inDb, 20.0f * std::log10 (0.5f));
    EXPECT_EQ (last.outDb, -100.0f);
    EXPECT_EQ (last.outPeak, 0.000001f);
    EXPECT_EQ (last.gainDb, -6.5f);

    EXPECT_FALSE (display.readoutAt (4096).valid);
    EXPECT_FALSE (display.readoutAt (-1).valid);
    EXPECT_EQ (display.columnAt (945), 939 * 4096 / 940);
    EXPECT_EQ (display.columnAt (6), 0);
    EXPECT_EQ (display.columnAt (946), -1);
    EXPECT_EQ (display.columnAt (5), -1);
    display.clear();
    EXPECT_FALSE (display.readoutAt (0).valid);
}

//==============================================================================
TEST_F (Display, ClicksAddPinsAtColumnStartsAndRemoveThemWithinFivePixels)
{
    // 100 samples per column, starting at sample 1000.
    display.setResult (flatResult (940, 200000, 1000, 94000));
    click (106); // column 100
    click (300); // column 294
    click (500); // column 494
    EXPECT_EQ (display.getPins(), (std::vector<int> { 11000, 30400, 50400 }));

    click (111); // 5 px from the first pin's column edge at 106: removes it, the others keep their order
    EXPECT_EQ (display.getPins(), (std::vector<int> { 30400, 50400 }));
    click (306); // 6 px from the pin at 300: a new pin
    EXPECT_EQ (display.getPins(), (std::vector<int> { 30400, 50400, 31000 }));
    click (2); // outside the waveform: nothing
    EXPECT_EQ (display.getNumPins(), 3);

    hover (298);
    EXPECT_TRUE (display.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    hover (400);
    EXPECT_TRUE (display.getMouseCursor() == juce::MouseCursor::CrosshairCursor);

    display.clearPins();
    EXPECT_EQ (display.getNumPins(), 0);
}

TEST_F (Display, PinsOutsideTheViewStayButAreNotDrawn)
{
    auto withoutPins = [] (const SimulationResult& r)
    {
        CaptureDisplay other;
        other.setSize (952, 198);
        other.setResult (r);
        return paintOf (other);
    };
    const auto view = flatResult (940, 200000, 1000, 94000); // 100 samples per column
    display.setResult (view);
    click (106); // a pin at sample 11000, column 100
    EXPECT_GT (pixel (paintOf (display), 106, 40).getRed(), pixel (withoutPins (view), 106, 40).getRed() + 60);

    // A view that ends exactly at the pin, and one that starts after it.
    for (const auto& [start, length] : { std::pair { 1000, 10000 }, std::pair { 11001, 94000 } })
    {
        const auto other = flatResult (940, 200000, start, length);
        display.setResult (other);
        EXPECT_EQ (display.getNumPins(), 1);
        const auto image = paintOf (display);
        EXPECT_TRUE (changedIn (withoutPins (other), image, image.getBounds()).isEmpty()) << start << " + " << length;
    }

    // One sample more and the pin is the last column's.
    const auto longer = flatResult (940, 200000, 1000, 10001);
    display.setResult (longer);
    EXPECT_GT (pixel (paintOf (display), 945, 40).getRed(), pixel (withoutPins (longer), 945, 40).getRed() + 40);
}

//==============================================================================
TEST_F (Display, WheelZoomsAboutTheMouse)
{
    display.setResult (flatResult (940, 1250));
    views.clear();
    constexpr int middle = 6 + 470;

    wheel (middle, 1.0f);  // 1250 -> 1000 around sample 625
    wheel (middle, -1.0f); // 80 % of the capture and out: the whole capture
    wheel (middle, 1.0f);
    wheel (middle, 1.0f); // 1000 -> 800, same middle sample
    ASSERT_EQ (views.size(), 4u);
    EXPECT_EQ (views[0], std::pair (125, 1000));
    EXPECT_EQ (views[1], std::pair (0, 0));
    EXPECT_EQ (views[3], std::pair (225, 800));
    EXPECT_TRUE (display.isZoomed());

    wheel (6, 1.0f); // anchored at the left edge: the start stays
    EXPECT_EQ (views.back(), std::pair (225, 640));

    for (int i = 0; i < 40; ++i)
        wheel (900, 1.0f);
    EXPECT_EQ (views.back().second, 64);

    views.clear();
    wheel (middle, 0.00005f); // below the wheel's dead zone
    EXPECT_TRUE (views.empty());

    // Out again: 64 -> 80 -> 100 -> ... until 80 % of the capture or more resets.
    while (views.empty() || views.back() != std::pair (0, 0))
    {
        ASSERT_LT (views.size(), 40u);
        wheel (middle, -1.0f);
    }
    EXPECT_GE (views[views.size() - 2].second, 1000);
    EXPECT_FALSE (display.isZoomed());
}

TEST_F (Display, WheelOnACaptureShorterThanTheShortestWindowShowsItWhole)
{
    display.setResult (flatResult (940, 50));
    views.clear();
    wheel (476, 1.0f); // 40 samples, raised to the whole capture
    EXPECT_EQ (views, (std::vector<std::pair<int, int>> { { 0, 0 } }));
}

TEST_F (Display, DragPansAZoomedWindowOnly)
{
    display.setResult (flatResult (940, 1250));
    views.clear();
    drag (400, 300); // unzoomed: no pan, and the release after a drag is no click
    EXPECT_TRUE (views.empty());
    EXPECT_EQ (display.getNumPins(), 0);

    wheel (476, 1.0f);
    wheel (476, 1.0f); // (225, 800)
    views.clear();
    drag (476, 376); // left by 100 px: later audio by round(800 / 940 x 100) = 85 samples
    ASSERT_EQ (views.size(), 1u);
    EXPECT_EQ (views[0], std::pair (310, 800));
    EXPECT_EQ (display.getNumPins(), 0);

    drag (476, 378, false); // a pan even when the framework would still call it a click: no pin
    EXPECT_EQ (views.back(), std::pair (393, 800));
    EXPECT_EQ (display.getNumPins(), 0);

    drag (476, 478, false); // 2 px is no pan: a click, which pins
    EXPECT_EQ (views.size(), 2u);
    EXPECT_EQ (display.getNumPins(), 1);

    drag (100, 900); // far right: clamped at the capture's start
    EXPECT_EQ (views.back(), std::pair (0, 800));
    drag (900, -5000); // far left: clamped at the capture's end
    EXPECT_EQ (views.back(), std::pair (450, 800));

    display.mouseDoubleClick (at (500, 500));
    EXPECT_EQ (views.back(), std::pair (0, 0));
    EXPECT_FALSE (display.isZoomed());
}

TEST_F (Display, NewResultsKeepTheWindowOnlyForTheSameCapture)
{
    display.setResult (flatResult (940, 1250));
    wheel (476, 1.0f);
    views.clear();

    display.setResult (flatResult (940, 1250, 125, 1000)); // the engine's answer for the same capture
    EXPECT_TRUE (views.empty());
    EXPECT_TRUE (display.isZoomed());

    display.setResult (flatResult (940, 2000)); // another capture
    EXPECT_EQ (views, (std::vector<std::pair<int, int>> { { 0, 0 } }));
    EXPECT_FALSE (display.isZoomed());

    wheel (476, 1.0f);
    click (300);
    views.clear();
    display.clear(); // a new capture is armed
    EXPECT_EQ (views, (std::vector<std::pair<int, int>> { { 0, 0 } }));
    EXPECT_EQ (display.getNumPins(), 0);
    EXPECT_FALSE (display.isZoomed());

    display.setResult (flatResult (940, 2000));
    wheel (476, 1.0f);
    views.clear();
    display.resetZoom();
    EXPECT_EQ (views, (std::vector<std::pair<int, int>> { { 0, 0 } }));
}

//==============================================================================
TEST (CaptureDisplayFormats, DecibelsTimesAndZoom)
{
    const std::pair<float, const char*> decibels[] = {
        { -100.0f, "-inf" },  { -99.5f, "-inf" }, { -99.4f, "-99.4 dB" }, { -7.44f, "-7.4 dB" },
        { -0.04f, "0.0 dB" }, { 0.0f, "0.0 dB" }, { 12.0f, "12.0 dB" },
    };
    for (const auto& [v, text] : decibels)
        EXPECT_EQ (CaptureDisplay::formatDb (v), text) << v;

    const std::pair<double, const char*> times[] = {
        { 0.0, "0:00.000" },    { 5.5, "0:05.500" },     { 75.25, "1:15.250" },
        { 600.0, "10:00.000" }, { 59.9996, "1:00.000" }, // rounds into the next minute instead of reading 0:60.000
    };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ (CaptureDisplay::formatTime (seconds), text) << seconds;

    struct Zoom
    {
        int numSamples, viewLength;
        const char* text;
    };
    const Zoom zooms[] = {
        { 540000, 120000, "4.5x  |  2.50 s window" },
        { 1200000, 120000, "10x  |  2.50 s window" },
        { 445000, 12000, "37.0833x  |  0.25 s window" },
    };
    for (const auto& z : zooms)
        EXPECT_EQ (CaptureDisplay::formatZoom (z.numSamples, z.viewLength, rate), z.text) << z.numSamples;
}

TEST_F (Display, NonFiniteTracesStillPaint)
{
    auto r = flatResult (940, 480000, 0, 0, -std::numeric_limits<float>::infinity());
    for (size_t i = 0; i < 940; i += 2)
    {
        r.inMax[i] = r.outMax[i] = std::numeric_limits<float>::quiet_NaN();
        r.grMin[i] = -std::numeric_limits<float>::infinity();
        r.grMax[i] = std::numeric_limits<float>::quiet_NaN();
    }
    display.setResult (r);
    hover (300);
    click (300);
    const auto image = paintOf (display); // finishes, with the 12 dB scale and its -6 label
    EXPECT_GT (maxRedIn (image, { 11, 28, 26, 9 }), 35);
}
