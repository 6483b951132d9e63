#pragma once

#include "processor/CompressorModel.h"

#include <emmintrin.h>

#include <algorithm>
#include <limits>

namespace vsim::detail
{
// The gain curve and the envelope step of CompressorState, four lanes at a time.
// Every SSE operation here is the IEEE operation that the scalar model performs,
// and selections replace its branches, so each lane is bit for bit the model.
struct GainLanes
{
    __m128 slope, half, minusHalf, twoKnee, attack, release, zero;

    explicit GainLanes (const CompressorState& state)
        : slope (_mm_set1_ps (state.slope)), half (_mm_set1_ps (state.knee / 2.0f)),
          minusHalf (_mm_set1_ps (-(state.knee / 2.0f))), twoKnee (_mm_set1_ps (2.0f * state.knee)),
          attack (_mm_set1_ps (state.attackCoef)), release (_mm_set1_ps (state.releaseCoef)), zero (_mm_setzero_ps())
    {
    }

    // a where mask is set, else b.
    static __m128 select (__m128 mask, __m128 a, __m128 b)
    {
        return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
    }

    // gainCurve of x, the level above the threshold; softKnee is knee > 0.
    template <bool softKnee> __m128 gain (__m128 x) const
    {
        const __m128 above = _mm_mul_ps (slope, x);
        if constexpr (! softKnee)
            return select (_mm_cmpgt_ps (x, zero), above, zero);
        const __m128 d = _mm_add_ps (x, half);
        const __m128 inside = _mm_div_ps (_mm_mul_ps (slope, _mm_mul_ps (d, d)), twoKnee);
        const __m128 upper = select (_mm_cmpge_ps (x, half), above, inside);
        return select (_mm_cmple_ps (x, minusHalf), zero, upper);
    }

    // smoothEnvelope in two operations fewer. It takes the attack coefficient just
    // where d = envelope - target > 0, and there attack x d <= release x d exactly
    // when attack <= release; where d <= 0 it takes the release coefficient, and
    // then release x d <= attack x d. So with attack <= release (attackNotSlower)
    // the lesser product is always the one smoothEnvelope forms, otherwise the
    // greater one. Equal zeros and NaN products agree either way.
    template <bool attackNotSlower> __m128 smooth (__m128 envelope, __m128 target) const
    {
        const __m128 d = _mm_sub_ps (envelope, target);
        const __m128 byAttack = _mm_mul_ps (d, attack);
        const __m128 byRelease = _mm_mul_ps (d, release);
        return _mm_add_ps (attackNotSlower ? _mm_min_ps (byAttack, byRelease) : _mm_max_ps (byAttack, byRelease),
                           target);
    }

    // std::min (deepest, envelope), as the scalar loops take it: minps returns its
    // first operand where it is less, else (equal, or either NaN) the second.
    static __m128 lower (__m128 deepest, __m128 envelope) { return _mm_min_ps (envelope, deepest); }
};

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
