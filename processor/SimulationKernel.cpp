#include "processor/SimulationKernel.h"

#include "processor/DetectorLevels.h"
#include "processor/GainLanes.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace vsim
{
namespace
{
using detail::EnvelopeBlocks;
constexpr int blockSize = EnvelopeBlocks::blockSize;

// The detector comes by value so that its running values stay in registers; it
// goes back to `completed` when the pass completes. A stopped pass leaves it: the
// levels it computed are computed again by the next.
template <typename Detector>
bool runPass (CompressorState& state, const float* left, const float* right, const float* levelsDb, Detector detector,
              int viewStart, int viewLength, int columns, const ColumnTraces& traces, float& peak,
              StopPredicate shouldStop, void* stopContext, Detector& completed)
{
    const int end = viewStart + viewLength;
    const auto levelsUpTo = [end] (int sample) { return std::min (sample, end); };
    EnvelopeBlocks blocks (state);
    auto stopRequested = [&] { return shouldStop != nullptr && shouldStop (stopContext); };

    // Exact gain of an envelope. expf is pure, so while the envelope holds still
    // (at 0, or parked on a value the release can no longer move) it is reused.
    const float makeup = state.makeupGain;
    float gainEnvelope = state.envelope;
    float gain = detail::envelopeGain (gainEnvelope) * makeup;
    auto exactGain = [&] (float e)
    {
        if (e != gainEnvelope)
        {
            gainEnvelope = e;
            gain = detail::envelopeGain (e) * makeup;
        }
        return gain;
    };

    float inMin = 0.0f, inMax = 0.0f, outMin = 0.0f, outMax = 0.0f, grMin = 0.0f, grMax = -1000.0f;
    float deepest = 0.0f;
    int column = 0;
    int columnEnd = 0;

    auto beginColumn = [&]
    {
        inMin = inMax = outMin = outMax = grMin = 0.0f;
        grMax = -1000.0f;
        // 64-bit product: viewLength * (column + 1) exceeds 2^31 for long captures.
        columnEnd = viewStart + static_cast<int> (static_cast<std::int64_t> (viewLength) * (column + 1) / columns);
    };
    auto endColumn = [&]
    {
        traces.inMin[column] = inMin;
        traces.inMax[column] = inMax;
        traces.outMin[column] = outMin;
        traces.outMax[column] = outMax;
        traces.grMin[column] = grMin;
        traces.grMax[column] = std::min (grMax, 0.0f);
        deepest = std::min (deepest, grMin);
        ++column;
    };

    // Warm-up asks once per block rather than per sample: a stop only has to keep
    // the pass from publishing, and a block is well under a microsecond.
    float envelopeBuffers[2][blockSize];
    float* envelopes = envelopeBuffers[0]; // of the block being traced
    float* following = envelopeBuffers[1]; // of the block after it
    int base = 0;
    for (; base + blockSize <= viewStart; base += blockSize)
    {
        if (stopRequested())
            return false;
        detector.advanceTo (levelsUpTo (base + 2 * blockSize));
        blocks.next (levelsDb + base, blockSize, envelopes);
    }
    detector.advanceTo (levelsUpTo (base + 2 * blockSize));
    float highest = blocks.next (levelsDb + base, std::min (blockSize, end - base), envelopes);

    // The traces of a block take about as long as the serial envelope recursion, and
    // neither needs the other: the recursion of the next block runs sample by sample
    // inside the trace loop of this one, and so do the detector's filters and mean
    // square for the block after that, when its levels are still to be computed.
    for (; base < end; base += blockSize)
    {
        const int count = std::min (blockSize, end - base);
        const int followingCount = std::max (std::min (blockSize, end - base - blockSize), 0);
        const int detectedEnd = levelsUpTo (base + 3 * blockSize);
        if (followingCount > 0)
            blocks.load (levelsDb + base + blockSize, followingCount);
        float e = blocks.envelope;
        float top = -std::numeric_limits<float>::infinity();
        int stepped = 0;
        auto stepFollowing = [&]
        {
            if (stepped == followingCount)
                return;
            e = blocks.step (e, stepped);
            following[stepped++] = e;
            top = std::max (top, e);
        };

        int i = std::max (viewStart - base, 0);
        if (base + i == viewStart)
        {
            if (stopRequested())
                return false;
            beginColumn();
        }

        // Output traces without an expf per sample. outMax only ever grows from 0
        // and outMin only falls from 0, and every gain g of the block lies in
        // [0, bound] (or is NaN, whose products never win a comparison). Rounding
        // is monotonic, so max(a, b) * bound <= outMax and min(a, b) * bound >= outMin
        // prove that neither a * g nor b * g can move a trace: such samples need no
        // gain. The margin on the bound covers the ulps by which expf may stray
        // from monotonic. Every other sample takes the exact step of the model.
        const float bound = exactGain (highest) * 1.0001f;
        while (i < count)
        {
            const int segmentEnd = std::min (count, columnEnd - base);
            for (; i < segmentEnd; ++i)
            {
                stepFollowing();
                detector.advanceToward (detectedEnd);
                const float a = left[base + i];
                const float b = right[base + i];
                const float g = envelopes[i];
                const float lo = std::min (a, b);
                const float hi = std::max (a, b);
                inMin = std::min (inMin, lo);
                inMax = std::max (inMax, hi);
                grMin = std::min (grMin, g);
                grMax = std::max (grMax, g);
                if (hi * bound <= outMax && lo * bound >= outMin)
                    continue;
                const float linear = exactGain (g);
                const float ga = a * linear;
                const float gb = b * linear;
                outMin = std::min (outMin, std::min (ga, gb));
                outMax = std::max (outMax, std::max (ga, gb));
            }
            if (base + i == columnEnd)
            {
                endColumn();
                if (column == columns)
                    break;
                if (stopRequested())
                    return false;
                beginColumn();
            }
        }
        while (stepped < followingCount)
            stepFollowing();
        detector.advanceTo (detectedEnd);
        blocks.envelope = e;
        highest = top;
        std::swap (envelopes, following);
    }
    state.envelope = blocks.envelope;
    peak = deepest;
    completed = detector;
    return true;
}

} // namespace

bool simulatePass (CompressorState& state, const float* left, const float* right, DetectorLevels& levels, int viewStart,
                   int viewLength, int columns, const ColumnTraces& traces, float& peak, StopPredicate shouldStop,
                   void* stopContext)
{
    return levels.compute (
        [&] (auto& detector)
        {
            return runPass (state, left, right, levels.data(), detector, viewStart, viewLength, columns, traces, peak,
                            shouldStop, stopContext, detector);
        });
}

float deepestEnvelope (CompressorState& state, const float* left, const float* right, int numSamples, int lookahead)
{
    EnvelopeBlocks blocks (state);
    float levels[blockSize];
    float envelopes[blockSize];
    float deepest = 0.0f;
    for (int base = 0; base < numSamples; base += blockSize)
    {
        const int count = std::min (blockSize, numSamples - base);
        detail::detectLevels (state, left, right, numSamples, lookahead, base, base + count, levels);
        blocks.next (levels, count, envelopes);
        for (int i = 0; i < count; ++i)
            deepest = std::min (deepest, envelopes[i]);
    }
    state.envelope = blocks.envelope;
    return deepest;
}

} // namespace vsim
