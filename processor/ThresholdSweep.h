#pragma once

#include "processor/GainLanes.h"

namespace vsim::detail
{
// Thresholds that one sweep over the detector levels measures at once: the
// independent envelopes overlap their latency, as a single one cannot.
constexpr int sweepWidth = 16;

// The deepest envelope over levelsDb[0 ... n-1] for each of sweepWidth thresholds,
// with the settings `k` was made of but that threshold, the envelopes starting at 0.
template <typename Lanes, bool softKnee, bool attackNotSlower>
void sweepDeepest (const GainLanesOf<Lanes>& k, const float* levelsDb, int n, const float* thresholds, float* deepest)
{
    using Vector = typename Lanes::Vector;
    constexpr int vectors = sweepWidth / Lanes::width;
    Vector threshold[vectors], envelope[vectors], deep[vectors];
    for (int v = 0; v < vectors; ++v)
    {
        threshold[v] = Lanes::load (thresholds + v * Lanes::width);
        envelope[v] = deep[v] = Lanes::zero();
    }
    for (int i = 0; i < n; ++i)
    {
        const Vector level = Lanes::broadcast (levelsDb[i]);
        for (int v = 0; v < vectors; ++v)
        {
            const Vector target = k.template gain<softKnee> (Lanes::sub (level, threshold[v]));
            envelope[v] = k.template smooth<attackNotSlower> (envelope[v], target);
            deep[v] = GainLanesOf<Lanes>::lower (deep[v], envelope[v]);
        }
    }
    for (int v = 0; v < vectors; ++v)
        Lanes::store (deepest + v * Lanes::width, deep[v]);
}

// The same for a state prepared with the sweep's settings, in the given lanes.
template <typename Lanes>
void sweepDeepest (const CompressorState& state, const float* levelsDb, int n, const float* thresholds, float* deepest)
{
    const GainLanesOf<Lanes> k (state);
    withCurveOf (state,
                 [&] (auto softKnee, auto attackNotSlower)
                 {
                     sweepDeepest<Lanes, decltype (softKnee)::value, decltype (attackNotSlower)::value> (
                         k, levelsDb, n, thresholds, deepest);
                 });
}

// Whether this processor and its system run AVX.
bool hasAvx();

// sweepDeepest in eight-float AVX lanes, twice as many per operation as SSE; only where hasAvx().
void sweepDeepestAvx (const CompressorState& state, const float* levelsDb, int n, const float* thresholds,
                      float* deepest);

// sweepDeepest in the widest lanes this processor runs.
inline void sweepDeepestWidest (const CompressorState& state, const float* levelsDb, int n, const float* thresholds,
                                float* deepest)
{
    if (hasAvx())
        sweepDeepestAvx (state, levelsDb, n, thresholds, deepest);
    else
        sweepDeepest<SseLanes> (state, levelsDb, n, thresholds, deepest);
}
} // namespace vsim::detail
