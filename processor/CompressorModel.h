#pragma once

#include "processor/CompressorSettings.h"

#include <algorithm>
#include <cmath>

// Offline model of a feed-forward compressor. The simulation engine and the
// SUGGEST search run it over a finished capture; it never touches live audio.
// Plain computation only: no allocation, no locks, no framework.
//
// The arithmetic is fixed to the last bit (single precision except the
// coefficient design and the detector filter, which are double), so that the
// fast kernels in SimulationKernel.h can reproduce it exactly. Build these
// sources with -ffp-contract=off and without -ffast-math.
namespace vsim
{

// One second-order section in transposed direct form II, a0 normalised to 1.
struct Biquad
{
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;
    double z1 = 0.0;
    double z2 = 0.0;
};

struct CompressorState
{
    CompressorSettings settings;
    float attackCoef = 0.0f;  // used while the gain falls
    float releaseCoef = 0.0f; // used while the gain rises (and on equality)
    float makeupGain = 1.0f;  // linear
    float slope = 0.0f;       // 1/ratio - 1, never positive
    float knee = 0.0f;        // full width in dB, never negative
    float envelope = 0.0f;    // smoothed gain in dB, 0 = no reduction
    bool rmsMode = false;
    float rmsCoef = 0.0f;
    float meanSquare = 0.0f;
    bool highPassOn = false;
    Biquad highPass[2]; // detector filters for left and right

    // Static gain curve: target gain in dB (at most 0) for a detector level in dB.
    float computeGain (float levelDb) const;

    // Advances detector and envelope by one sample read at the detector position;
    // returns the new envelope in dB.
    float step (float left, float right);

    // Linear gain for the current envelope, makeup included.
    float outputGain() const;
};

void prepareCompressor (CompressorState& state, const CompressorSettings& settings, double sampleRate);

// Writes the coefficients of an audio-EQ-cookbook high-pass; keeps z1 and z2.
void designHighPass (Biquad& filter, double sampleRate, float frequency, float q);

// Detector offset in samples, clamped to 0 ... numSamples - 1.
int lookaheadSamples (float lookaheadMs, double sampleRate, int numSamples);

// Deepest envelope (dB, at most 0) that the model reaches over the capture.
float measureMaxReduction (const float* left, const float* right, int numSamples, double sampleRate,
                           const CompressorSettings& settings);

// The pieces of one step, shared by CompressorState and the block kernels so that
// both run the very same operations in the very same order.
namespace detail
{
constexpr float dbToLog = 0.115129255f; // ln 10 / 20
constexpr float silenceOffset = 0.000000001f;

inline float filterSample (Biquad& f, float x)
{
    const double in = x;
    const double y = f.b0 * in + f.z1;
    f.z1 = f.b1 * in - f.a1 * y + f.z2;
    f.z2 = f.b2 * in - f.a2 * y;
    return static_cast<float> (y);
}

inline float peakLevel (float left, float right) { return std::max (std::fabs (left), std::fabs (right)); }

inline float rmsLevel (float& meanSquare, float rmsCoef, float level)
{
    const float square = level * level;
    meanSquare = (meanSquare - square) * rmsCoef + square;
    return std::sqrt (std::max (meanSquare, 0.0f));
}

// Argument of the log: the offset keeps silence finite (about -180 dB).
inline float levelToDb (float offsetLevel) { return 20.0f * std::log10 (offsetLevel); }

// x is the level above the threshold in dB. The knee edges belong to the outer
// branches. All three candidates are computed and one is picked by index, which
// keeps the compiler from branching around the division: a signal near the
// threshold would keep mispredicting such branches.
inline float gainCurve (float x, float slope, float knee)
{
    const float above = slope * x;
    if (knee <= 0.0f)
        return x > 0.0f ? above : 0.0f;
    const float half = knee / 2.0f;
    const float d = x + half;
    const float candidates[3] = { 0.0f, slope * (d * d) / (2.0f * knee), above };
    const int pick = x <= -half ? 0 : (x >= half ? 2 : 1);
    return candidates[pick];
}

inline float smoothEnvelope (float envelope, float target, float attackCoef, float releaseCoef)
{
    const float coef = target < envelope ? attackCoef : releaseCoef;
    return (envelope - target) * coef + target;
}

inline float envelopeGain (float envelope) { return envelope == 0.0f ? 1.0f : std::exp (envelope * dbToLog); }
} // namespace detail

} // namespace vsim
