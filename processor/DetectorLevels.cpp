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

namespace detail
{
bool hasAvx()
{
    static const bool available = __builtin_cpu_supports ("avx");
    return available;
}
} // namespace detail

void DetectorLevels::exceedsReduction (const CompressorState& state, const float (&thresholds)[sweepWidth],
                                       float reduction, bool (&exceeds)[sweepWidth]) const
{
    // A releasing envelope passes through subnormal values on its way to 0, and
    // subnormal arithmetic takes the processor's slow path. Flushed to zero, such
    // a value differs from the exact one by less than 2^-126 dB, and the next
    // normal target absorbs the difference: no decision about a reduction of
    // whole decibels can change, so the flush is confined to this sweep.
    const auto csr = _mm_getcsr();
    _mm_setcsr (csr | 0x8040); // flush to zero, denormals are zero
    float deepest[sweepWidth];
    detail::sweepDeepestWidest (state, levelsDb.get(), size(), thresholds, deepest);
    _mm_setcsr (csr);

    for (int i = 0; i < sweepWidth; ++i)
        exceeds[i] = -deepest[i] > reduction;
}

namespace
{
template <bool softKnee, bool attackNotSlower>
void finalPass (const detail::GainLanes& k, const float* levelsDb, int n, const float* left, const float* right,
                float makeup, __m128 thresholds, float* deepest, float* outPeak)
{
    // The envelope never rises above 0 dB, so the gain never exceeds the makeup
    // gain m, and |g x| <= |m x| after rounding too: a sample whose |m x| cannot
    // raise a threshold's peak needs no exact gain there.
    __m128 envelope = k.zero, deep = k.zero, peaks = k.zero;
    alignas (16) float peak[DetectorLevels::finalWidth] {};
    for (int i = 0; i < n; ++i)
    {
        const __m128 target = k.gain<softKnee> (_mm_sub_ps (_mm_set1_ps (levelsDb[i]), thresholds));
        envelope = k.smooth<attackNotSlower> (envelope, target);
        deep = detail::GainLanes::lower (deep, envelope);

        const float l = left[i];
        const float r = right[i];
        const __m128 raising = _mm_or_ps (_mm_cmpnle_ps (_mm_set1_ps (std::fabs (makeup * l)), peaks),
                                          _mm_cmpnle_ps (_mm_set1_ps (std::fabs (makeup * r)), peaks));
        int lanes = _mm_movemask_ps (raising);
        if (lanes == 0)
            continue;
        alignas (16) float e[DetectorLevels::finalWidth];
        _mm_store_ps (e, envelope);
        for (; lanes != 0; lanes &= lanes - 1)
        {
            const int lane = __builtin_ctz ((unsigned) lanes);
            const float g = detail::envelopeGain (e[lane]) * makeup;
            peak[lane] = std::max ({ peak[lane], std::fabs (g * l), std::fabs (g * r) });
        }
        peaks = _mm_load_ps (peak);
    }
    _mm_storeu_ps (deepest, deep);
    std::copy (peak, peak + DetectorLevels::finalWidth, outPeak);
}
} // namespace

void DetectorLevels::runWithOutput (const CompressorState& state, const float* left, const float* right,
                                    const float (&thresholds)[finalWidth], float (&deepest)[finalWidth],
                                    float (&outPeak)[finalWidth]) const
{
    const detail::GainLanes k (state);
    detail::withCurveOf (state,
                         [&] (auto softKnee, auto attackNotSlower)
                         {
                             finalPass<decltype (softKnee)::value, decltype (attackNotSlower)::value> (
                                 k, levelsDb.get(), size(), left, right, state.makeupGain, _mm_loadu_ps (thresholds),
                                 deepest, outPeak);
                         });
}
} // namespace vsim
