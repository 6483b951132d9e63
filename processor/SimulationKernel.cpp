#include "processor/SimulationKernel.h"

#include "processor/GainLanes.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace vsim
{
namespace
{
// Samples whose detector work is done ahead of the envelope recursion. Small
// enough to stay in registers and L1, large enough to keep the log10f calls of
// neighbouring samples in flight together.
constexpr int blockSize = 64;

struct Capture
{
    const float* left;
    const float* right;
    int last;      // numSamples - 1: the detector never reads past it
    int lookahead; // detector offset
};

// Offset detector level below which the gain curve is exactly 0, so the log can
// be skipped. The bound sits 1 % (0.09 dB) under the curve's lower edge, far more
// than the few float ulps by which 20 * log10f can differ from the exact value,
// so the skipped samples are exactly those the curve would have given 0.
float quietLevel (const CompressorState& state)
{
    const double edgeDb = static_cast<double> (state.settings.threshold) - static_cast<double> (state.knee) / 2.0;
    const double bound = std::pow (10.0, edgeDb / 20.0) * 0.99;
    if (! (bound > 0.0)) // NaN or -inf threshold: never skip
        return 0.0f;
    if (bound >= static_cast<double> (std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    return static_cast<float> (bound);
}

// Runs the model block by block over samples 0 ... end - 1. Within one loop the
// detector filters of the next block advance alongside the envelope recursion
// of the current one: the two serial chains are independent and overlap. The
// log10f calls of a block run in a loop of their own, without other live state.
template <bool HighPass, bool Rms> class BlockModel
{
public:
    BlockModel (CompressorState& s, const Capture& c, int endSample)
        : state (s), capture (c), end (endSample), running { s.highPass[0], s.highPass[1], s.meanSquare, 0 },
          envelope (s.envelope), quiet (quietLevel (s))
    {
        Running r = running;
        const int count = std::min (blockSize, end);
        for (int i = 0; i < count; ++i)
            detect (r, i, i);
        running = r;
        computeTargets();
    }

    // Writes the envelopes of the next block (blockSize samples, fewer at the end)
    // and returns their number.
    int next (float* envelopes)
    {
        const int count = std::min (blockSize, end - base);
        const int ahead = std::max (std::min (blockSize, end - base - blockSize), 0);
        const float attack = state.attackCoef;
        const float release = state.releaseCoef;
        Running r = running; // locals, so that nothing round-trips through memory
        r.numLoud = 0;
        float e = envelope;
        float top = -std::numeric_limits<float>::infinity();
        int i = 0;
        for (; i < ahead; ++i)
        {
            detect (r, base + blockSize + i, i);
            e = detail::smoothEnvelope (e, targets[i], attack, release);
            envelopes[i] = e;
            top = std::max (top, e);
        }
        for (; i < count; ++i)
        {
            e = detail::smoothEnvelope (e, targets[i], attack, release);
            envelopes[i] = e;
            top = std::max (top, e);
        }
        running = r;
        envelope = e;
        highest = top;
        computeTargets();
        base += blockSize;
        return count;
    }

    // Highest envelope of the block that next() returned (NaNs left out).
    float highestEnvelope() const { return highest; }

    // Hands the running values back, so the state ends as stepping would leave it.
    void save() const
    {
        state.highPass[0] = running.left;
        state.highPass[1] = running.right;
        state.meanSquare = running.meanSquare;
        state.envelope = envelope;
    }

private:
    struct Running
    {
        Biquad left;
        Biquad right;
        float meanSquare;
        int numLoud; // loud samples listed so far for the following block
    };

    // Detector of sample p into slot i of the following block. Quiet samples get a
    // level far under the knee, whose target is the exact 0 that their true level
    // gives; the loud ones are listed for computeTargets to take their logarithm.
    void detect (Running& r, int p, int i)
    {
        const int d = std::min (p + capture.lookahead, capture.last);
        float a = capture.left[d];
        float b = capture.right[d];
        if constexpr (HighPass)
        {
            a = detail::filterSample (r.left, a);
            b = detail::filterSample (r.right, b);
        }
        float level = detail::peakLevel (a, b);
        if constexpr (Rms)
            level = detail::rmsLevel (r.meanSquare, state.rmsCoef, level);
        const float offsetLevel = level + detail::silenceOffset;
        const bool isQuiet = offsetLevel < quiet;
        levels[i] = isQuiet ? quietDb : offsetLevel;
        loud[r.numLoud] = i;
        r.numLoud += isQuiet ? 0 : 1;
    }

    // The log10f calls of the loud samples in a loop of their own, then the gain
    // curve over the whole block, four samples at a time and without branches.
    void computeTargets()
    {
        const int numLoud = running.numLoud;
        for (int k = 0; k < numLoud; ++k)
            levels[loud[k]] = detail::levelToDb (levels[loud[k]]);

        if (state.knee > 0.0f)
            gainsOfBlock<true>();
        else
            gainsOfBlock<false>();
        std::swap (targets, nextTargets);
    }

    template <bool softKnee> void gainsOfBlock()
    {
        const detail::GainLanes lanes (state);
        const __m128 threshold = _mm_set1_ps (state.settings.threshold);
        for (int i = 0; i < blockSize; i += 4)
            _mm_storeu_ps (nextTargets + i,
                           lanes.template gain<softKnee> (_mm_sub_ps (_mm_loadu_ps (levels + i), threshold)));
    }

    // Under every knee: 20 log10 of the offset level never falls below -180 dB.
    static constexpr float quietDb = -1000.0f;

    CompressorState& state;
    const Capture capture;
    const int end;
    int base = 0; // first sample of the block that next() returns
    Running running;
    float envelope;
    float highest = 0.0f;
    const float quiet;
    int loud[blockSize];
    float levels[blockSize] {}; // detector levels of the block after base, in dB once computed
    float targetBuffers[2][blockSize];
    float* targets = targetBuffers[0];     // gain targets of the block at base
    float* nextTargets = targetBuffers[1]; // gain targets of the block after base
};

template <bool HighPass, bool Rms>
bool runPass (CompressorState& state, const Capture& capture, int viewStart, int viewLength, int columns,
              const ColumnTraces& traces, float& peak, StopPredicate shouldStop, void* stopContext)
{
    const int end = viewStart + viewLength;
    BlockModel<HighPass, Rms> model (state, capture, end);
    auto stopRequested = [&]
    {
        if (shouldStop == nullptr || ! shouldStop (stopContext))
            return false;
        model.save();
        return true;
    };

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

    float envelopes[blockSize];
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

    for (int base = 0; base < end; base += blockSize)
    {
        // Warm-up asks once per block rather than per sample: a stop only has to
        // keep the pass from publishing, and a block is well under a microsecond.
        if (base < viewStart && stopRequested())
            return false;
        const int count = model.next (envelopes);
        int i = std::max (viewStart - base, 0);
        if (i >= count)
            continue;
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
        const float bound = exactGain (model.highestEnvelope()) * 1.0001f;
        while (i < count)
        {
            const int segmentEnd = std::min (count, columnEnd - base);
            for (; i < segmentEnd; ++i)
            {
                const float a = capture.left[base + i];
                const float b = capture.right[base + i];
                const float e = envelopes[i];
                const float lo = std::min (a, b);
                const float hi = std::max (a, b);
                inMin = std::min (inMin, lo);
                inMax = std::max (inMax, hi);
                grMin = std::min (grMin, e);
                grMax = std::max (grMax, e);
                if (hi * bound <= outMax && lo * bound >= outMin)
                    continue;
                const float g = exactGain (e);
                const float ga = a * g;
                const float gb = b * g;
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
    }
    model.save();
    peak = deepest;
    return true;
}

template <bool HighPass, bool Rms> float runDeepest (CompressorState& state, const Capture& capture)
{
    const int numSamples = capture.last + 1;
    BlockModel<HighPass, Rms> model (state, capture, numSamples);
    float envelopes[blockSize];
    float deepest = 0.0f;
    for (int base = 0; base < numSamples; base += blockSize)
    {
        const int count = model.next (envelopes);
        for (int i = 0; i < count; ++i)
            deepest = std::min (deepest, envelopes[i]);
    }
    model.save();
    return deepest;
}
} // namespace

bool simulatePass (CompressorState& state, const float* left, const float* right, int numSamples, int viewStart,
                   int viewLength, int columns, int lookahead, const ColumnTraces& traces, float& peak,
                   StopPredicate shouldStop, void* stopContext)
{
    const Capture capture { left, right, numSamples - 1, lookahead };
    if (state.highPassOn)
        return state.rmsMode ? runPass<true, true> (state, capture, viewStart, viewLength, columns, traces, peak,
                                                    shouldStop, stopContext)
                             : runPass<true, false> (state, capture, viewStart, viewLength, columns, traces, peak,
                                                     shouldStop, stopContext);
    return state.rmsMode ? runPass<false, true> (state, capture, viewStart, viewLength, columns, traces, peak,
                                                 shouldStop, stopContext)
                         : runPass<false, false> (state, capture, viewStart, viewLength, columns, traces, peak,
                                                  shouldStop, stopContext);
}

float deepestEnvelope (CompressorState& state, const float* left, const float* right, int numSamples, int lookahead)
{
    const Capture capture { left, right, numSamples - 1, lookahead };
    if (state.highPassOn)
        return state.rmsMode ? runDeepest<true, true> (state, capture) : runDeepest<true, false> (state, capture);
    return state.rmsMode ? runDeepest<false, true> (state, capture) : runDeepest<false, false> (state, capture);
}

} // namespace vsim
