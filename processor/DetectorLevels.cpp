#include "processor/DetectorLevels.h"

#include "processor/DecibelLanes.h"
#include "processor/GainLanes.h"

#include <algorithm>
#include <cmath>

namespace vsim
{
namespace
{
// Samples between two questions whether to stop: well under a millisecond.
constexpr int stopInterval = 1 << 16;
} // namespace

namespace detail
{
void detectLevels (CompressorState& state, const float* left, const float* right, int numSamples, int lookahead,
                   int begin, int end, float* levelsDb)
{
    withDetector (state, left, right, numSamples, lookahead, begin, levelsDb, begin,
                  [end] (auto& detector)
                  {
                      detector.advanceTo (end);
                      return true;
                  });
}
} // namespace detail

bool DetectorLevels::Key::operator== (const Key& other) const
{
    return numSamples == other.numSamples && sampleRate == other.sampleRate && lookahead == other.lookahead &&
           rms == other.rms && highPass == other.highPass && sidechain == other.sidechain;
}

void DetectorLevels::select (const float* captureLeft, const float* captureRight, int numSamples, double sampleRate,
                             const CompressorSettings& settings)
{
    CompressorState prepared;
    prepareCompressor (prepared, settings, sampleRate);
    Key wanted;
    wanted.numSamples = numSamples;
    wanted.sampleRate = sampleRate;
    wanted.lookahead = lookaheadSamples (settings.lookahead, sampleRate, numSamples);
    wanted.rms = prepared.rmsMode;
    wanted.highPass = prepared.highPassOn;
    wanted.sidechain = prepared.highPassOn ? settings.sidechain : 0.0f;
    left = captureLeft;
    right = captureRight;
    if (wanted == key)
        return;

    key = wanted;
    detector = prepared;
    count = 0;
    if (capacity < numSamples)
    {
        levelsDb.reset(); // the old block goes before the new one comes
        levelsDb.reset (new float[(size_t) numSamples]);
        capacity = numSamples;
    }
}

bool DetectorLevels::computeTo (int end, StopPredicate shouldStop, void* stopContext)
{
    return compute (
        [&] (auto& d)
        {
            for (int from = count; from < end; from += stopInterval)
            {
                if (shouldStop != nullptr && shouldStop (stopContext))
                    return false;
                d.advanceTo (std::min (end, from + stopInterval));
            }
            return true;
        });
}

void DetectorLevels::release()
{
    levelsDb.reset();
    capacity = 0;
    key = Key {};
    count = 0;
}

namespace
{
using detail::GainLanes;

template <bool softKnee, bool attackNotSlower>
void sweep (const float* levelsDb, int n, const GainLanes& k, __m128 thresholdsA, __m128 thresholdsB, float* deepest)
{
    __m128 envA = k.zero, envB = k.zero, deepA = k.zero, deepB = k.zero;
    for (int i = 0; i < n; ++i)
    {
        const __m128 level = _mm_set1_ps (levelsDb[i]);
        envA = k.smooth<attackNotSlower> (envA, k.template gain<softKnee> (_mm_sub_ps (level, thresholdsA)));
        envB = k.smooth<attackNotSlower> (envB, k.template gain<softKnee> (_mm_sub_ps (level, thresholdsB)));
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
    const float* levels = levelsDb.get();
    const bool attackNotSlower = state.attackCoef <= state.releaseCoef;
    if (state.knee <= 0.0f)
        attackNotSlower ? sweep<false, true> (levels, size(), k, a, b, deepest)
                        : sweep<false, false> (levels, size(), k, a, b, deepest);
    else
        attackNotSlower ? sweep<true, true> (levels, size(), k, a, b, deepest)
                        : sweep<true, false> (levels, size(), k, a, b, deepest);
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
    detail::EnvelopeBlocks blocks (state);
    float envelopes[detail::EnvelopeBlocks::blockSize];
    float deepest = 0.0f;
    float peak = 0.0f;
    const int n = size();
    for (int base = 0; base < n; base += detail::EnvelopeBlocks::blockSize)
    {
        const int count = std::min (detail::EnvelopeBlocks::blockSize, n - base);
        blocks.next (levelsDb.get() + base, count, envelopes);
        for (int i = 0; i < count; ++i)
        {
            const float e = envelopes[i];
            deepest = std::min (deepest, e);
            const float l = left[base + i];
            const float r = right[base + i];
            if (std::fabs (makeup * l) <= peak && std::fabs (makeup * r) <= peak)
                continue;
            const float g = detail::envelopeGain (e) * makeup;
            peak = std::max ({ peak, std::fabs (g * l), std::fabs (g * r) });
        }
    }
    state.envelope = blocks.envelope;
    outPeak = peak;
    return deepest;
}
} // namespace vsim
