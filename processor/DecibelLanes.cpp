#include "processor/DecibelLanes.h"

#include "processor/CompressorModel.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vsim::detail
{
namespace
{
// log10f(x) = log(m) / ln 10 + e log10 2 for x = m 2^e, with m in [1, 2) when
// x >= 1 and in [0.5, 1) below, the last term split in two floats. log(m) is
// computed in double as k ln 2 + log(c) + log1p(z/c - 1) for m = 2^k z, with 1/c
// and log(c) from the entry that the leading bits of z pick. The constants are
// those of the C library's tables.
struct TableEntry
{
    double inverse; // 1/c
    double log;     // log(c)
};

constexpr TableEntry table[16] = {
    { 0x1.661ec79f8f3bep+0, -0x1.57bf7808caadep-2 }, { 0x1.571ed4aaf883dp+0, -0x1.2bef0a7c06ddbp-2 },
    { 0x1.49539f0f010b0p+0, -0x1.01eae7f513a67p-2 }, { 0x1.3c995b0b80385p+0, -0x1.b31d8a68224e9p-3 },
    { 0x1.30d190c8864a5p+0, -0x1.6574f0ac07758p-3 }, { 0x1.25e227b0b8ea0p+0, -0x1.1aa2bc79c8100p-3 },
    { 0x1.1bb4a4a1a343fp+0, -0x1.a4e76ce8c0e5ep-4 }, { 0x1.12358f08ae5bap+0, -0x1.1973c5a611cccp-4 },
    { 0x1.0953f419900a7p+0, -0x1.252f438e10c1ep-5 }, { 0x1.0000000000000p+0, 0x0.0p+0 },
    { 0x1.e608cfd9a47acp-1, 0x1.aa5aa5df25984p-5 },  { 0x1.ca4b31f026aa0p-1, 0x1.c5e53aa362eb4p-4 },
    { 0x1.b2036576afce6p-1, 0x1.526e57720db08p-3 },  { 0x1.9c2d163a1aa2dp-1, 0x1.bc2860d224770p-3 },
    { 0x1.886e6037841edp-1, 0x1.1058bc8a07ee1p-2 },  { 0x1.767dcf5534862p-1, 0x1.4043057b6ee09p-2 },
};
constexpr double ln2 = 0x1.62e42fefa39efp-1;
constexpr double poly0 = -0x1.00ea348b88334p-2;
constexpr double poly1 = 0x1.5575b0be00b6ap-2;
constexpr double poly2 = -0x1.ffffef20a4123p-2;
constexpr float log10Of2High = 0x1.3441p-2f;
constexpr float log10Of2Low = 0x1.a84fb6p-21f;
constexpr float log10OfE = 0x1.bcb7b2p-2f;

constexpr std::int32_t tableOffset = 0x3f330000; // the bits of the first entry's lower edge

// Two of the four mantissa logs: log(c) + k ln 2 + log1p(r), r = z/c - 1, as the library
// evaluates its polynomial.
__m128d logOfPair (__m128 z, __m128i k, const std::int32_t* index)
{
    const __m128d zd = _mm_cvtps_pd (z);
    const __m128d kd = _mm_cvtepi32_pd (k);
    const __m128d inverse = _mm_set_pd (table[index[1]].inverse, table[index[0]].inverse);
    const __m128d logC = _mm_set_pd (table[index[1]].log, table[index[0]].log);

    const __m128d r = _mm_sub_pd (_mm_mul_pd (zd, inverse), _mm_set1_pd (1.0));
    const __m128d y0 = _mm_add_pd (_mm_mul_pd (kd, _mm_set1_pd (ln2)), logC);
    const __m128d r2 = _mm_mul_pd (r, r);
    __m128d y = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (poly1), r), _mm_set1_pd (poly2));
    y = _mm_add_pd (_mm_mul_pd (_mm_set1_pd (poly0), r2), y);
    return _mm_add_pd (_mm_mul_pd (y, r2), _mm_add_pd (y0, r));
}

// log10f of four positive normal floats.
__m128 log10OfFour (__m128 x)
{
    const __m128i bits = _mm_castps_si128 (x);
    const __m128i exponent = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (127));
    const __m128i below = _mm_srli_epi32 (exponent, 31); // 1 where x < 1: the mantissa goes to [0.5, 1)
    const __m128i mantissa = _mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x007fffff)),
                                           _mm_slli_epi32 (_mm_sub_epi32 (_mm_set1_epi32 (0x7f), below), 23));
    const __m128 e = _mm_cvtepi32_ps (_mm_add_epi32 (exponent, below));

    const __m128i fromTable = _mm_sub_epi32 (mantissa, _mm_set1_epi32 (tableOffset));
    alignas (16) std::int32_t index[4];
    _mm_store_si128 (reinterpret_cast<__m128i*> (index),
                     _mm_and_si128 (_mm_srli_epi32 (fromTable, 19), _mm_set1_epi32 (15)));
    const __m128i k = _mm_srai_epi32 (fromTable, 23);
    const __m128 z = _mm_castsi128_ps (
        _mm_sub_epi32 (mantissa, _mm_and_si128 (fromTable, _mm_set1_epi32 (static_cast<std::int32_t> (0xff800000u)))));

    const __m128d low = logOfPair (z, k, index);
    const __m128d high = logOfPair (_mm_movehl_ps (z, z), _mm_shuffle_epi32 (k, 0xee), index + 2);
    const __m128 logM = _mm_movelh_ps (_mm_cvtpd_ps (low), _mm_cvtpd_ps (high));

    return _mm_add_ps (
        _mm_add_ps (_mm_mul_ps (logM, _mm_set1_ps (log10OfE)), _mm_mul_ps (e, _mm_set1_ps (log10Of2Low))),
        _mm_mul_ps (e, _mm_set1_ps (log10Of2High)));
}

// Mask of the lanes the table covers: positive, normal, finite. Zero, subnormals,
// infinities and NaNs (a capture may hold any float) go to the library.
int normalLanes (__m128 x)
{
    const __m128i shifted = _mm_sub_epi32 (_mm_castps_si128 (x), _mm_set1_epi32 (0x00800000));
    // Unsigned shifted < 0x7f000000, as a signed comparison after flipping the top bit.
    const __m128i flip = _mm_set1_epi32 (static_cast<std::int32_t> (0x80000000u));
    const __m128i inside =
        _mm_cmplt_epi32 (_mm_xor_si128 (shifted, flip), _mm_set1_epi32 (static_cast<std::int32_t> (0xff000000u)));
    return _mm_movemask_ps (_mm_castsi128_ps (inside));
}

void lanesToDb (const float* offsetLevels, float* levelsDb, int count)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const __m128 x = _mm_loadu_ps (offsetLevels + i);
        if (normalLanes (x) == 0xf)
            _mm_storeu_ps (levelsDb + i, _mm_mul_ps (_mm_set1_ps (20.0f), log10OfFour (x)));
        else
            for (int j = i; j < i + 4; ++j)
                levelsDb[j] = levelToDb (offsetLevels[j]);
    }
    for (; i < count; ++i)
        levelsDb[i] = levelToDb (offsetLevels[i]);
}

// Compares the lanes with the library over 4096 floats spread evenly over the
// positive normal range (about 1.4 % of all floats tell this algorithm from a
// correctly rounded log10f, some 57 of these), once per process.
bool lanesMatchLibrary()
{
    constexpr int probes = 4096;
    constexpr std::uint32_t first = 0x00800000u;
    constexpr std::uint32_t stride = (0x7f800000u - first) / probes;
    alignas (16) float inputs[probes];
    alignas (16) float lanes[probes];
    for (int i = 0; i < probes; ++i)
    {
        const std::uint32_t bits = first + static_cast<std::uint32_t> (i) * stride + static_cast<std::uint32_t> (i);
        std::memcpy (&inputs[i], &bits, sizeof bits);
    }
    for (int i = 0; i < probes; i += 4)
        _mm_store_ps (lanes + i, log10OfFour (_mm_load_ps (inputs + i)));
    for (int i = 0; i < probes; ++i)
    {
        const float library = std::log10 (inputs[i]);
        if (std::memcmp (&library, &lanes[i], sizeof library) != 0)
            return false;
    }
    return true;
}
} // namespace

bool decibelLanesMatchLibrary()
{
    static const bool matches = lanesMatchLibrary();
    return matches;
}

void levelsToDb (const float* offsetLevels, float* levelsDb, int count)
{
    if (decibelLanesMatchLibrary())
    {
        lanesToDb (offsetLevels, levelsDb, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        levelsDb[i] = levelToDb (offsetLevels[i]);
}
} // namespace vsim::detail
