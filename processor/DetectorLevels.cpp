#include "processor/DetectorLevels.h"

#include "processor/GainLanes.h"

#include <algorithm>
#include <cmath>

namespace vsim
{
namespace
{
// The serial part (filters, mean square) first, then the logarithms in a loop of
// their own, where independent calls overlap.
template <bool highPass, bool rms>
void detectorLevels (CompressorState& state, const float* left, const float* right, int n, int lookahead,
                     float* levelsDb)
{
    for (int i = 0; i < n; ++i)
    {
        const int d = std::min (i + lookahead, n - 1);
        float l = left[d];
        float r = right[d];
        if constexpr (highPass)
        {
            l = detail::filterSample (state.highPass[0], l);
            r = detail::filterSample (state.highPass[1], r);
        }
        float level = detail::peakLevel (l, r);
        if constexpr (rms)
            level = detail::rmsLevel (state.meanSquare, state.rmsCoef, level);
        levelsDb[i] = level + detail::silenceOffset;
    }
    for (int i = 0; i < n; ++i)
        levelsDb[i] = detail::levelToDb (levelsDb[i]);
}
} // namespace

void DetectorLevels::compute (const float* left, const float* right, int numSamples, double sampleRate,
                              const CompressorSettings& settings)
{
    CompressorState state;
    prepareCompressor (state, settings, sampleRate);
    const int lookahead = lookaheadSamples (settings.lookahead, sampleRate, numSamples);
    levelsDb.resize ((size_t) numSamples);

    auto* out = levelsDb.data();
    if (state.highPassOn)
        state.rmsMode ? detectorLevels<true, true> (state, left, right, numSamples, lookahead, out)
                      : detectorLevels<true, false> (state, left, right, numSamples, lookahead, out);
    else
        state.rmsMode ? detectorLevels<false, true> (state, left, right, numSamples, lookahead, out)
                      : detectorLevels<false, false> (state, left, right, numSamples, lookahead, out);
}

namespace
{
using detail::GainLanes;

template <bool softKnee>
void sweep (const std::vector<float>& levelsDb, const GainLanes& k, __m128 thresholdsA, __m128 thresholdsB,
            float* deepest)
{
    __m128 envA = k.zero, envB = k.zero, deepA = k.zero, deepB = k.zero;
    for (const float levelDb : levelsDb)
    {
        const __m128 level = _mm_set1_ps (levelDb);
        envA = k.smooth (envA, k.template gain<softKnee> (_mm_sub_ps (level, thresholdsA)));
        envB = k.smooth (envB, k.template gain<softKnee> (_mm_sub_ps (level, thresholdsB)));
        deepA = GainLanes::lower (deepA, envA);
        deepB = GainLanes::lower (deepB, envB);
    }
    _mm_storeu_ps (deepest, deepA);
    _mm_storeu_ps (deepest + 4, deepB);
}
} // namespace

void DetectorLevels::exceedsReduction (const CompressorState& state, const float (&thresholds)[sweepWidth],
                                       float reduction, bool (&exceeds)[sweepWidth]) const
{
    const GainLanes k (state);
    const __m128 a = _mm_loadu_ps (thresholds);
    const __m128 b = _mm_loadu_ps (thresholds + 4);

    // A releasing envelope passes through subnormal values on its way to 0, and
    // subnormal arithmetic takes the processor's slow path. Flushed to zero, such
    // a value differs from the exact one by less than 2^-126 dB, and the next
    // normal target absorbs the difference: no decision about a reduction of
    // whole decibels can change, so the flush is confined to this sweep.
    const auto csr = _mm_getcsr();
    _mm_setcsr (csr | 0x8040); // flush to zero, denormals are zero
    float deepest[sweepWidth];
    if (state.knee <= 0.0f)
        sweep<false> (levelsDb, k, a, b, deepest);
    else
        sweep<true> (levelsDb, k, a, b, deepest);
    _mm_setcsr (csr);

    for (int i = 0; i < sweepWidth; ++i)
        exceeds[i] = -deepest[i] > reduction;
}

float DetectorLevels::runWithOutput (CompressorState& state, const float* left, const float* right,
                                     float& outPeak) const
{
    // The envelope never rises above 0 dB, so the gain never exceeds the makeup
    // gain m, and |g x| <= |m x| after rounding too: a sample whose |m x| cannot
    // raise the peak needs no exact gain.
    const float makeup = state.makeupGain;
    float deepest = 0.0f;
    float peak = 0.0f;
    const int n = (int) levelsDb.size();
    for (int i = 0; i < n; ++i)
    {
        state.envelope = detail::smoothEnvelope (state.envelope, state.computeGain (levelsDb[(size_t) i]),
                                                 state.attackCoef, state.releaseCoef);
        deepest = std::min (deepest, state.envelope);
        if (std::fabs (makeup * left[i]) <= peak && std::fabs (makeup * right[i]) <= peak)
            continue;
        const float g = state.outputGain();
        peak = std::max ({ peak, std::fabs (g * left[i]), std::fabs (g * right[i]) });
    }
    outPeak = peak;
    return deepest;
}
} // namespace vsim
