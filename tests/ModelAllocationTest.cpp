// The model's passes run on the simulation thread and SUGGEST's measurements on
// the message thread: neither may allocate per pass. Every allocation of this
// test program is counted.
#include "processor/CompressorModel.h"
#include "processor/DetectorLevels.h"
#include "processor/SimulationKernel.h"
#include "tests/CountingAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (ModelAllocation, PassesAndMeasurementsAllocateNothing)
{
    // Each 6000 samples the left channel starts a new sine burst at 0.8 that decays over about 900
    // samples. The right channel is half the left, so both channels carry level for the detector.
    const int n = 48000;
    std::vector<float> left ((size_t) n), right ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        left[(size_t) i] = 0.8f * std::sin ((float) i * 0.01f) * std::exp (-(float) (i % 6000) / 900.0f);
        right[(size_t) i] = 0.5f * left[(size_t) i];
    }
    // Six traces of 900 floats share one vector. Their length matches the 900 columns asked of
    // simulatePass below, and they are allocated before counting starts.
    std::vector<float> traces (6 * 900);
    const vsim::ColumnTraces columns { &traces[0],    &traces[900],  &traces[1800],
                                       &traces[2700], &traces[3600], &traces[4500] };

    CompressorSettings settings;
    settings.threshold = -24.0f;
    settings.lookahead = 3.0f;
    settings.sidechain = 90.0f;

    vsim::DetectorLevels levels;
    levels.select (left.data(), right.data(), n, 48000.0, settings); // the one allocation of a capture

    // Everything before this snapshot is left out of the count, including the first select and the
    // vectors. After it, each detector value must run select, a pass, a measurement, a sweep and a
    // final run without a single allocation or release.
    const auto before = vtest::allocationsOnThisThread();
    for (const int detector : { 0, 1 })
    {
        // Both detector values are covered, 0 and 1, since each may take its own path through
        // select and the pass.
        settings.detector = detector;
        levels.select (left.data(), right.data(), n, 48000.0, settings); // in the same memory
        vsim::CompressorState state;
        vsim::prepareCompressor (state, settings, 48000.0);
        float peak = 0.0f;
        // Start 1000, length n - 1000 and 900 columns give the same column count as the traces
        // above. The two null arguments leave out the optional outputs.
        ASSERT_TRUE (vsim::simulatePass (state, left.data(), right.data(), levels, 1000, n - 1000, 900, columns, peak,
                                         nullptr, nullptr));
        vsim::measureMaxReduction (left.data(), right.data(), n, 48000.0, settings);

        const float thresholds[vsim::DetectorLevels::sweepWidth] { -10, -20, -30, -40, -50, -60, -5, -15 };
        bool exceeds[vsim::DetectorLevels::sweepWidth];
        levels.exceedsReduction (state, thresholds, 7.0f, exceeds);
        const float finalThresholds[vsim::DetectorLevels::finalWidth] { -10, -20, -30, -40 };
        float deepest[vsim::DetectorLevels::finalWidth], outPeaks[vsim::DetectorLevels::finalWidth];
        levels.runWithOutput (state, left.data(), right.data(), finalThresholds, deepest, outPeaks);
    }
    const auto used = vtest::allocationsOnThisThread() - before;
    EXPECT_EQ (used.allocations, 0);
    // Releases are checked as well as allocations, so a buffer that is freed and made again inside
    // the loop is caught.
    EXPECT_EQ (used.releases, 0);
}
