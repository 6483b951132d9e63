#pragma once

#include "processor/CompressorModel.h"

#include <emmintrin.h>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace vsim::detail
{
// Four float lanes of SSE, under the names the lane kernels use, so that one kernel
// serves any lane width (an AVX set of eight lanes lives beside its own kernels).
struct SseLanes
{
    using Vector = __m128;
    static constexpr int width = 4;

    static Vector broadcast (float x) { return _mm_set1_ps (x); }
    static Vector zero() { return _mm_setzero_ps(); }
    static Vector load (const float* p) { return _mm_loadu_ps (p); }
    static void store (float* p, Vector a) { _mm_storeu_ps (p, a); }
    static Vector add (Vector a, Vector b) { return _mm_add_ps (a, b); }
    static Vector sub (Vector a, Vector b) { return _mm_sub_ps (a, b); }
    static Vector mul (Vector a, Vector b) { return _mm_mul_ps (a, b); }
    static Vector div (Vector a, Vector b) { return _mm_div_ps (a, b); }
    static Vector min (Vector a, Vector b) { return _mm_min_ps (a, b); }
    static Vector max (Vector a, Vector b) { return _mm_max_ps (a, b); }
    static Vector greater (Vector a, Vector b) { return _mm_cmpgt_ps (a, b); }
    static Vector greaterOrEqual (Vector a, Vector b) { return _mm_cmpge_ps (a, b); }
    static Vector lessOrEqual (Vector a, Vector b) { return _mm_cmple_ps (a, b); }
    static Vector bitAnd (Vector a, Vector b) { return _mm_and_ps (a, b); }
    static Vector bitAndNot (Vector a, Vector b) { return _mm_andnot_ps (a, b); } // ~a & b
    static Vector bitOr (Vector a, Vector b) { return _mm_or_ps (a, b); }
};

// The gain curve and the envelope step of CompressorState, a vector of lanes at a
// time. Every lane operation here is the IEEE operation that the scalar model
// performs, and selections replace its branches, so each lane is bit for bit the model.
template <typename Lanes> struct GainLanesOf
{
    using Vector = typename Lanes::Vector;
    Vector slope, half, minusHalf, twoKnee, attack, release, zero;

    explicit GainLanesOf (const CompressorState& state)
        : slope (Lanes::broadcast (state.slope)), half (Lanes::broadcast (state.knee / 2.0f)),
          minusHalf (Lanes::broadcast (-(state.knee / 2.0f))), twoKnee (Lanes::broadcast (2.0f * state.knee)),
          attack (Lanes::broadcast (state.attackCoef)), release (Lanes::broadcast (state.releaseCoef)),
          zero (Lanes::zero())
    {
    }

    // a where mask is set, else b.
    static Vector select (Vector mask, Vector a, Vector b)
    {
        return Lanes::bitOr (Lanes::bitAnd (mask, a), Lanes::bitAndNot (mask, b));
    }

    // gainCurve of x, the level above the threshold; softKnee is knee > 0.
    template <bool softKnee> Vector gain (Vector x) const
    {
        const Vector above = Lanes::mul (slope, x);
        if constexpr (! softKnee)
            return select (Lanes::greater (x, zero), above, zero);
        const Vector d = Lanes::add (x, half);
        const Vector inside = Lanes::div (Lanes::mul (slope, Lanes::mul (d, d)), twoKnee);
        const Vector upper = select (Lanes::greaterOrEqual (x, half), above, inside);
        return select (Lanes::lessOrEqual (x, minusHalf), zero, upper);
    }

    // smoothEnvelope in two operations fewer. It takes the attack coefficient just
    // where d = envelope - target > 0, and there attack x d <= release x d exactly
    // when attack <= release; where d <= 0 it takes the release coefficient, and
    // then release x d <= attack x d. So with attack <= release (attackNotSlower)
    // the lesser product is always the one smoothEnvelope forms, otherwise the
    // greater one. Equal zeros and NaN products agree either way.
    template <bool attackNotSlower> Vector smooth (Vector envelope, Vector target) const
    {
        const Vector d = Lanes::sub (envelope, target);
        const Vector byAttack = Lanes::mul (d, attack);
        const Vector byRelease = Lanes::mul (d, release);
        return Lanes::add (attackNotSlower ? Lanes::min (byAttack, byRelease) : Lanes::max (byAttack, byRelease),
                           target);
    }

    // std::min (deepest, envelope), as the scalar loops take it: min returns its
    // first operand where it is less, else (equal, or either NaN) the second.
    static Vector lower (Vector deepest, Vector envelope) { return Lanes::min (envelope, deepest); }
};

using GainLanes = GainLanesOf<SseLanes>;

// Calls run (softKnee, attackNotSlower), both std::bool_constant, with the gain
// curve and envelope variant of the state's settings that GainLanesOf computes.
template <typename Run> void withCurveOf (const CompressorState& state, Run&& run)
{
    const bool attackNotSlower = state.attackCoef <= state.releaseCoef;
    if (state.knee <= 0.0f)
        attackNotSlower ? run (std::false_type {}, std::true_type {}) : run (std::false_type {}, std::false_type {});
    else
        attackNotSlower ? run (std::true_type {}, std::true_type {}) : run (std::true_type {}, std::false_type {});
}

// The envelope of CompressorState::step over detector levels in dB (levelToDb of the
// offset level), a block at a time: the gain curve of a whole block in lanes, then the
// serial recursion, which is all that is left per sample. A caller with other work per
// sample may interleave that work with the recursion of the next block (load, step).
class EnvelopeBlocks
{
public:
    static constexpr int blockSize = 64;

    explicit EnvelopeBlocks (const CompressorState& state)
        : envelope (state.envelope), lanes (state), threshold (_mm_set1_ps (state.settings.threshold)),
          softKnee (state.knee > 0.0f), attack (state.attackCoef), release (state.releaseCoef)
    {
    }

    // Takes the gain targets of levelsDb[0 ... count-1] (count <= blockSize) for the steps to come.
    void load (const float* levelsDb, int count)
    {
        if (softKnee)
            gains<true> (levelsDb, count, targets);
        else
            gains<false> (levelsDb, count, targets);
    }

    // The envelope after the i-th loaded sample, from the envelope after the one before.
    float step (float e, int i) const { return smoothEnvelope (e, targets[i], attack, release); }

    // Envelopes of levelsDb[0 ... count-1] (count <= blockSize) into `envelopes`;
    // returns the highest of them, NaNs left out.
    float next (const float* levelsDb, int count, float* envelopes)
    {
        load (levelsDb, count);
        float e = envelope;
        float top = -std::numeric_limits<float>::infinity();
        for (int i = 0; i < count; ++i)
        {
            e = step (e, i);
            envelopes[i] = e;
            top = std::max (top, e);
        }
        envelope = e;
        return top;
    }

    float envelope; // after the last sample stepped

private:
    template <bool soft> void gains (const float* levelsDb, int count, float* out) const
    {
        int i = 0;
        for (; i + 4 <= count; i += 4)
            _mm_store_ps (out + i, lanes.gain<soft> (_mm_sub_ps (_mm_loadu_ps (levelsDb + i), threshold)));
        if (i == count)
            return;
        float tail[4] {}; // the end of the levels: no lane may read past it
        std::copy (levelsDb + i, levelsDb + count, tail);
        _mm_storeu_ps (tail, lanes.gain<soft> (_mm_sub_ps (_mm_loadu_ps (tail), threshold)));
        std::copy (tail, tail + (count - i), out + i);
    }

    const GainLanes lanes;
    const __m128 threshold;
    const bool softKnee;
    const float attack;
    const float release;
    alignas (16) float targets[blockSize];
};
} // namespace vsim::detail
