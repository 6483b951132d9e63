#include "tests/ProcessorTestSupport.h"

#include "processor/CompressorModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using State = KSVVantoryAudioProcessor::CaptureState;

namespace
{
// SUGGEST's threshold search and final pass as plainly defined: nine full
// measurements against the goal's target reduction, then one pass for the deepest
// gain and the makeup. `settings` holds what the track type and goal chose.
Suggestion referenceSearch (const juce::AudioBuffer<float>& capture, int n, double rate, CompressorSettings settings,
                            float targetDb)
{
    const auto analysis = vsim::analyseCapture (capture, n, rate);
    Suggestion s;
    if (! analysis.valid)
        return s;
    s.settings = settings;
    auto& c = s.settings;
    c.makeup = 0.0f;

    const float* left = capture.getReadPointer (0);
    const float* right = capture.getReadPointer (capture.getNumChannels() > 1 ? 1 : 0);
    float hi = 0.0f, lo = -60.0f;
    for (int i = 0; i < 9; ++i)
    {
        c.threshold = (hi + lo) * 0.5f;
        if (-vsim::measureMaxReduction (left, right, n, rate, c) > targetDb)
            lo = c.threshold;
        else
            hi = c.threshold;
    }
    c.threshold = (hi + lo) * 0.5f;

    vsim::CompressorState state;
    vsim::prepareCompressor (state, c, rate);
    const int la = vsim::lookaheadSamples (c.lookahead, rate, n);
    float outPeak = 0.0f, deepest = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const int d = std::min (i + la, n - 1);
        deepest = std::min (deepest, state.step (left[d], right[d]));
        const float gain = state.outputGain();
        outPeak = std::max ({ outPeak, std::fabs (gain * left[i]), std::fabs (gain * right[i]) });
    }
    const float outDb = outPeak > 1e-7f ? 20.0f * std::log10 (outPeak) : -100.0f;
    c.makeup = std::min (24.0f, std::max (0.0f, analysis.peakDb - outDb));
    s.deepestGainDb = deepest;
    s.valid = true;
    return s;
}

// What each goal aims for: Glue 4 dB of reduction, Control 10 dB, Balance (and any
// other index) 7 dB.
float targetReduction (int goal) { return goal == 0 ? 4.0f : (goal == 1 ? 10.0f : 7.0f); }

// Music-like material: a tone whose level moves, with decaying bursts on top.
juce::AudioBuffer<float> material (int n, int channels, unsigned seed, float level)
{
    juce::AudioBuffer<float> b (channels, n);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    for (int i = 0; i < n; ++i)
    {
        const float t = (float) i / 48000.0f;
        const float burst = std::exp (-std::fmod (t, 0.25f) * 18.0f);
        const float v = level * (0.4f * (1.0f + 0.5f * std::sin (t * 1.7f)) * std::sin (t * 2.0f * 3.14159f * 110.0f) +
                                 0.6f * burst * noise (rng));
        for (int ch = 0; ch < channels; ++ch)
            b.setSample (ch, i, ch == 0 ? v : 0.8f * v + level * 0.05f * noise (rng));
    }
    return b;
}

// What a broken plug-in upstream can send, scattered over a copy of the capture: NaN
// and infinities of both signs, in either channel.
juce::AudioBuffer<float> withNonFiniteSamples (juce::AudioBuffer<float> capture, int every)
{
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity() };
    for (int i = every / 2, k = 0; i < capture.getNumSamples(); i += every, ++k)
        capture.setSample (k % capture.getNumChannels(), i, specials[k % 3]);
    return capture;
}

void expectSame (const Suggestion& a, const Suggestion& b)
{
    EXPECT_EQ (a.valid, b.valid);
    EXPECT_EQ (a.settings.threshold, b.settings.threshold);
    EXPECT_EQ (a.settings.ratio, b.settings.ratio);
    EXPECT_EQ (a.settings.knee, b.settings.knee);
    EXPECT_EQ (a.settings.attack, b.settings.attack);
    EXPECT_EQ (a.settings.release, b.settings.release);
    EXPECT_EQ (a.settings.lookahead, b.settings.lookahead);
    EXPECT_EQ (a.settings.sidechain, b.settings.sidechain);
    EXPECT_EQ (a.settings.makeup, b.settings.makeup);
    EXPECT_EQ (a.settings.detector, b.settings.detector);
    EXPECT_EQ (a.deepestGainDb, b.deepestGainDb);
    EXPECT_EQ (a.detectorKept, b.detectorKept);
}

Suggestion suggestOn (const juce::AudioBuffer<float>& capture, int type, int goal, int detectorChoice)
{
    const int n = capture.getNumSamples();
    return vsim::suggestSettings (capture, n, 48000.0, vsim::analyseCapture (capture, n, 48000.0), type, goal,
                                  detectorChoice);
}

// SUGGEST's threshold, makeup and deepest gain against the plain search, started
// from the settings that SUGGEST's tables chose.
void expectThePlainSearch (const juce::AudioBuffer<float>& capture, int type, int goal, int detectorChoice)
{
    const auto s = suggestOn (capture, type, goal, detectorChoice);
    ASSERT_TRUE (s.valid);
    auto plain = referenceSearch (capture, capture.getNumSamples(), 48000.0, s.settings, targetReduction (goal));
    plain.detectorKept = s.detectorKept;
    expectSame (s, plain);
}
} // namespace

TEST (Suggest, SearchMatchesThePlainDefinitionBitForBit)
{
    const juce::AudioBuffer<float> captures[] = { material (48000 * 3, 2, 1, 0.9f), material (30011, 1, 2, 0.3f),
                                                  material (4800, 2, 3, 0.02f),
                                                  withNonFiniteSamples (material (48000, 2, 11, 0.8f), 17000),
                                                  withNonFiniteSamples (material (9000, 1, 12, 0.5f), 2000) };
    for (const auto& capture : captures)
        for (int type = -1; type <= 6; ++type)
            for (int goal = -1; goal <= 3; ++goal)
                for (const int detector : { -1, 1 })
                {
                    SCOPED_TRACE (juce::String (capture.getNumSamples()) + " type " + juce::String (type) + " goal " +
                                  juce::String (goal) + " detector " + juce::String (detector));
                    expectThePlainSearch (capture, type, goal, detector);
                }
}

TEST (Suggest, SearchMatchesThePlainDefinitionThroughSubnormalEnvelopes)
{
    // Seven seconds of digital silence after the music: the shortest releases decay
    // through subnormal values down to 0 within them.
    auto capture = material (48000 * 8, 2, 10, 0.8f);
    capture.clear (48000, 48000 * 7);
    for (int goal = 0; goal <= 2; ++goal)
        for (const int detector : { 0, 1 })
            expectThePlainSearch (capture, 1, goal, detector);
}

// Every track type and every goal, on one known capture: the settings each gives, and
// a threshold that brackets the goal's target reduction within the search's last
// interval (a little lower reduces by more, a little higher by no more).
TEST (Suggest, EachTrackTypeAndGoalGivesItsSettingsAndReachesItsTarget)
{
    const auto capture = material (4800, 2, 4, 0.5f);
    const float* left = capture.getReadPointer (0);
    const float* right = capture.getReadPointer (1);
    struct Row
    {
        int type, goal, detectorChoice;
        float ratio, knee, attack, release, sidechain, lookahead;
        int detector;
        bool kept;
        float targetDb;
    };
    const Row rows[] = {
        { 0, 7, -1, 3.0f, 6, 8.0f, 120.0f, 20, 0, 0, false, 7 },                  // Vocal, unknown goal: Balance
        { 1, 1, -1, 4.5f, 2, 0.6f * 3.0f, 0.8f * 90.0f, 60, 1, 0, false, 10 },    // Drums, Control
        { 2, 0, -1, 2.0f, 4, 1.5f * 20.0f, 1.6f * 180.0f, 20, 0, 0, false, 4 },   // Bass, Glue
        { 3, 1, -1, 4.5f, 6, 0.6f * 10.0f, 0.8f * 140.0f, 20, 0, 0, false, 10 },  // Guitar / Keys, Control
        { 4, 2, 0, 3.0f, 8, 20.0f, 300.0f, 100, 0, 0, true, 7 },                  // Room / Overheads kept on peak
        { 4, 1, -1, 4.5f, 8, 0.6f * 20.0f, 0.8f * 300.0f, 100, 0, 1, false, 10 }, // Room / Overheads chooses RMS
        { 5, 0, -1, 2.0f, 8, 1.5f * 25.0f, 1.6f * 250.0f, 80, 2, 1, false, 4 },   // Full Mix, Glue: 37.5 ms, 400 ms
        { 9, 1, 1, 4.5f, 6, 0.6f * 10.0f, 0.8f * 150.0f, 20, 0, 1, true, 10 },    // unknown type
        { -1, -1, -1, 3.0f, 6, 10.0f, 150.0f, 20, 0, 0, false, 7 },               // unknown type and goal
    };
    const float halfInterval = 60.0f / 1024.0f;
    for (const auto& row : rows)
    {
        const auto s = suggestOn (capture, row.type, row.goal, row.detectorChoice);
        SCOPED_TRACE (juce::String (row.type) + "/" + juce::String (row.goal));
        ASSERT_TRUE (s.valid);
        EXPECT_EQ (s.settings.ratio, row.ratio);
        EXPECT_EQ (s.settings.knee, row.knee);
        EXPECT_EQ (s.settings.attack, row.attack);
        EXPECT_EQ (s.settings.release, row.release);
        EXPECT_EQ (s.settings.sidechain, row.sidechain);
        EXPECT_EQ (s.settings.lookahead, row.lookahead);
        EXPECT_EQ (s.settings.detector, row.detector);
        EXPECT_EQ (s.detectorKept, row.kept);

        const auto reductionAt = [&] (float threshold)
        {
            auto settings = s.settings;
            settings.threshold = threshold;
            return -vsim::measureMaxReduction (left, right, capture.getNumSamples(), 48000.0, settings);
        };
        EXPECT_GT (reductionAt (s.settings.threshold - halfInterval), row.targetDb);
        EXPECT_LE (reductionAt (s.settings.threshold + halfInterval), row.targetDb);
    }
}

TEST (Suggest, BisectionEndsAtTheCentreOfTheLastInterval)
{
    // Barely audible: never reduced enough, so hi falls every time.
    const auto quiet = material (4800, 2, 5, 0.0004f);
    EXPECT_EQ (suggestOn (quiet, 2, 1, -1).settings.threshold, -59.94140625f);

    // A square wave 60 dB over full scale (a float capture can hold it) is reduced by more
    // than the target at every tried threshold, so lo rises every time.
    juce::AudioBuffer<float> loud (2, 4800);
    for (int i = 0; i < 4800; ++i)
        for (int ch = 0; ch < 2; ++ch)
            loud.setSample (ch, i, (i / 24) % 2 ? 1000.0f : -1000.0f);
    EXPECT_EQ (suggestOn (loud, 1, 1, -1).settings.threshold, -0.05859375f);
}

TEST (Suggest, MakeupIsClampedToItsRange)
{
    // Never reduced: the output peak is the input peak, nothing to make up.
    const auto quiet = material (4800, 2, 6, 0.0004f);
    EXPECT_EQ (suggestOn (quiet, 0, 0, -1).settings.makeup, 0.0f);

    // A slow swell to 60 dB over full scale, which the envelope follows: some 47 dB of
    // reduction would need more makeup than the control allows.
    juce::AudioBuffer<float> loud (2, 4800);
    for (int i = 0; i < 4800; ++i)
        for (int ch = 0; ch < 2; ++ch)
            loud.setSample (ch, i, (float) i / 4800.0f * ((i / 24) % 2 ? 1000.0f : -1000.0f));
    EXPECT_EQ (suggestOn (loud, 1, 1, -1).settings.makeup, 24.0f);
}

TEST (CaptureAnalysis, WindowsAtTheSeventyDecibelBoundary)
{
    const float atBoundary = std::pow (10.0f, -70.0f / 20.0f);
    struct Row
    {
        float level;
        bool valid;
    };
    const Row rows[] = { { 0.0f, false }, { atBoundary * 0.99f, false }, { atBoundary * 1.001f, true } };
    for (const auto& row : rows)
    {
        juce::AudioBuffer<float> capture (2, 2000);
        capture.clear();
        capture.setSample (1, 1500, -row.level); // one window, right channel only
        const auto a = vsim::analyseCapture (capture, 2000, 48000.0);
        EXPECT_EQ (a.valid, row.valid) << row.level;
        EXPECT_EQ (a.windowCount, row.valid ? 1 : 0);
        EXPECT_EQ (a.peakDb, row.valid ? 20.0f * std::log10 (row.level) : -100.0f);
    }

    // 10 ms windows: 441 samples at 44.1 kHz, so samples 0 and 440 share one window, 441 starts the next.
    juce::AudioBuffer<float> capture (1, 1000);
    capture.clear();
    capture.setSample (0, 0, 0.5f);
    capture.setSample (0, 440, 0.5f);
    EXPECT_EQ (vsim::analyseCapture (capture, 1000, 44100.0).windowCount, 1);
    capture.setSample (0, 441, 0.5f);
    EXPECT_EQ (vsim::analyseCapture (capture, 1000, 44100.0).windowCount, 2);
    EXPECT_FALSE (vsim::analyseCapture (capture, 0, 44100.0).valid);
    EXPECT_FALSE (vsim::analyseCapture (capture, 1000, 0.0).valid);
}

TEST (CaptureAnalysis, MatchesThePlainWindowLoop)
{
    // Per 10 ms window, the loudest |sample| of either channel taken sample by sample
    // with std::max: a NaN on the left hides the right sample beside it. Windows that
    // are no multiple of four samples, a short last one, and non-finite samples.
    auto hidden = material (4801, 2, 21, 0.1f);
    hidden.setSample (0, 2000, std::numeric_limits<float>::quiet_NaN());
    hidden.setSample (1, 2000, 0.9f); // louder than anything else there, but hidden
    const juce::AudioBuffer<float> captures[] = { material (30011, 2, 4, 0.5f), material (9001, 1, 5, 0.01f),
                                                  withNonFiniteSamples (material (20003, 2, 6, 0.7f), 1500), hidden };
    for (const auto& capture : captures)
        for (const double rate : { 48000.0, 44100.0 })
        {
            const int n = capture.getNumSamples();
            const float* left = capture.getReadPointer (0);
            const float* right = capture.getReadPointer (capture.getNumChannels() - 1);
            const int window = (int) std::round (rate * 0.01);
            float loudest = 0.0f;
            int windows = 0;
            for (int start = 0; start < n; start += window)
            {
                float peak = 0.0f;
                for (int i = start; i < std::min (n, start + window); ++i)
                    peak = std::max (peak, std::max (std::fabs (left[i]), std::fabs (right[i])));
                windows += peak > 1e-7f && 20.0f * std::log10 (peak) >= -70.0f ? 1 : 0;
                loudest = std::max (loudest, peak);
            }
            const auto a = vsim::analyseCapture (capture, n, rate);
            EXPECT_EQ (a.windowCount, windows) << n << " at " << rate;
            EXPECT_EQ (a.peakDb, 20.0f * std::log10 (loudest)) << n << " at " << rate;
        }
}

namespace
{
struct SuggestFixture : testing::Test
{
    KSVVantoryAudioProcessor p;

    void record (const juce::AudioBuffer<float>& source, bool finish = true)
    {
        p.prepareToPlay (48000.0, 512);
        p.startCapture();
        for (int start = 0; start < source.getNumSamples(); start += 512)
        {
            const int len = std::min (512, source.getNumSamples() - start);
            juce::AudioBuffer<float> block (2, len);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, source, std::min (ch, source.getNumChannels() - 1), start, len);
            juce::MidiBuffer midi;
            p.processBlock (block, midi);
        }
        if (finish)
            p.stopCapture();
    }

    std::vector<float> values() const
    {
        std::vector<float> v;
        for (int i = 0; i < numParameters; ++i)
            v.push_back (p.apvts.getParameter (parameterIDs()[i])->getValue());
        return v;
    }
};
} // namespace

TEST_F (SuggestFixture, ChangesNothingWithoutAUsableCapture)
{
    const auto before = values();
    EXPECT_FALSE (p.suggest (1, 1).valid); // idle

    record (material (4800, 2, 7, 0.5f), false);
    EXPECT_EQ (p.getCaptureState(), State::capturing);
    EXPECT_FALSE (p.suggest (1, 1).valid);

    juce::AudioBuffer<float> silence (2, 4800);
    silence.clear();
    record (silence);
    EXPECT_EQ (p.getCaptureState(), State::captured);
    EXPECT_FALSE (p.suggest (1, 1).valid);
    EXPECT_EQ (values(), before);
}

TEST_F (SuggestFixture, AppliesTheSuggestionSnappedToTheParameterSteps)
{
    const auto source = material (48000, 1, 8, 0.7f); // a mono source, recorded on both channels
    record (source);
    const auto s = p.suggest (5, 1);
    ASSERT_TRUE (s.valid);
    expectSame (s, suggestOn (p.getCaptureBuffer(), 5, 1, -1)); // buffer is 2 x capacity; n matches the source
    const auto live = p.getCurrentSettings();
    EXPECT_FLOAT_EQ (live.threshold, std::round (s.settings.threshold * 10.0f) / 10.0f);
    EXPECT_FLOAT_EQ (live.makeup, std::round (s.settings.makeup * 10.0f) / 10.0f);
    EXPECT_EQ (live.detector, 1);
    EXPECT_NEAR (live.attack, s.settings.attack, 1e-4f);
    EXPECT_FLOAT_EQ (live.sidechain, 80.0f);

    // With the flag off the detector in use is kept.
    p.setDetectorAuto (false);
    EXPECT_EQ (p.suggest (4, 2).settings.detector, 1);
    EXPECT_TRUE (p.suggest (4, 2).detectorKept);
}

TEST_F (SuggestFixture, AValidSuggestionIsSimulated)
{
    const vsim::SimulationEngine::ScopedViewer window (p.engine); // SUGGEST is clicked in the window
    record (material (9600, 2, 9, 0.7f));
    const auto suggested = p.suggest (0, 2);
    ASSERT_TRUE (suggested.valid);

    // The parameter writes wake the engine, which simulates the settings now in force.
    const auto live = p.getCurrentSettings();
    ASSERT_NE (live.threshold, 0.0f);
    const auto simulated = [&]
    {
        SimulationResult r;
        return p.engine.getLatestResult (r) && std::memcmp (&r.settings, &live, sizeof live) == 0;
    };
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! simulated() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (1);
    EXPECT_TRUE (simulated());
}
