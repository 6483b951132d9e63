#pragma once

#include "processor/CompressorModel.h"
#include "processor/DecibelLanes.h"
#include "processor/SimulationKernel.h"
#include "processor/ThresholdSweep.h"

#include <emmintrin.h>

#include <memory>

namespace vsim
{
namespace detail
{
// filterSample of both channels at once: lane 0 filters the left sample, lane 1
// the right, with the same double operations in the same order.
struct FilterPair
{
    __m128d b0, b1, b2, a1, a2, z1, z2;

    FilterPair (const Biquad& l, const Biquad& r)
        : b0 (_mm_set_pd (r.b0, l.b0)), b1 (_mm_set_pd (r.b1, l.b1)), b2 (_mm_set_pd (r.b2, l.b2)),
          a1 (_mm_set_pd (r.a1, l.a1)), a2 (_mm_set_pd (r.a2, l.a2)), z1 (_mm_set_pd (r.z1, l.z1)),
          z2 (_mm_set_pd (r.z2, l.z2))
    {
    }

    // The filtered left and right samples in lanes 0 and 1.
    __m128 run (float left, float right)
    {
        const __m128d in = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_set_ss (left), _mm_set_ss (right)));
        const __m128d y = _mm_add_pd (_mm_mul_pd (b0, in), z1);
        z1 = _mm_add_pd (_mm_sub_pd (_mm_mul_pd (b1, in), _mm_mul_pd (a1, y)), z2);
        z2 = _mm_sub_pd (_mm_mul_pd (b2, in), _mm_mul_pd (a2, y));
        return _mm_cvtpd_ps (y);
    }

    void store (Biquad& l, Biquad& r) const
    {
        _mm_storel_pd (&l.z1, z1);
        _mm_storeh_pd (&r.z1, z1);
        _mm_storel_pd (&l.z2, z2);
        _mm_storeh_pd (&r.z2, z2);
    }
};

// The detector of CompressorState::step, one sample at a time: the level in dB
// of sample p (read at min(p + lookahead, numSamples - 1)) goes to out[p - origin].
// The logarithms are taken a group at a time, in lanes, so a level is in dB once
// advanceTo or finish has passed it. A plain value: a caller keeps its running
// values in registers by working on a local copy. finish() hands the filters and
// the mean square back to the state.
template <bool highPass, bool rms> class Detector
{
public:
    Detector (const CompressorState& s, const float* l, const float* r, int numSamples, int lookaheadSamples, int from,
              float* levels, int origin)
        : left (l), right (r), last (numSamples - 1), lookahead (lookaheadSamples), out (levels), first (origin),
          position (from), logged (from), filters (s.highPass[0], s.highPass[1]), meanSquare (s.meanSquare),
          rmsCoef (s.rmsCoef)
    {
    }

    int cursor() const { return position; }

    void advance()
    {
        const int d = std::min (position + lookahead, last);
        float a = left[d];
        float b = right[d];
        if constexpr (highPass)
        {
            const __m128 filtered = filters.run (a, b);
            a = _mm_cvtss_f32 (filtered);
            b = _mm_cvtss_f32 (_mm_shuffle_ps (filtered, filtered, 1));
        }
        float level = peakLevel (a, b);
        if constexpr (rms)
            level = rmsLevel (meanSquare, rmsCoef, level);
        out[position++ - first] = level + silenceOffset;
        if (position - logged == logGroup || position > last)
            takeLogs();
    }

    // end <= numSamples.
    void advanceTo (int end)
    {
        while (position < end)
            advance();
        takeLogs();
    }

    // One step, unless the levels reach `end` already; only advanceTo completes a group.
    void advanceToward (int end)
    {
        if (position < end)
            advance();
    }

    void finish (CompressorState& s)
    {
        takeLogs();
        filters.store (s.highPass[0], s.highPass[1]);
        s.meanSquare = meanSquare;
    }

private:
    // Levels whose logarithms are taken together, while the serial chain of the
    // filters and the mean square runs on.
    static constexpr int logGroup = 16;

    void takeLogs()
    {
        levelsToDb (out + (logged - first), out + (logged - first), position - logged);
        logged = position;
    }

    const float* left;
    const float* right;
    int last;
    int lookahead;
    float* out;
    int first; // the sample whose level goes to out[0]
    int position;
    int logged;
    FilterPair filters;
    float meanSquare;
    float rmsCoef;
};

// For callers whose levels are all there: nothing to compute.
struct NoDetector
{
    void advanceTo (int) {}
    void advanceToward (int) {}
};

// Runs use (detector), which returns a flag, with the Detector for the state's
// filter and detector choice, and hands the detector's running values back to
// the state afterwards.
template <typename Use>
bool withDetector (CompressorState& state, const float* left, const float* right, int numSamples, int lookahead,
                   int from, float* levels, int origin, Use&& use)
{
    auto run = [&] (auto detector)
    {
        const bool result = use (detector);
        detector.finish (state);
        return result;
    };
    if (state.highPassOn)
        return state.rmsMode
                   ? run (Detector<true, true> (state, left, right, numSamples, lookahead, from, levels, origin))
                   : run (Detector<true, false> (state, left, right, numSamples, lookahead, from, levels, origin));
    return state.rmsMode
               ? run (Detector<false, true> (state, left, right, numSamples, lookahead, from, levels, origin))
               : run (Detector<false, false> (state, left, right, numSamples, lookahead, from, levels, origin));
}
} // namespace detail

// The detector level in dB of every sample of a capture: all that a step computes
// before the gain curve. It depends on the capture and on the sidechain filter, the
// detector and the lookahead only, not on threshold, ratio, knee, attack, release or
// makeup, which are what a user turns most. So the levels are kept, and a simulation
// pass or a SUGGEST measurement replays just the gain curve and the envelope on them,
// with the very operations of CompressorState::step. They are computed from the start
// of the capture on, as far as someone needed them.
class DetectorLevels
{
public:
    // Makes these the levels of `settings` over the capture. Those already computed
    // are kept when they are of the same filter, detector and lookahead; otherwise
    // none are, and memory for numSamples (>= 1) floats is allocated unless held.
    void select (const float* left, const float* right, int numSamples, double sampleRate,
                 const CompressorSettings& settings);

    int size() const { return key.numSamples; }
    int computed() const { return count; } // levels 0 ... computed()-1 are ready
    const float* data() const { return levelsDb.get(); }

    // Computes the levels up to `end` (at most size()). Returns false, keeping what
    // it computed, when shouldStop (may be null), asked between blocks of samples,
    // asks to stop.
    bool computeTo (int end, StopPredicate shouldStop = nullptr, void* stopContext = nullptr);

    // Runs use (detector), which returns a flag, with a detector that computes the
    // next levels one sample at a time (detail::Detector) for a caller that
    // interleaves that serial work with its own, or with detail::NoDetector when
    // all are computed.
    template <typename Use> bool compute (Use&& use)
    {
        if (count == key.numSamples)
        {
            detail::NoDetector none;
            return use (none);
        }
        return detail::withDetector (detector, left, right, key.numSamples, key.lookahead, count, levelsDb.get(), 0,
                                     [&] (auto& d)
                                     {
                                         const bool result = use (d);
                                         count = d.cursor();
                                         return result;
                                     });
    }

    // Frees the memory.
    void release();

    // For the first sweepLanes() thresholds at once (eight or sixteen, by what the
    // processor runs), whether measureMaxReduction, for the settings `state` was
    // prepared with but that threshold, reports a reduction of more than `reduction`
    // dB (a positive amount, as SUGGEST's goals ask for). One sweep over the levels
    // (all computed); the exceeds of the other thresholds are false.
    static constexpr int sweepWidth = detail::sweepWidth;
    static int sweepLanes() { return detail::widestSweep(); }
    void exceedsReduction (const CompressorState& state, const float (&thresholds)[sweepWidth], float reduction,
                           bool (&exceeds)[sweepWidth]) const;

    // The final pass of a search (levels all computed), for four thresholds at once:
    // for the settings `state` was prepared with but each threshold, the deepest
    // envelope that the model with output gain reaches over the capture, and the
    // highest |gain x sample| it gives (outPeak).
    static constexpr int finalWidth = 4;
    void runWithOutput (const CompressorState& state, const float* left, const float* right,
                        const float (&thresholds)[finalWidth], float (&deepest)[finalWidth],
                        float (&outPeak)[finalWidth]) const;

private:
    // What the levels depend on, besides the capture itself.
    struct Key
    {
        int numSamples = 0; // 0: nothing selected
        double sampleRate = 0.0;
        int lookahead = 0;
        bool rms = false;
        bool highPass = false;
        float sidechain = 0.0f; // only while highPass

        bool operator== (const Key& other) const;
    };

    std::unique_ptr<float[]> levelsDb;
    int capacity = 0;
    Key key;
    const float* left = nullptr;
    const float* right = nullptr;
    CompressorState detector; // filters and mean square where the computed levels end
    int count = 0;
};

namespace detail
{
// Detector levels in dB of samples begin ... end-1 into levelsDb[0 ... end-begin-1],
// exactly as CompressorState::step computes them before the gain curve; the state's
// filters and mean square run on from where they stand.
void detectLevels (CompressorState& state, const float* left, const float* right, int numSamples, int lookahead,
                   int begin, int end, float* levelsDb);
} // namespace detail
} // namespace vsim
