#pragma once

#include "processor/GainLanes.h"

namespace vsim::detail
{
// A sweep over the detector levels runs two vectors of envelopes, whose independent
// chains overlap their latency as a single one cannot; more would wait for the
// processor's arithmetic units instead. So it measures eight thresholds at once in
// SSE lanes and sixteen in AVX lanes.
constexpr int sweepVectors = 2;
constexpr int sweepWidth = 16; // the most thresholds a sweep measures

// The deepest envelope over levelsDb[0 ... n-1] for each of the sweep's thresholds
// (sweepVectors x Lanes::width), with the settings `k` was made of but that threshold,
// the envelopes starting at 0.
template <typename Lanes, bool softKnee, bool attackNotSlower>
void sweepDeepest (const GainLanesOf<Lanes>& k, const float* levelsDb, int n, const float* thresholds, float* deepest)
{
    using Vector = typename Lanes::Vector;
    constexpr int vectors = sweepVectors;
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

// sweepDeepest in eight-float AVX lanes, twice as many as SSE; only where hasAvx().
void sweepDeepestAvx (const CompressorState& state, const float* levelsDb, int n, const float* thresholds,
                      float* deepest);

// Thresholds that sweepDeepestWidest measures: sweepVectors of the widest lanes.
inline int widestSweep() { return hasAvx() ? sweepWidth : sweepVectors * SseLanes::width; }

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
