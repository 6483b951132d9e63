// Built with AVX enabled, and entered only where hasAvx(). Everything the sweep
// calls is inlined into it (flatten), so that no copy of a shared inline function
// built for AVX can stand in for the plain one elsewhere in the program.
#include "processor/ThresholdSweep.h"

#include <immintrin.h>

namespace vsim::detail
{
namespace
{
// Eight float lanes; the comparisons are the ordered, signalling ones that SSE's
// cmpgt, cmpge and cmple are.
struct AvxLanes
{
    using Vector = __m256;
    static constexpr int width = 8;

    static Vector broadcast (float x) { return _mm256_set1_ps (x); }
    static Vector zero() { return _mm256_setzero_ps(); }
    static Vector load (const float* p) { return _mm256_loadu_ps (p); }
    static void store (float* p, Vector a) { _mm256_storeu_ps (p, a); }
    static Vector add (Vector a, Vector b) { return _mm256_add_ps (a, b); }
    static Vector sub (Vector a, Vector b) { return _mm256_sub_ps (a, b); }
    static Vector mul (Vector a, Vector b) { return _mm256_mul_ps (a, b); }
    static Vector div (Vector a, Vector b) { return _mm256_div_ps (a, b); }
    static Vector min (Vector a, Vector b) { return _mm256_min_ps (a, b); }
    static Vector max (Vector a, Vector b) { return _mm256_max_ps (a, b); }
    static Vector greater (Vector a, Vector b) { return _mm256_cmp_ps (a, b, _CMP_GT_OS); }
    static Vector greaterOrEqual (Vector a, Vector b) { return _mm256_cmp_ps (a, b, _CMP_GE_OS); }
    static Vector lessOrEqual (Vector a, Vector b) { return _mm256_cmp_ps (a, b, _CMP_LE_OS); }
    static Vector bitAnd (Vector a, Vector b) { return _mm256_and_ps (a, b); }
    static Vector bitAndNot (Vector a, Vector b) { return _mm256_andnot_ps (a, b); } // ~a & b
    static Vector bitOr (Vector a, Vector b) { return _mm256_or_ps (a, b); }
};
} // namespace

__attribute__ ((flatten)) void sweepDeepestAvx (const CompressorState& state, const float* levelsDb, int n,
                                                const float* thresholds, float* deepest)
{
    sweepDeepest<AvxLanes> (state, levelsDb, n, thresholds, deepest);
}
} // namespace vsim::detail
