// The display repaints on every mouse move: its per-column drawing (strip, envelopes, the
// points of its two paths) must not allocate, so that a paint costs about the same number of
// allocations (its paths, the framework's rasterising of them, and the texts) for any
// number of columns. Every allocation of this test program is counted.

#include "editor/CaptureDisplay.h"
#include "tests/CountingAllocator.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace
{
// Allocations of one full paint, with three pins and the hover readout, of smooth traces in
// `columns` columns (smooth, so that the rasteriser's own work does not depend on the count).
long allocationsOfOnePaint (int columns)
{
    CaptureDisplay display;
    display.setSize (952, 198);

    SimulationResult r;
    r.resize (columns);
    r.ready = true;
    r.numSamples = r.viewLength = 480000;
    r.sampleRate = 48000.0;
    for (int i = 0; i < columns; ++i)
    {
        const float phase = 6.2831853f * (float) i / (float) columns;
        const auto k = (size_t) i;
        r.inMax[k] = 0.8f * (0.6f + 0.4f * std::sin (phase));
        r.inMin[k] = -r.inMax[k];
        r.outMax[k] = 0.7f * r.inMax[k];
        r.outMin[k] = -r.outMax[k];
        r.grMin[k] = -9.0f * (0.5f - 0.5f * std::cos (phase));
        r.grMax[k] = 0.8f * r.grMin[k];
    }
    r.peakReductionDb = -9.0f;
    display.setResult (r);

    edtest::clickEachThenHover (display, { 200.0f, 480.0f, 700.0f }, 600.0f, 100.0f);

    juce::Image image (juce::Image::ARGB, 952, 198, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    display.paint (g); // fills the typeface and glyph caches
    const auto before = vtest::allocationsOnThisThread();
    display.paint (g);
    return (vtest::allocationsOnThisThread() - before).allocations;
}
} // namespace

TEST (CaptureDisplayAllocation, APaintAllocatesTheSameForAnyNumberOfColumns)
{
    const long few = allocationsOfOnePaint (235), editor = allocationsOfOnePaint (940),
               many = allocationsOfOnePaint (3760);
    std::cout << "allocations per paint: " << few << " (235 columns), " << editor << " (940), " << many << " (3760)\n";
    // The rasteriser's edge tables grow their storage a few times for longer paths
    // (realloc counts as an allocation); one allocation per column would add thousands.
    EXPECT_GE (editor, few);
    EXPECT_LE (many - few, 16);
}
