/*
 * Checks a stereo compressor model and its faster kernels against plain loops built only from the
 * model's own per-sample calls. The first groups pin down what prepareCompressor derives from the
 * settings, the static gain curve and the one-pole envelope recursion of step(). Two helpers,
 * referenceDeepest and referencePass, then act as the oracle: they run step(), outputGain() and
 * lookaheadSamples sample by sample. measureMaxReduction, simulatePass and the DetectorLevels
 * sweeps must match that oracle bit for bit on synthetic captures, including captures that carry
 * NaN and infinity. DetectorLevels must be given a capture with select() before its levels are
 * computed, and it keeps those levels from one pass to the next.
 */
#include "processor/CompressorModel.h"
#include "processor/DetectorLevels.h"
#include "processor/SimulationKernel.h"
#include "processor/ThresholdSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
using vsim::CompressorState;

// Returns a state that is ready to step for the given settings. The 48 kHz default is the rate
// most cases below assume.
CompressorState prepared (const CompressorSettings& settings, double sampleRate = 48000.0)
{
    CompressorState state;
    vsim::prepareCompressor (state, settings, sampleRate);
    return state;
}

// The arguments follow the order of the controls, with makeup last even though it is stored before
// detector. A sidechain of 20 Hz leaves the high-pass off, as the SidechainFilter test shows, so
// the defaults give an unfiltered peak detector with no lookahead.
CompressorSettings makeSettings (float threshold, float ratio, float knee, float attack, float release,
                                 float lookahead = 0.0f, float sidechain = 20.0f, int detector = 0, float makeup = 0.0f)
{
    CompressorSettings s;
    s.threshold = threshold;
    s.ratio = ratio;
    s.knee = knee;
    s.attack = attack;
    s.release = release;
    s.lookahead = lookahead;
    s.sidechain = sidechain;
    s.makeup = makeup;
    s.detector = detector;
    return s;
}

// Compares the stored bits rather than the values. A NaN then equals a NaN with the same bits,
// which EXPECT_EQ would reject, and +0 and -0 count as different. The bit-for-bit kernel checks
// below rely on both.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof a) == 0; }

// ---------------------------------------------------------------- preparation

TEST (CompressorPrepare, SmoothingCoefficientsFollowTheTimeConstants)
{
    struct Case
    {
        float ms;
        double sampleRate;
        double seconds; // the float seconds after the 1 us floor, widened
    };
    // Each case expects exp(-1 / (seconds * rate)). For example, 10 ms at 48 kHz gives
    // exp(-1/480), about 0.997919. Times of zero or below fall to the same floor.
    const Case cases[] = {
        { 10.0f, 48000.0, static_cast<double> (10.0f * 0.001f) },
        { 0.1f, 44100.0, static_cast<double> (0.1f * 0.001f) },
        { 2000.0f, 96000.0, static_cast<double> (2000.0f * 0.001f) },
        { 0.0f, 48000.0, static_cast<double> (0.000001f) },  // floor: practically instant
        { -5.0f, 48000.0, static_cast<double> (0.000001f) }, // negative times hit the floor too
    };
    for (const Case& c : cases)
    {
        const CompressorState state = prepared (makeSettings (-18.0f, 4.0f, 0.0f, c.ms, c.ms), c.sampleRate);
        // The time is computed in float, widened, evaluated in double and rounded back to float.
        // EXPECT_EQ needs the model to take this same path exactly, not merely to come close.
        const float expected = static_cast<float> (std::exp (-1.0 / (c.seconds * c.sampleRate)));
        // Attack and release are given the same time, so one expected value serves both
        // coefficients.
        EXPECT_EQ (state.attackCoef, expected) << c.ms << " ms at " << c.sampleRate;
        EXPECT_EQ (state.releaseCoef, expected) << c.ms << " ms at " << c.sampleRate;
    }

    // A sample rate of 0 hits the 1e-6 sample floor instead of dividing by zero.
    EXPECT_EQ (prepared (CompressorSettings {}, 0.0).attackCoef, static_cast<float> (std::exp (-1.0 / 0.000001)));
}

// The RMS averager uses a fixed 10 ms window that does not depend on attack or release. At 48 kHz
// it comes to the same exp(-1/480) as the 10 ms attack case above.
TEST (CompressorPrepare, RmsCoefficientUsesTenMilliseconds)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
        EXPECT_EQ (prepared (CompressorSettings {}, sampleRate).rmsCoef,
                   static_cast<float> (std::exp (-1.0 / (sampleRate * static_cast<double> (0.01f)))));
}

TEST (CompressorPrepare, MakeupSlopeKneeAndDetector)
{
    // Gives the linear makeup gain for a dB value, 10^(dB/20): 6 dB gives about 1.9953 and 24 dB
    // about 15.849, while 0 dB must be exactly 1.
    auto withMakeup = [] (float db)
    {
        CompressorSettings s;
        s.makeup = db;
        return prepared (s).makeupGain;
    };
    EXPECT_EQ (withMakeup (0.0f), 1.0f);
    EXPECT_NEAR (withMakeup (6.0f), 1.9953f, 0.0001f);
    EXPECT_NEAR (withMakeup (24.0f), 15.849f, 0.001f);

    struct Case
    {
        float ratio;
        float slope;
    };
    // The slope is 1/ratio - 1, so 4:1 gives -0.75 and 2:1 gives -0.5. A ratio of 1 or below gives
    // 0, so the curve never expands.
    for (const Case& c : { Case { 4.0f, -0.75f }, Case { 2.0f, -0.5f }, Case { 1.0f, 0.0f }, Case { 0.5f, 0.0f } })
    {
        CompressorSettings s;
        s.ratio = c.ratio;
        EXPECT_EQ (prepared (s).slope, c.slope) << "ratio " << c.ratio;
    }

    // A negative knee width is clamped to 0, and a positive one is kept as it is.
    CompressorSettings s;
    s.knee = -3.0f;
    EXPECT_EQ (prepared (s).knee, 0.0f);
    s.knee = 6.0f;
    EXPECT_EQ (prepared (s).knee, 6.0f);

    // Only detector 1 selects RMS mode. Both 2 and the out-of-range -1 fall back to peak.
    for (int detector : { 0, 1, 2, -1 })
    {
        s.detector = detector;
        EXPECT_EQ (prepared (s).rmsMode, detector == 1) << "detector " << detector;
    }
}

// The filter switches on only strictly above 20 Hz, so exactly 20 Hz leaves it off.
TEST (CompressorPrepare, SidechainFilterSwitchesOnAbove20Hz)
{
    CompressorSettings s;
    s.sidechain = 20.0f;
    EXPECT_FALSE (prepared (s).highPassOn);
    s.sidechain = 20.01f;
    EXPECT_TRUE (prepared (s).highPassOn);
}

// Compares designHighPass with the audio EQ cookbook high-pass normalised by a0. The Q of
// 0.70710677 is 1/sqrt(2).
TEST (CompressorPrepare, HighPassIsTheCookbookSection)
{
    struct Case
    {
        double sampleRate;
        float frequency;
    };
    for (const Case& c : { Case { 48000.0, 100.0f }, Case { 44100.0, 500.0f }, Case { 96000.0, 20.01f } })
    {
        vsim::Biquad f;
        // The filter memories are preset to non-zero values to show that designing coefficients
        // leaves them alone.
        f.z1 = 0.25;
        f.z2 = -0.5;
        vsim::designHighPass (f, c.sampleRate, c.frequency, 0.70710677f);

        // This is the normalised angular frequency: 100 Hz at 48 kHz gives w of about 0.01309 rad.
        const double w = 2.0 * 3.141592653589793 * static_cast<double> (c.frequency) / c.sampleRate;
        const double alpha = std::sin (w) / (2.0 * static_cast<double> (0.70710677f));
        const double a0 = 1.0 + alpha;
        EXPECT_NEAR (f.b0, (1.0 + std::cos (w)) / 2.0 / a0, 1e-15);
        EXPECT_NEAR (f.b1, -(1.0 + std::cos (w)) / a0, 1e-15);
        // b2 must equal b0 exactly, not just within the tolerance.
        EXPECT_EQ (f.b2, f.b0);
        EXPECT_NEAR (f.a1, -2.0 * std::cos (w) / a0, 1e-15);
        EXPECT_NEAR (f.a2, (1.0 - alpha) / a0, 1e-15);
        // At DC the numerator is (1+cos w)/2 - (1+cos w) + (1+cos w)/2, which is 0.
        EXPECT_NEAR (f.b0 + f.b1 + f.b2, 0.0, 1e-15) << "a high-pass blocks DC";
        EXPECT_EQ (f.z1, 0.25) << "the memories are not the designer's business";
        EXPECT_EQ (f.z2, -0.5);
    }
}

TEST (CompressorPrepare, ResetsTheRunningValues)
{
    // Uses the RMS detector and a 100 Hz sidechain, so the envelope, meanSquare and the filter
    // memories all move away from zero before the state is prepared again.
    const CompressorSettings s = makeSettings (-30.0f, 4.0f, 0.0f, 1.0f, 50.0f, 0.0f, 100.0f, 1);
    CompressorState state = prepared (s);
    for (int i = 0; i < 100; ++i)
        state.step (0.9f, -0.7f);
    // Makes sure the state really moved. Without this the reset checks below would prove nothing.
    ASSERT_LT (state.envelope, 0.0f);

    vsim::prepareCompressor (state, s, 48000.0);
    EXPECT_EQ (state.envelope, 0.0f);
    EXPECT_EQ (state.meanSquare, 0.0f);
    // Every section of the sidechain filter has to come back with cleared memories.
    for (const vsim::Biquad& f : state.highPass)
    {
        EXPECT_EQ (f.z1, 0.0);
        EXPECT_EQ (f.z2, 0.0);
    }
}

// ----------------------------------------------------------------- gain curve

TEST (CompressorGainCurve, KneeEdgesBelongToTheOuterBranches)
{
    struct Case
    {
        float knee;
        float levelDb; // threshold is -20, ratio 4 (slope -0.75)
        float expected;
    };
    const float slope = -0.75f;
    // A 6 dB knee around -20 dB spans -23 to -17 dB. Inside it the gain is slope * (x + 23)^2 /
    // 12, so -20 gives 9/12 * slope, about -0.5625. The upper edge gives 36/12 * slope, which
    // equals the straight slope of 3 * -0.75.
    const Case cases[] = {
        { 0.0f, -20.0f, 0.0f }, // hard knee at the threshold
        { 0.0f, -10.0f, slope * 10.0f },
        { 0.0f, -30.0f, 0.0f },
        { 6.0f, -23.0f, 0.0f },                 // lower edge
        { 6.0f, -17.0f, 3.0f * slope },         // upper edge
        { 6.0f, -20.0f, slope * 9.0f / 12.0f }, // threshold: 3^2 / (2 * 6)
        { 6.0f, -22.0f, slope * 1.0f / 12.0f }, // inside: 1^2 / 12
        { 6.0f, -10.0f, slope * 10.0f },        // above the knee: the plain slope
        { 6.0f, -40.0f, 0.0f },
    };
    // Threshold -20 and ratio 4 are fixed, and only the knee changes from case to case.
    CompressorSettings s = makeSettings (-20.0f, 4.0f, 0.0f, 10.0f, 100.0f);
    for (const Case& c : cases)
    {
        s.knee = c.knee;
        // FLOAT_EQ allows a few ulps, because the knee and straight branches reach the same value
        // by different arithmetic.
        EXPECT_FLOAT_EQ (prepared (s).computeGain (c.levelDb), c.expected) << "knee " << c.knee << " at " << c.levelDb;
    }
}

TEST (CompressorGainCurve, SoftKneeIsContinuousAtItsEdges)
{
    // At the upper edge the curve falls at 0.75 dB per dB, so a 0.002 dB step in level already
    // moves the result by about 0.0015. That is why this tolerance is wider than the one at the
    // lower edge.
    const CompressorState state = prepared (makeSettings (-20.0f, 4.0f, 6.0f, 10.0f, 100.0f));
    EXPECT_NEAR (state.computeGain (-23.001f), state.computeGain (-22.999f), 1e-5f);
    EXPECT_NEAR (state.computeGain (-17.001f), state.computeGain (-16.999f), 2e-3f);
}

TEST (CompressorGainCurve, SilenceNeverReduces)
{
    // The lowest threshold the controls allow, with the widest knee.
    CompressorState state = prepared (makeSettings (-60.0f, 20.0f, 24.0f, 0.1f, 5.0f, 0.0f, 500.0f, 0));
    // From a zero envelope with a zero target, the recursion keeps it at exactly 0.
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ (state.step (0.0f, 0.0f), 0.0f);
    EXPECT_EQ (state.outputGain(), 1.0f);
}

// ----------------------------------------------------------------- the step

TEST (CompressorStep, AttackAndReleaseFollowTheOnePoleRecursion)
{
    // Full scale (0 dB) against a -20 dB threshold at 2:1: target -10 dB.
    CompressorState state = prepared (makeSettings (-20.0f, 2.0f, 0.0f, 1.0f, 10.0f));
    // Both coefficients are read from the state, so the expected sequence uses the same float
    // values as the model.
    const float a = state.attackCoef;
    const float r = state.releaseCoef;
    float expected = 0.0f;
    for (int i = 0; i < 5; ++i)
    {
        // At full scale the level is 0 dB, which is 20 dB over the threshold, and a slope of -0.5
        // makes the target -10 dB. Each step computes envelope = (envelope - target) * coef +
        // target, and the attack coefficient applies while the target is below the envelope. The
        // quieter -0.25 channel does not count.
        expected = (expected - -10.0f) * a + -10.0f;
        ASSERT_EQ (state.step (1.0f, -0.25f), expected) << "attack step " << i;
    }
    for (int i = 0; i < 5; ++i)
    {
        // With silence the target is 0, above the envelope, so the release coefficient pulls the
        // envelope back toward 0.
        expected = (expected - 0.0f) * r + 0.0f;
        ASSERT_EQ (state.step (0.0f, 0.0f), expected) << "release step " << i;
    }
    // 0.115129255 is ln(10)/20, so this is 10^(envelope/20), with makeup at 0 dB.
    EXPECT_EQ (state.outputGain(), std::exp (expected * 0.115129255f));
}

// Both inputs reach 0.8 in magnitude on one side, whatever the sign. So only the largest absolute
// value of the pair reaches the detector.
TEST (CompressorStep, LouderChannelDrivesTheDetector)
{
    CompressorState left = prepared (makeSettings (-20.0f, 4.0f, 0.0f, 1.0f, 10.0f));
    CompressorState right = left;
    CompressorState both = left;
    for (int i = 0; i < 50; ++i)
    {
        const float e = both.step (-0.8f, 0.8f);
        ASSERT_EQ (left.step (-0.8f, 0.1f), e);
        ASSERT_EQ (right.step (0.0f, 0.8f), e);
    }
}

// Once the envelope equals the target, (0) * coef + target returns the target unchanged on every
// step.
TEST (CompressorStep, EqualTargetKeepsTheEnvelope)
{
    CompressorState state = prepared (makeSettings (-20.0f, 4.0f, 0.0f, 10.0f, 100.0f));
    // This is the level the detector derives from 0.5: 20*log10(0.5 + 1e-9), about -6.02 dB. That
    // is about 14 dB over -20, which gives a target near -10.5 dB.
    const float target = state.computeGain (20.0f * std::log10 (0.5f + 0.000000001f));
    state.envelope = target;
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ (state.step (0.5f, 0.5f), target);
}

// A ratio of 1 gives a slope of 0, so even full scale against a -60 dB threshold targets 0 dB. The
// output gain is then the 6 dB makeup alone.
TEST (CompressorStep, RatioOneNeverReducesAndLeavesTheMakeup)
{
    CompressorState state = prepared (makeSettings (-60.0f, 1.0f, 0.0f, 0.1f, 5.0f, 0.0f, 20.0f, 0, 6.0f));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (state.step (1.0f, -1.0f), 0.0f);
    EXPECT_EQ (state.outputGain(), state.makeupGain);
}

// 9600 samples at 48 kHz is 200 ms, or twenty of the 10 ms RMS windows. The root mean square of a
// unit sine is 1/sqrt(2), about 0.7071, and the tolerance absorbs the averager's ripple.
TEST (CompressorStep, RmsOfASettledSineIsAboutSeventyPercentOfThePeak)
{
    CompressorState state = prepared (makeSettings (-20.0f, 4.0f, 0.0f, 10.0f, 100.0f, 0.0f, 20.0f, 1));
    for (int i = 0; i < 9600; ++i) // 200 ms of 1 kHz
    {
        const float x = static_cast<float> (std::sin (2.0 * 3.141592653589793 * 1000.0 * i / 48000.0));
        state.step (x, x);
    }
    EXPECT_NEAR (std::sqrt (state.meanSquare), 0.7071f, 0.02f);
}

TEST (CompressorStep, SidechainFilterIgnoresDc)
{
    // A DC offset well above the threshold: only the unfiltered detector keeps reducing.
    CompressorState plain = prepared (makeSettings (-20.0f, 4.0f, 0.0f, 1.0f, 20.0f, 0.0f, 20.0f));
    // At 200 Hz the high-pass removes the 0.5 DC after its transient, so the detector falls silent
    // and the envelope recovers to near 0. At 20 Hz the filter is off, and the envelope settles
    // near the -10.5 dB target.
    CompressorState filtered = prepared (makeSettings (-20.0f, 4.0f, 0.0f, 1.0f, 20.0f, 0.0f, 200.0f));
    for (int i = 0; i < 48000; ++i)
    {
        plain.step (0.5f, 0.5f);
        filtered.step (0.5f, 0.5f);
    }
    EXPECT_LT (plain.envelope, -10.0f);
    EXPECT_GT (filtered.envelope, -0.01f);
}

TEST (CompressorStep, OutputGainIsExactlyOneWithoutReductionOrMakeup)
{
    // Default settings with a zero envelope and no makeup must give exactly 1. Then -6 dB gives
    // 10^(-0.3), about 0.5012.
    CompressorState state = prepared (CompressorSettings {});
    EXPECT_EQ (state.outputGain(), 1.0f);
    state.envelope = -6.0f;
    EXPECT_NEAR (state.outputGain(), 0.5012f, 0.0001f);
}

// ------------------------------------------------------------------ lookahead

TEST (CompressorLookahead, RoundsHalvesAwayFromZeroAndClamps)
{
    struct Case
    {
        float ms;
        double sampleRate;
        int numSamples;
        int expected;
    };
    // Worked values: 0.5 ms at 1 kHz is half a sample and rounds up to 1. 2 ms at 48 kHz gives 96,
    // and 20 ms at 44.1 kHz gives 882. Results are clamped to numSamples - 1, so 1000 ms on 100
    // samples gives 99, while 1 or 0 samples give 0. Negative times give 0, and 1e30 ms is clamped
    // rather than overflowing an int.
    const Case cases[] = {
        { 0.5f, 1000.0, 100, 1 }, // exact ties round up, not to even
        { 1.5f, 1000.0, 100, 2 },       { 2.5f, 1000.0, 100, 3 },
        { 0.4f, 1000.0, 100, 0 },       { 2.0f, 48000.0, 48000, 96 },
        { 20.0f, 44100.0, 48000, 882 }, { -0.5f, 1000.0, 100, 0 },     // negative: no lookahead
        { -3.0f, 48000.0, 100, 0 },     { 1000.0f, 48000.0, 100, 99 }, // longer than the capture
        { 1000.0f, 48000.0, 1, 0 },     { 1000.0f, 48000.0, 0, 0 },
        { 1.0e30f, 48000.0, 100, 99 }, // far beyond the int range
    };
    for (const Case& c : cases)
        EXPECT_EQ (vsim::lookaheadSamples (c.ms, c.sampleRate, c.numSamples), c.expected)
            << c.ms << " ms at " << c.sampleRate << ", " << c.numSamples << " samples";
}

// ------------------------------------------------------------ test captures

struct Capture
{
    std::vector<float> left;
    std::vector<float> right;
    // Both channels always have the same length, and the left one stands for the size.
    int size() const { return static_cast<int> (left.size()); }
};

// Tone, noise bursts, exact silence (with signed zeros) and a hard DC step, so
// that every branch of the model and both gain trace signs are exercised.
Capture makeCapture (int n, double sampleRate = 48000.0)
{
    Capture c;
    c.left.resize (static_cast<std::size_t> (n));
    c.right.resize (static_cast<std::size_t> (n));
    // A fixed seed makes every capture of a given length identical from run to run, so mismatches
    // can be reproduced.
    std::uint32_t rng = 12345u;
    auto noise = [&rng]
    {
        // This is a 32-bit linear congruential step. Unsigned arithmetic wraps modulo 2^32 by
        // definition.
        rng = rng * 1664525u + 1013904223u;
        // The top 24 bits minus 2^23, divided by 2^23, give a value in [-1, 1).
        return static_cast<float> (static_cast<int> (rng >> 8) - (1 << 23)) / static_cast<float> (1 << 23);
    };
    for (int i = 0; i < n; ++i)
    {
        const double t = i / sampleRate;
        // Sections are 701 samples long and cycle through six kinds. Samples 0 to 700 are tone,
        // 701 to 1401 are a burst, and so on, and the cycle starts over at sample 4206.
        const int section = (i / 701) % 6;
        float l = 0.0f;
        float r = 0.0f;
        switch (section)
        {
        case 0: // swelling tone
            // The tone is modulated by |sin 7t| between 0.2 and 0.9 of full scale, and the right
            // channel is the left one at half level.
            l = static_cast<float> (0.9 * std::sin (0.05 * i) * (0.2 + 0.8 * std::fabs (std::sin (7.0 * t))));
            r = 0.5f * l;
            break;
        case 1: // decaying burst
            // Each channel draws its own noise. The decay restarts at every burst section, because
            // it uses i % 701.
            l = 0.95f * noise() * std::exp (-static_cast<float> (i % 701) / 150.0f);
            r = 0.95f * noise() * std::exp (-static_cast<float> (i % 701) / 150.0f);
            break;
        case 2: // digital silence, both zero signs
            // The channels alternate zero signs on different bit patterns, so max, min and the
            // output products meet both -0 and +0.
            l = (i & 1) ? -0.0f : 0.0f;
            r = (i & 2) ? 0.0f : -0.0f;
            break;
        case 3: // DC step, the sidechain filter's case
            // The DC is constant and of opposite sign on each side, which a filtered and an
            // unfiltered detector treat very differently.
            l = 0.6f;
            r = -0.6f;
            break;
        case 4: // quiet noise around typical thresholds
            l = 0.05f * noise();
            r = 0.2f * noise();
            break;
        default: // loud on one side only
            // The left channel is near silence and the right one is a loud sine, so the
            // louder-channel choice decides the level.
            l = 0.001f * noise();
            r = static_cast<float> (0.99 * std::sin (0.3 * i));
            break;
        }
        c.left[static_cast<std::size_t> (i)] = l;
        c.right[static_cast<std::size_t> (i)] = r;
    }
    return c;
}

// The same capture carrying what a broken plug-in upstream can send: a NaN and an
// infinity of each sign, in both channels, from three quarters of the way in. The
// model's state stays NaN once it has met one, so what comes after runs on NaN.
Capture withNonFiniteSamples (Capture c)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The bad samples go at 3/4 of the length and then every 3 samples. Any that would land past
    // the end are skipped: with n = 1 only the NaN at index 0 is written.
    const std::size_t at = c.left.size() * 3 / 4;
    const std::pair<std::vector<float>*, float> samples[] = {
        { &c.left, nan }, { &c.right, inf }, { &c.left, -inf }, { &c.right, nan }
    };
    for (std::size_t k = 0; k < std::size (samples); ++k)
        if (at + 3 * k < c.left.size())
            (*samples[k].first)[at + 3 * k] = samples[k].second;
    return c;
}

// The kernels' test captures: as made, and with non-finite samples.
std::vector<Capture> testCaptures (int n) { return { makeCapture (n), withNonFiniteSamples (makeCapture (n)) }; }

// ------------------------------------------------- measureMaxReduction

float referenceDeepest (const float* left, const float* right, int n, double sampleRate,
                        const CompressorSettings& settings)
{
    // This is the oracle for the deepest reduction. The state steps once per sample on the pair
    // lookahead samples ahead, and the result is the lowest envelope, starting from 0. Makeup
    // plays no part.
    CompressorState state = prepared (settings, sampleRate);
    const int lookahead = vsim::lookaheadSamples (settings.lookahead, sampleRate, n);
    float deepest = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Near the end the detector keeps reading the last sample. With n = 10 and lookahead 3, i
        // = 8 reads index 9.
        const int d = std::min (i + lookahead, n - 1);
        deepest = std::min (deepest, state.step (left[d], right[d]));
    }
    return deepest;
}

// Rows use the positional order of makeSettings. The fifth row has zero attack, which hits the
// time floor, and a 1000 ms lookahead that gets clamped to the capture. The last row pairs a slow
// attack with a fast release.
const CompressorSettings settingsTable[] = {
    makeSettings (-18.0f, 4.0f, 0.0f, 10.0f, 100.0f),                         // defaults-like peak
    makeSettings (-30.0f, 8.0f, 6.0f, 1.0f, 50.0f, 0.0f, 120.0f, 1),          // RMS, soft knee, filter
    makeSettings (-24.0f, 3.0f, 12.0f, 5.0f, 200.0f, 5.0f, 80.0f, 0, 6.0f),   // lookahead, makeup
    makeSettings (-40.0f, 20.0f, 24.0f, 0.1f, 5.0f, 20.0f, 500.0f, 1, 24.0f), // extremes of the controls
    makeSettings (0.0f, 2.0f, 0.0f, 0.0f, 2000.0f, 1000.0f, 20.0f),           // instant attack, lookahead > capture
    makeSettings (-12.0f, 1.0f, 3.0f, 20.0f, 300.0f, 2.0f, 60.0f),            // ratio 1: never reduces
    makeSettings (-60.0f, 1.5f, 0.0f, 200.0f, 5.0f, 0.5f, 20.0f, 1),          // slow attack, fast release
};

TEST (MeasureMaxReduction, MatchesTheSampleBySampleModelBitForBit)
{
    // The lengths include 1 and 2 and values around 64. Every case runs on both the clean capture
    // and the one with NaN and infinity.
    for (int n : { 1, 2, 40, 63, 64, 65, 1000, 20000 })
        for (const Capture& c : testCaptures (n))
            for (const CompressorSettings& s : settingsTable)
            {
                const float expected = referenceDeepest (c.left.data(), c.right.data(), n, 48000.0, s);
                const float actual = vsim::measureMaxReduction (c.left.data(), c.right.data(), n, 48000.0, s);
                EXPECT_TRUE (sameBits (actual, expected))
                    << "n " << n << ", threshold " << s.threshold << ": " << actual << " vs " << expected;
            }
}

TEST (MeasureMaxReduction, EmptyCaptureReadsNothing)
{
    // With zero samples the result is 0, and the null pointers must not be read.
    EXPECT_EQ (vsim::measureMaxReduction (nullptr, nullptr, 0, 48000.0, settingsTable[1]), 0.0f);
}

TEST (MeasureMaxReduction, IgnoresMakeupAndTellsPeakFromRms)
{
    const Capture c = makeCapture (20000);
    CompressorSettings s = makeSettings (-30.0f, 4.0f, 0.0f, 1.0f, 100.0f);
    // Makeup scales only the output, so the measured reduction keeps the same bits whatever the
    // makeup is.
    const float without = vsim::measureMaxReduction (c.left.data(), c.right.data(), c.size(), 48000.0, s);
    s.makeup = 18.0f;
    EXPECT_TRUE (sameBits (vsim::measureMaxReduction (c.left.data(), c.right.data(), c.size(), 48000.0, s), without));
    EXPECT_LT (without, -10.0f);

    s.detector = 1;
    // On these signals the RMS level sits below the peak level, so switching to RMS gives a
    // shallower reduction, closer to 0.
    EXPECT_GT (vsim::measureMaxReduction (c.left.data(), c.right.data(), c.size(), 48000.0, s), without);
}

// ------------------------------------------------------------- simulation pass

struct Traces
{
    // Every buffer starts filled with 12345, a sentinel that shows which columns a pass never
    // wrote.
    explicit Traces (int columns, float fill = 12345.0f)
        : inMin (columns, fill), inMax (columns, fill), outMin (columns, fill), outMax (columns, fill),
          grMin (columns, fill), grMax (columns, fill)
    {
    }
    // Passes the six buffers in the order inMin, inMax, outMin, outMax, grMin, grMax. Each buffer
    // must hold one float per column.
    vsim::ColumnTraces pointers()
    {
        return { inMin.data(), inMax.data(), outMin.data(), outMax.data(), grMin.data(), grMax.data() };
    }
    // Compares bytes, so NaN columns match when their bits do, and a +0 against a -0 counts as a
    // difference.
    bool operator== (const Traces& o) const
    {
        auto same = [] (const std::vector<float>& a, const std::vector<float>& b)
        { return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0; };
        return same (inMin, o.inMin) && same (inMax, o.inMax) && same (outMin, o.outMin) && same (outMax, o.outMax) &&
               same (grMin, o.grMin) && same (grMax, o.grMax);
    }
    std::vector<float> inMin, inMax, outMin, outMax, grMin, grMax;
};

// The pass as the model describes it, one step() and one outputGain() per sample.
float referencePass (const float* left, const float* right, int n, double sampleRate, const CompressorSettings& s,
                     int start, int length, int columns, Traces& out)
{
    // The state is prepared from scratch, and the samples before start are stepped through without
    // being recorded. A zoomed view therefore starts from the envelope the whole capture would
    // have produced at that point.
    CompressorState state = prepared (s, sampleRate);
    const int lookahead = vsim::lookaheadSamples (s.lookahead, sampleRate, n);
    auto detector = [&] (int p) { return std::min (p + lookahead, n - 1); };
    for (int p = 0; p < start; ++p)
        state.step (left[detector (p)], right[detector (p)]);
    float peak = 0.0f;
    for (int j = 0; j < columns; ++j)
    {
        // Column edges are length * j / columns, computed in 64 bits. For 60 s at 48 kHz,
        // 2,880,000 * 899 already exceeds the int range. As an example, length 10 over 3 columns
        // gives the edges 0, 3, 6 and 10.
        const int p0 = start + static_cast<int> (static_cast<std::int64_t> (length) * j / columns);
        const int p1 = start + static_cast<int> (static_cast<std::int64_t> (length) * (j + 1) / columns);
        // The in and out extremes start at 0, so every column's minimum is at most 0 and its
        // maximum at least 0. grMax starts low so it picks up the highest envelope, and it is
        // capped at 0 when stored.
        float inMin = 0.0f, inMax = 0.0f, outMin = 0.0f, outMax = 0.0f, grMin = 0.0f, grMax = -1000.0f;
        for (int p = p0; p < p1; ++p)
        {
            // The traces show the sample at p, while the detector steps on the sample lookahead
            // places ahead.
            const float a = left[p];
            const float b = right[p];
            // std::min(a, b) returns a unless b < a, so the order of the arguments decides the
            // result for NaN and signed zeros. Bit-for-bit comparison holds the kernel to these
            // exact orders.
            inMin = std::min (inMin, std::min (a, b));
            inMax = std::max (inMax, std::max (a, b));
            const float e = state.step (left[detector (p)], right[detector (p)]);
            // The gain is read after this sample's step, so each output sample is scaled by the
            // envelope that already includes it.
            const float g = state.outputGain();
            outMin = std::min (outMin, std::min (a * g, b * g));
            outMax = std::max (outMax, std::max (a * g, b * g));
            grMin = std::min (grMin, e);
            grMax = std::max (grMax, e);
        }
        out.inMin[j] = inMin;
        out.inMax[j] = inMax;
        out.outMin[j] = outMin;
        out.outMax[j] = outMax;
        out.grMin[j] = grMin;
        out.grMax[j] = std::min (grMax, 0.0f);
        // The pass peak is the lowest grMin over all columns, starting from 0.
        peak = std::min (peak, grMin);
    }
    return peak;
}

// Builds the detector levels for this capture and settings, then runs the kernel pass. The default
// null predicate means the pass is never asked to stop.
bool kernelPass (const float* left, const float* right, int n, double sampleRate, const CompressorSettings& s,
                 int start, int length, int columns, Traces& out, float& peak, vsim::StopPredicate stop = nullptr,
                 void* context = nullptr)
{
    CompressorState state = prepared (s, sampleRate);
    vsim::DetectorLevels levels;
    levels.select (left, right, n, sampleRate, s);
    return vsim::simulatePass (state, left, right, levels, start, length, columns, out.pointers(), peak, stop, context);
}

struct View
{
    const char* name;
    int start;
    int length;
    int columns;
};

// Views as the engine derives them: never shorter than 64 samples unless the
// capture is, and never more columns than samples.
std::vector<View> viewsFor (int n)
{
    // The "odd block split" view starts at 777 and leaves 5 samples unused at the end, spread over
    // 7 columns. For n = 5000 that is 4218 samples, or 602 to 603 per column.
    std::vector<View> views = { { "whole, one column", 0, n, 1 },
                                { "whole, 900 columns", 0, n, std::min (900, n) },
                                { "whole, one sample per column", 0, n, n } };
    if (n >= 640)
    {
        views.push_back ({ "zoomed start", 0, n / 10, std::min (900, n / 10) });
        views.push_back ({ "zoomed end", n - n / 10, n / 10, std::min (900, n / 10) });
        views.push_back ({ "64 samples in the middle", n / 2 + 13, 64, 64 });
        views.push_back ({ "odd block split", 777, n - 777 - 5, 7 });
    }
    return views;
}

TEST (SimulationPass, MatchesTheSampleBySampleModelBitForBit)
{
    for (int n : { 1, 40, 64, 100, 5000, 30000 })
        for (const Capture& c : testCaptures (n))
            for (const CompressorSettings& s : settingsTable)
                for (const View& v : viewsFor (n))
                {
                    SCOPED_TRACE (std::to_string (n) + " samples, " + v.name + ", threshold " +
                                  std::to_string (s.threshold) + ", detector " + std::to_string (s.detector));
                    Traces expected (v.columns);
                    Traces actual (v.columns);
                    const float expectedPeak = referencePass (c.left.data(), c.right.data(), n, 48000.0, s, v.start,
                                                              v.length, v.columns, expected);
                    // The peak is preset to 1, which no reduction can produce, so a kernel that
                    // never wrote it would fail the comparison.
                    float peak = 1.0f;
                    ASSERT_TRUE (kernelPass (c.left.data(), c.right.data(), n, 48000.0, s, v.start, v.length, v.columns,
                                             actual, peak));
                    EXPECT_TRUE (actual == expected);
                    EXPECT_TRUE (sameBits (peak, expectedPeak)) << peak << " vs " << expectedPeak;
                }
}

TEST (SimulationPass, OneChannelCaptureReadsTheSameChannelTwice)
{
    const Capture c = makeCapture (5000);
    const CompressorSettings& s = settingsTable[2];
    Traces expected (100);
    Traces actual (100);
    // The same pointer is passed for both channels, as for a mono capture, at 44.1 kHz.
    const float expectedPeak = referencePass (c.right.data(), c.right.data(), 5000, 44100.0, s, 0, 5000, 100, expected);
    float peak = 1.0f;
    ASSERT_TRUE (kernelPass (c.right.data(), c.right.data(), 5000, 44100.0, s, 0, 5000, 100, actual, peak));
    EXPECT_TRUE (actual == expected);
    EXPECT_TRUE (sameBits (peak, expectedPeak));
}

TEST (SimulationPass, DetectorReadsAheadOfTheSampleItTurnsDown)
{
    // One loud sample at 100; a 10-sample lookahead lets the reduction start at 90.
    std::vector<float> x (200, 0.0f);
    x[100] = 1.0f;
    CompressorSettings s = makeSettings (-20.0f, 4.0f, 0.0f, 0.0f, 100.0f);
    // 10/48 ms at 48 kHz is exactly 10 samples. With zero attack the envelope reacts at once, and
    // with one sample per column, column 90 is the first whose detector reads x[100].
    s.lookahead = 10.0f / 48.0f; // 10 samples at 48 kHz
    ASSERT_EQ (vsim::lookaheadSamples (s.lookahead, 48000.0, 200), 10);
    Traces t (200);
    float peak = 0.0f;
    ASSERT_TRUE (kernelPass (x.data(), x.data(), 200, 48000.0, s, 0, 200, 200, t, peak));
    EXPECT_EQ (t.grMin[89], 0.0f);
    EXPECT_LT (t.grMin[90], -10.0f);
    EXPECT_EQ (t.inMax[100], 1.0f) << "the input trace shows the sample itself";
    EXPECT_LT (t.outMax[100], 0.5f) << "and the output the turned-down sample";
    // The reported peak must be the lowest of the per-column minima.
    EXPECT_EQ (peak, *std::min_element (t.grMin.begin(), t.grMin.end()));
}

TEST (SimulationPass, SixtySecondsAt900ColumnsSplitsExactly)
{
    // Every sample carries its column number, so a column that reached past its
    // 3200 samples, or came short of them, would show a neighbour's number.
    const int n = 60 * 48000;
    // 2,880,000 samples over 900 columns is exactly 3200 per column.
    const int columns = 900;
    Capture c = makeCapture (n);
    std::vector<float> marked (static_cast<std::size_t> (n));
    for (int p = 0; p < n; ++p)
        marked[static_cast<std::size_t> (p)] = static_cast<float> (p / 3200 + 1) / 1024.0f;
    Traces t (columns);
    float peak = 0.0f;
    const CompressorSettings s = makeSettings (-24.0f, 4.0f, 6.0f, 5.0f, 80.0f, 2.0f, 100.0f);
    ASSERT_TRUE (kernelPass (marked.data(), c.right.data(), n, 48000.0, s, 0, n, columns, t, peak));
    for (int j = 0; j < columns; ++j)
        ASSERT_EQ (t.inMax[j],
                   std::max (static_cast<float> (j + 1) / 1024.0f,
                             *std::max_element (c.right.begin() + j * 3200, c.right.begin() + (j + 1) * 3200)))
            << "column " << j;

    // And the whole pass still matches the model, warm-up included.
    for (const View& v : { View { "whole", 0, n, columns }, View { "last second", n - 48000, 48000, columns } })
    {
        SCOPED_TRACE (v.name);
        Traces expected (columns);
        Traces actual (columns);
        // The "last second" view needs a warm-up of 2,832,000 samples before its first column.
        const float expectedPeak =
            referencePass (c.left.data(), c.right.data(), n, 48000.0, s, v.start, v.length, columns, expected);
        ASSERT_TRUE (
            kernelPass (c.left.data(), c.right.data(), n, 48000.0, s, v.start, v.length, columns, actual, peak));
        EXPECT_TRUE (actual == expected);
        EXPECT_TRUE (sameBits (peak, expectedPeak));
    }
}

// These checks depend only on how a column is built: the extremes start at 0, and grMax is capped
// at 0.
TEST (SimulationPass, TracesKeepTheirInvariants)
{
    const Capture c = makeCapture (30000);
    for (const CompressorSettings& s : settingsTable)
    {
        Traces t (300);
        float peak = 1.0f;
        ASSERT_TRUE (kernelPass (c.left.data(), c.right.data(), 30000, 48000.0, s, 0, 30000, 300, t, peak));
        for (int j = 0; j < 300; ++j)
        {
            ASSERT_LE (t.inMin[j], 0.0f);
            ASSERT_GE (t.inMax[j], 0.0f);
            ASSERT_LE (t.outMin[j], 0.0f);
            ASSERT_GE (t.outMax[j], 0.0f);
            ASSERT_LE (t.grMin[j], t.grMax[j]);
            ASSERT_LE (t.grMax[j], 0.0f);
        }
        EXPECT_EQ (peak, *std::min_element (t.grMin.begin(), t.grMin.end()));
    }
}

// A stop request abandons the pass: false, peak untouched, nothing further written.
struct StopAfter
{
    int allowed; // calls that still answer "go on"
    int calls = 0;
    // The context pointer must be a StopAfter. Each call counts, and the stop comes on the first
    // call beyond allowed: with allowed 3, calls 1 to 3 go on and call 4 stops.
    static bool ask (void* self)
    {
        auto* s = static_cast<StopAfter*> (self);
        return ++s->calls > s->allowed;
    }
};

TEST (SimulationPass, StopsWhenAsked)
{
    const Capture c = makeCapture (20000);
    const CompressorSettings& s = settingsTable[0];
    struct Case
    {
        const char* name;
        int start;
        int allowed;
        int columnsWritten;
    };
    // With start 10000 and two questions allowed, the stop lands in the warm-up, so no column is
    // written.
    const Case cases[] = {
        { "before the first column", 0, 0, 0 },
        { "before the fourth column", 0, 3, 3 },
        { "during the warm-up", 10000, 2, 0 },
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE (k.name);
        StopAfter stop { k.allowed };
        Traces t (10);
        float peak = 7.0f;
        EXPECT_FALSE (kernelPass (c.left.data(), c.right.data(), 20000, 48000.0, s, k.start, 10000, 10, t, peak,
                                  &StopAfter::ask, &stop));
        // An abandoned pass leaves the caller's peak as it was.
        EXPECT_EQ (peak, 7.0f);
        EXPECT_EQ (stop.calls, k.allowed + 1) << "no question after the answer";
        for (int j = 0; j < 10; ++j)
            EXPECT_EQ (t.grMax[j] == 12345.0f, j >= k.columnsWritten) << "column " << j;
    }

    // 1 << 30 questions are never reached in practice, so the pass runs to the end.
    StopAfter never { 1 << 30 };
    Traces t (10);
    float peak = 7.0f;
    EXPECT_TRUE (kernelPass (c.left.data(), c.right.data(), 20000, 48000.0, s, 10000, 10000, 10, t, peak,
                             &StopAfter::ask, &never));
    EXPECT_GE (never.calls, 10) << "asked at least before every column";
}

// ------------------------------------------------------------ kept detector levels

TEST (DetectorLevels, KeptLevelsGiveWhatFreshLevelsGive)
{
    // One set of levels through the passes of a capture, as the engine keeps it: a
    // zoomed view computes levels only up to its end and an abandoned pass adds none,
    // later views compute the rest, a knob turn keeps them and another detector
    // starts afresh in the same memory.
    const int n = 30000;
    const Capture c = makeCapture (n);
    // Starts from a lookahead and filter row and changes only the threshold, ratio, knee, attack
    // and makeup. The steps expect select() to keep the levels already computed after this change.
    CompressorSettings turned = settingsTable[2];
    turned.threshold = -40.0f;
    turned.ratio = 10.0f;
    turned.knee = 0.0f;
    turned.attack = 0.5f;
    turned.makeup = 0.0f;
    CompressorSettings rms = turned;
    rms.detector = 1;
    // Switches to RMS, then turns off the filter and lookahead. Each of these makes the next
    // select() start again from 0 computed levels.
    CompressorSettings unfiltered = rms;
    unfiltered.sidechain = 20.0f;
    unfiltered.lookahead = 0.0f;

    struct Step
    {
        const char* name;
        CompressorSettings settings;
        View view;
        int allowedQuestions; // before the pass is stopped; -1: never
        int computedBefore;   // levels ready when the pass starts
        int computedAfter;
    };
    const Step steps[] = {
        { "zoomed start", settingsTable[2], { "", 0, 3000, 300 }, -1, 0, 3000 },
        { "abandoned past them", settingsTable[2], { "", 0, n, 900 }, 120, 3000, 3000 },
        { "64 samples in the middle", settingsTable[2], { "", n / 2 + 13, 64, 64 }, -1, 3000, n / 2 + 13 + 64 },
        { "knob turn", turned, { "", 0, n, 900 }, -1, n / 2 + 13 + 64, n },
        { "RMS", rms, { "", 777, n - 777, 7 }, -1, 0, n },
        { "sidechain and lookahead off, zoomed end", unfiltered, { "", n - 3000, 3000, 100 }, -1, 0, n },
    };

    // A single DetectorLevels object is reused by every step, so each step inherits what the
    // earlier ones computed.
    vsim::DetectorLevels levels;
    for (const Step& step : steps)
    {
        SCOPED_TRACE (step.name);
        const CompressorSettings& s = step.settings;
        levels.select (c.left.data(), c.right.data(), n, 48000.0, s);
        // select() computes nothing itself: a fresh selection reports 0, and a kept one reports
        // the earlier count.
        EXPECT_EQ (levels.computed(), step.computedBefore);

        const View& v = step.view;
        CompressorState state = prepared (s);
        Traces actual (v.columns);
        float peak = 1.0f;
        // 1 << 30 stands for "never stop". A non-negative count stops the pass after that many
        // answers.
        StopAfter stop { step.allowedQuestions < 0 ? 1 << 30 : step.allowedQuestions };
        const bool done = vsim::simulatePass (state, c.left.data(), c.right.data(), levels, v.start, v.length,
                                              v.columns, actual.pointers(), peak, &StopAfter::ask, &stop);
        EXPECT_EQ (done, step.allowedQuestions < 0);
        // A finished pass leaves levels computed up to the end of its view, for example n/2 + 13 +
        // 64 = 15077 for the middle view. An abandoned pass leaves the count as it was.
        EXPECT_EQ (levels.computed(), step.computedAfter);
        // Nothing is left to compare for an abandoned pass.
        if (! done)
            continue;

        Traces expected (v.columns);
        const float expectedPeak =
            referencePass (c.left.data(), c.right.data(), n, 48000.0, s, v.start, v.length, v.columns, expected);
        EXPECT_TRUE (actual == expected);
        EXPECT_TRUE (sameBits (peak, expectedPeak));
    }
}

// Sixteen thresholds of one sweep, spread over the search's range and beyond.
constexpr float sweepThresholds[vsim::DetectorLevels::sweepWidth] { -55, -40, -31, -25, -18, -12, -6, 0,
                                                                    -60, -47, -36, -28, -21, -9,  -3, 6 };

// exceedsReduction marks each threshold whose deepest envelope goes below minus the given amount.
// The expected flags use measureMaxReduction at that threshold with the same strict comparison.
TEST (DetectorLevels, SweepDecisionsAreThoseOfTheMeasurements)
{
    // Against measureMaxReduction each, for every settings row: slow attacks against
    // fast releases included.
    const Capture c = makeCapture (20000);
    vsim::DetectorLevels levels;
    for (const CompressorSettings& s : settingsTable)
    {
        levels.select (c.left.data(), c.right.data(), c.size(), 48000.0, s);
        // The sweeps read levels for the whole capture, so every one of them is computed first.
        levels.computeTo (c.size());
        for (const float reduction : { 0.5f, 4.0f, 10.0f })
        {
            bool exceeds[vsim::DetectorLevels::sweepWidth];
            levels.exceedsReduction (prepared (s), sweepThresholds, reduction, exceeds);
            // Only the first sweepLanes() entries are checked, since the array holds sweepWidth
            // flags.
            for (int i = 0; i < vsim::DetectorLevels::sweepLanes(); ++i)
            {
                CompressorSettings measured = s;
                measured.threshold = sweepThresholds[i];
                const float deepest =
                    vsim::measureMaxReduction (c.left.data(), c.right.data(), c.size(), 48000.0, measured);
                EXPECT_EQ (exceeds[i], -deepest > reduction)
                    << "attack " << s.attack << ", release " << s.release << ", threshold " << sweepThresholds[i]
                    << ", reduction " << reduction;
            }
        }
    }
}

TEST (DetectorLevels, SweepLanesGiveTheDeepestEnvelopeOfEachThresholdBitForBit)
{
    // Each lane width the sweep can run in (AVX only where this processor has it),
    // without the sweep's flush to zero: then every lane is the plain model exactly.
    using Sweep = void (*) (const CompressorState&, const float*, int, const float*, float*);
    struct Width
    {
        const char* name;
        Sweep sweep;
        int lanes;
    };
    // The SSE version runs 8 lanes on every processor. The 16-lane AVX version is added only when
    // hasAvx() reports it.
    std::vector<Width> widths { { "SSE", &vsim::detail::sweepDeepest<vsim::detail::SseLanes>, 8 } };
    if (vsim::detail::hasAvx())
        widths.push_back ({ "AVX", &vsim::detail::sweepDeepestAvx, 16 });

    vsim::DetectorLevels levels;
    for (const Capture& c : testCaptures (12000))
        for (const CompressorSettings& s : settingsTable)
        {
            levels.select (c.left.data(), c.right.data(), c.size(), 48000.0, s);
            levels.computeTo (c.size());
            for (const auto& [name, sweep, lanes] : widths)
            {
                float deepest[vsim::DetectorLevels::sweepWidth];
                // Each lane steps the shared precomputed levels against its own threshold and
                // writes that threshold's lowest envelope.
                sweep (prepared (s), levels.data(), c.size(), sweepThresholds, deepest);
                for (int i = 0; i < lanes; ++i)
                {
                    CompressorSettings measured = s;
                    measured.threshold = sweepThresholds[i];
                    const float expected =
                        referenceDeepest (c.left.data(), c.right.data(), c.size(), 48000.0, measured);
                    EXPECT_TRUE (sameBits (deepest[i], expected))
                        << name << ", attack " << s.attack << ", threshold " << sweepThresholds[i] << ": " << deepest[i]
                        << " against " << expected;
                }
            }
        }
}

TEST (DetectorLevels, FinalPassGivesEachThresholdItsDeepestEnvelopeAndOutputPeak)
{
    // Against the plain loop with step() and outputGain() per sample, makeup included,
    // on captures with and without non-finite samples.
    const float thresholds[vsim::DetectorLevels::finalWidth] { -42.5f, -18.0f, -0.25f, 3.0f };
    vsim::DetectorLevels levels;
    for (const Capture& c : testCaptures (12000))
        for (const CompressorSettings& s : settingsTable)
        {
            levels.select (c.left.data(), c.right.data(), c.size(), 48000.0, s);
            levels.computeTo (c.size());
            float deepest[vsim::DetectorLevels::finalWidth], outPeaks[vsim::DetectorLevels::finalWidth];
            // One call produces, for each threshold, the deepest envelope and the largest absolute
            // output sample, makeup included.
            levels.runWithOutput (prepared (s), c.left.data(), c.right.data(), thresholds, deepest, outPeaks);
            for (int i = 0; i < vsim::DetectorLevels::finalWidth; ++i)
            {
                CompressorSettings run = s;
                run.threshold = thresholds[i];
                CompressorState state = prepared (run);
                const int n = c.size();
                const int lookahead = vsim::lookaheadSamples (run.lookahead, 48000.0, n);
                float expectedDeepest = 0.0f, expectedPeak = 0.0f;
                for (int p = 0; p < n; ++p)
                {
                    // Uses the same lookahead clamp at the tail as referenceDeepest.
                    const auto d = (std::size_t) std::min (p + lookahead, n - 1);
                    expectedDeepest = std::min (expectedDeepest, state.step (c.left[d], c.right[d]));
                    const float g = state.outputGain();
                    // The output peak starts at 0 and takes absolute values, so it is a magnitude
                    // over both channels with the gain applied to the undelayed sample.
                    expectedPeak = std::max ({ expectedPeak, std::fabs (g * c.left[(std::size_t) p]),
                                               std::fabs (g * c.right[(std::size_t) p]) });
                }
                EXPECT_TRUE (sameBits (deepest[i], expectedDeepest))
                    << "attack " << s.attack << ", threshold " << thresholds[i];
                EXPECT_TRUE (sameBits (outPeaks[i], expectedPeak))
                    << "attack " << s.attack << ", threshold " << thresholds[i];
            }
        }
}

} // namespace
