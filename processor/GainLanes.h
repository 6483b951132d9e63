#pragma once

#include "processor/CompressorModel.h"

#include <emmintrin.h>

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

    // smoothEnvelope.
    __m128 smooth (__m128 envelope, __m128 target) const
    {
        const __m128 coef = select (_mm_cmplt_ps (target, envelope), attack, release);
        return _mm_add_ps (_mm_mul_ps (_mm_sub_ps (envelope, target), coef), target);
    }

    // std::min (deepest, envelope), as the scalar loops take it.
    static __m128 lower (__m128 deepest, __m128 envelope)
    {
        return select (_mm_cmplt_ps (envelope, deepest), envelope, deepest);
    }
};
} // namespace vsim::detail
