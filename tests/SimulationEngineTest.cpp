#include "tests/ProcessorTestSupport.h"

#include "processor/CompressorModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>

using State = KSVVantoryAudioProcessor::CaptureState;

namespace
{
using namespace std::chrono_literals;

// Waits until the engine's generation moves past `since`; false on time-out.
bool waitForGeneration (const vsim::SimulationEngine& engine, int since, std::chrono::milliseconds timeout = 30s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (engine.getGeneration() == since)
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (1ms);
    }
    return true;
}

// How long an unwanted pass is given to show itself: twenty times what a wanted one
// just took, and at least 200 ms, so a slow machine waits longer rather than passing
// without looking.
std::chrono::nanoseconds quietPeriodAfter (std::chrono::nanoseconds latency)
{
    return std::max<std::chrono::nanoseconds> (200ms, 20 * latency);
}

void expectInvariants (const SimulationResult& r)
{
    ASSERT_TRUE (r.ready);
    ASSERT_GE (r.columns, 1);
    for (const auto* trace : { &r.inMin, &r.inMax, &r.outMin, &r.outMax, &r.grMin, &r.grMax })
        ASSERT_EQ ((int) trace->size(), r.columns);
    EXPECT_GE (r.viewStart, 0);
    EXPECT_GE (r.viewLength, 1);
    EXPECT_LE (r.viewStart + r.viewLength, r.numSamples);
    EXPECT_LE (r.columns, r.viewLength);

    float lowest = 0.0f;
    for (int j = 0; j < r.columns; ++j)
    {
        EXPECT_LE (r.inMin[(size_t) j], 0.0f);
        EXPECT_GE (r.inMax[(size_t) j], 0.0f);
        EXPECT_LE (r.outMin[(size_t) j], 0.0f);
        EXPECT_GE (r.outMax[(size_t) j], 0.0f);
        EXPECT_LE (r.grMin[(size_t) j], r.grMax[(size_t) j]);
        EXPECT_LE (r.grMax[(size_t) j], 0.0f);
        lowest = std::min (lowest, r.grMin[(size_t) j]);
    }
    EXPECT_EQ (r.peakReductionDb, lowest);
}

struct EngineFixture : testing::Test
{
    KSVVantoryAudioProcessor p;
    std::optional<vsim::SimulationEngine::ScopedViewer> viewer; // as an open window

    void SetUp() override
    {
        p.prepareToPlay (48000.0, 512);
        viewer.emplace (p.engine);
    }

    // Records `n` samples of a decaying tone burst (no play head: recording starts at once),
    // finishes the capture and waits for its first pass; returns how long that pass took
    // to be published.
    std::chrono::nanoseconds capture (int n, int blockSize = 512)
    {
        record (n, blockSize);
        const int before = p.engine.getGeneration();
        const auto woken = std::chrono::steady_clock::now();
        if (p.getCaptureState() == State::captured)
            p.engine.trigger(); // a full buffer wakes nobody; the editor's timer would
        else
            p.stopCapture();
        EXPECT_EQ (p.getCaptureState(), State::captured);
        EXPECT_TRUE (waitForGeneration (p.engine, before));
        return std::chrono::steady_clock::now() - woken;
    }

    // Starts a capture and records up to `n` samples of it.
    void record (int n, int blockSize = 512)
    {
        p.startCapture();
        int written = 0;
        while (written < n && p.getCaptureState() != State::captured)
        {
            const int len = std::min (blockSize, n - written);
            juce::AudioBuffer<float> block (2, len);
            for (int i = 0; i < len; ++i)
            {
                const auto t = (float) (written + i);
                const float v = 0.9f * std::sin (t * 0.05f) * std::exp (-std::fmod (t, 4800.0f) / 1200.0f);
                block.setSample (0, i, v);
                block.setSample (1, i, -0.5f * v);
            }
            juce::MidiBuffer midi;
            p.processBlock (block, midi);
            written += len;
        }
    }

    // A pass holds the capture for as long as it reads it.
    bool passIsRunning() const
    {
        const std::unique_lock<std::shared_mutex> probe (p.getCaptureLock(), std::try_to_lock);
        return ! probe.owns_lock();
    }

    SimulationResult latest()
    {
        SimulationResult r;
        EXPECT_TRUE (p.engine.getLatestResult (r));
        return r;
    }

    // Changes the view and waits for the pass it causes.
    SimulationResult view (int start, int length)
    {
        const int before = p.engine.getGeneration();
        p.engine.setView (start, length);
        EXPECT_TRUE (waitForGeneration (p.engine, before));
        return latest();
    }

    void setParameter (const char* id, float value)
    {
        auto* param = p.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (value));
    }
};
} // namespace

TEST (SimulationResult, ResizeZeroesEveryTraceAndKeepsCapacity)
{
    SimulationResult r;
    r.resize (900);
    r.grMin[5] = -3.0f;
    const auto* storage = r.grMin.data();
    r.resize (100);
    EXPECT_EQ (r.columns, 100);
    EXPECT_EQ (r.grMin.data(), storage);
    for (const auto* trace : { &r.inMin, &r.inMax, &r.outMin, &r.outMax, &r.grMin, &r.grMax })
    {
        ASSERT_EQ (trace->size(), 100u);
        for (float v : *trace)
            EXPECT_EQ (v, 0.0f);
    }
}

TEST_F (EngineFixture, PublishesNothingUntilACaptureIsFinished)
{
    SimulationResult untouched;
    untouched.columns = 77;
    EXPECT_FALSE (p.engine.getLatestResult (untouched));
    EXPECT_EQ (untouched.columns, 77);

    // A finished capture is simulated; its pass sets how long an unfinished one is watched.
    const auto latency = capture (4800);

    // A capture still running holds samples, but they are not simulated.
    record (2048);
    ASSERT_EQ (p.getCaptureState(), State::capturing);
    const int before = p.engine.getGeneration();
    setParameter ("ratio", 4.0f); // wakes the engine
    std::this_thread::sleep_for (quietPeriodAfter (latency));
    EXPECT_EQ (p.engine.getGeneration(), before);
    EXPECT_FALSE (p.engine.getLatestResult (untouched));
}

TEST_F (EngineFixture, WholeCaptureResultHoldsItsInvariantsAndTheSettings)
{
    setParameter ("threshold", -20.0f);
    setParameter ("ratio", 4.0f);
    setParameter ("makeup", 3.0f);
    capture (48000);

    const auto r = latest();
    expectInvariants (r);
    EXPECT_EQ (r.numSamples, 48000);
    EXPECT_EQ (r.viewStart, 0);
    EXPECT_EQ (r.viewLength, 48000);
    EXPECT_EQ (r.columns, 900);
    EXPECT_EQ (r.sampleRate, 48000.0);
    EXPECT_FLOAT_EQ (r.settings.threshold, -20.0f);
    EXPECT_FLOAT_EQ (r.settings.makeup, 3.0f);
    EXPECT_LT (r.peakReductionDb, -1.0f); // a 0.9 burst at -20 dB, 4:1, is reduced

    // Copying a result again reuses the reader's storage.
    SimulationResult copy;
    ASSERT_TRUE (p.engine.getLatestResult (copy));
    const auto* storage = copy.grMin.data();
    ASSERT_TRUE (p.engine.getLatestResult (copy));
    EXPECT_EQ (copy.grMin.data(), storage);

    // The deepest reduction of the whole view is what the model measures over the capture.
    const auto& buffer = p.getCaptureBuffer();
    EXPECT_EQ (r.peakReductionDb, vsim::measureMaxReduction (buffer.getReadPointer (0), buffer.getReadPointer (1),
                                                             48000, 48000.0, r.settings));
}

TEST_F (EngineFixture, ClampsTheRequestedView)
{
    capture (48000);
    struct Row
    {
        int start, length;
        int expectedStart, expectedLength;
    };
    const Row rows[] = {
        { -5, -1, 0, 48000 },                                          // stored as (0, 0): the whole capture
        { 1234, 0, 0, 48000 },                                         // length 0 ignores the start
        { 1000, 10, 1000, 64 },                                        // widened to 64 at the same start
        { 47990, 5000, 47936, 64 },                                    // moved back to n - 64, then cut at the end
        { 10000, 20000, 10000, 20000 }, { 40000, 20000, 40000, 8000 }, // cut at the end of the capture
    };
    for (const auto& row : rows)
    {
        p.engine.setView (0, 1); // make sure every row is a change
        const auto r = view (row.start, row.length);
        SCOPED_TRACE (juce::String (row.start) + ", " + juce::String (row.length));
        expectInvariants (r);
        EXPECT_EQ (r.viewStart, row.expectedStart);
        EXPECT_EQ (r.viewLength, row.expectedLength);
        EXPECT_EQ (r.columns, std::min (900, row.expectedLength));
    }
}

TEST_F (EngineFixture, ShortCapturesGiveOneSamplePerColumn)
{
    struct Row
    {
        int n, requestedStart, requestedLength;
    };
    // A capture shorter than 64 samples is shown whole, whatever view was asked for.
    const Row rows[] = { { 100, 0, 0 }, { 40, 5, 10 }, { 1, 5, 10 }, { 63, 0, 0 } };
    for (const auto& row : rows)
    {
        p.engine.setView (row.requestedStart, row.requestedLength);
        capture (row.n);
        const auto r = latest();
        SCOPED_TRACE (row.n);
        expectInvariants (r);
        EXPECT_EQ (r.columns, row.n);
        EXPECT_EQ (r.viewStart, 0);
        EXPECT_EQ (r.viewLength, row.n);
    }
}

TEST_F (EngineFixture, ZoomedViewShowsWhatTheWholePassShows)
{
    setParameter ("threshold", -24.0f);
    setParameter ("ratio", 6.0f);
    setParameter ("lookahead", 2.0f);
    setParameter ("sidechain", 120.0f);
    capture (96000);

    // 1000 columns of 96 samples over the whole capture; then zoom onto columns 500..509.
    p.engine.setColumns (1000);
    const auto whole = view (0, 0);
    ASSERT_EQ (whole.columns, 1000);
    p.engine.setColumns (64);
    const auto zoomed = view (48000, 64 * 96);
    ASSERT_EQ (zoomed.columns, 64);
    for (int j = 0; j < 64; ++j)
    {
        EXPECT_EQ (zoomed.grMin[(size_t) j], whole.grMin[(size_t) (500 + j)]) << j;
        EXPECT_EQ (zoomed.outMax[(size_t) j], whole.outMax[(size_t) (500 + j)]) << j;
    }
}

TEST_F (EngineFixture, ColumnCountIsClampedAndOnlyAChangeWakes)
{
    capture (48000);
    const std::pair<int, int> rows[] = { { 10, 64 }, { 5000, 4096 }, { 300, 300 } };
    std::chrono::nanoseconds latency {};
    for (const auto& [requested, stored] : rows)
    {
        const int before = p.engine.getGeneration();
        const auto asked = std::chrono::steady_clock::now();
        p.engine.setColumns (requested);
        ASSERT_TRUE (waitForGeneration (p.engine, before));
        latency = std::max<std::chrono::nanoseconds> (latency, std::chrono::steady_clock::now() - asked);
        EXPECT_EQ (latest().columns, stored);
    }

    const int before = p.engine.getGeneration();
    p.engine.setColumns (300); // unchanged: no pass
    p.engine.setView (0, 0);   // unchanged: no pass
    std::this_thread::sleep_for (quietPeriodAfter (latency));
    EXPECT_EQ (p.engine.getGeneration(), before);
}

TEST_F (EngineFixture, InvalidateHidesTheResultUntilTheNextPass)
{
    capture (4800);
    const int before = p.engine.getGeneration();
    p.engine.invalidate();
    EXPECT_EQ (p.engine.getGeneration(), before + 1);
    SimulationResult r;
    EXPECT_FALSE (p.engine.getLatestResult (r));

    p.engine.trigger();
    ASSERT_TRUE (waitForGeneration (p.engine, before + 1));
    EXPECT_TRUE (p.engine.getLatestResult (r));
}

TEST_F (EngineFixture, BurstOfParameterChangesIsAbsorbed)
{
    capture (4800);
    const int before = p.engine.getGeneration();
    {
        // While the capture is held no pass can start, so all nine wakes meet an engine
        // that is waiting: they leave at most one pass waiting for the capture and one
        // more wake pending, however the machine schedules the threads.
        const std::unique_lock<std::shared_mutex> hold (p.getCaptureLock());
        for (int i = 0; i < 9; ++i)
            p.apvts.getParameter (parameterIDs()[i])->setValueNotifyingHost (0.5f);
    }

    // One more change, simulated after every wake that came before it.
    p.engine.setColumns (333);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    SimulationResult r;
    while (! (p.engine.getLatestResult (r) && r.columns == 333) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (1ms);
    ASSERT_EQ (r.columns, 333);
    EXPECT_LE (p.engine.getGeneration() - before, 3); // ten wakes, at most three passes
    EXPECT_FLOAT_EQ (r.settings.ratio, 10.5f);
}

TEST_F (EngineFixture, NewCaptureOrPrepareCutsARunningPassAndDropsThePicture)
{
    for (const bool viaPrepare : { false, true })
    {
        SCOPED_TRACE (viaPrepare ? "prepareToPlay" : "startCapture");
        // A pass that ends on its own just before the call cuts nothing, so a few tries
        // are allowed; one that ignored the cut would publish on every try.
        bool cut = false;
        for (int attempt = 0; attempt < 5 && ! cut; ++attempt)
        {
            capture (48000 * 60, 4096); // a full minute: a pass long enough to be caught running
            const auto deadline = std::chrono::steady_clock::now() + 60s;
            bool running = false;
            while (! running && std::chrono::steady_clock::now() < deadline)
            {
                while (passIsRunning() && std::chrono::steady_clock::now() < deadline)
                    std::this_thread::yield(); // the pass before lets go after publishing
                const int published = p.engine.getGeneration();
                p.engine.trigger();
                while (! running && p.engine.getGeneration() == published &&
                       std::chrono::steady_clock::now() < deadline)
                {
                    running = passIsRunning();
                    std::this_thread::yield();
                }
            }
            ASSERT_TRUE (running);

            // Both wait until the pass lets go of the capture.
            const int before = p.engine.getGeneration();
            if (viaPrepare) // at a new rate: one at the capture's own rate keeps it
                p.prepareToPlay (p.getCaptureSampleRate() == 48000.0 ? 44100.0 : 48000.0, 512);
            else
                p.startCapture();
            cut = p.engine.getGeneration() == before + 1; // the invalidation alone: the pass published nothing
            SimulationResult r;
            EXPECT_FALSE (p.engine.getLatestResult (r));
        }
        EXPECT_TRUE (cut);
    }
}

TEST (Engine, StopsPromptlyWithTheProcessor)
{
    const auto started = std::chrono::steady_clock::now();
    {
        KSVVantoryAudioProcessor p;
        EXPECT_TRUE (p.engine.isThreadRunning());
    }
    EXPECT_LT (std::chrono::steady_clock::now() - started, 2s);
}

TEST_F (EngineFixture, PictureFollowsEveryKindOfSettingChange)
{
    // The detector's levels are kept from pass to pass; every change of sidechain,
    // detector or lookahead must replace them, and no other change may.
    capture (96000);
    const std::pair<const char*, float> changes[] = {
        { "threshold", -30.0f }, { "ratio", 6.0f },     { "sidechain", 150.0f }, { "threshold", -24.0f },
        { "detector", 1.0f },    { "lookahead", 3.0f }, { "attack", 2.0f },      { "sidechain", 20.0f },
        { "detector", 0.0f },    { "lookahead", 0.0f },
    };
    const auto& buffer = p.getCaptureBuffer();
    for (const auto& [id, value] : changes)
    {
        SCOPED_TRACE (id);
        const int before = p.engine.getGeneration();
        setParameter (id, value);
        ASSERT_TRUE (waitForGeneration (p.engine, before));
        const auto r = latest();
        const auto live = p.getCurrentSettings();
        EXPECT_EQ (r.settings.threshold, live.threshold);
        EXPECT_EQ (r.settings.sidechain, live.sidechain);
        EXPECT_EQ (r.settings.detector, live.detector);
        EXPECT_EQ (r.settings.lookahead, live.lookahead);
        EXPECT_EQ (r.peakReductionDb, vsim::measureMaxReduction (buffer.getReadPointer (0), buffer.getReadPointer (1),
                                                                 96000, 48000.0, r.settings));
    }
}

TEST_F (EngineFixture, SuggestDuringAPassIsServedAndThePictureFollowsIt)
{
    capture (48000 * 60, 4096);
    setParameter ("sidechain", 200.0f); // a pass that computes levels, under way when SUGGEST asks for them
    std::this_thread::sleep_for (12ms);
    const int before = p.engine.getGeneration();
    const auto s = p.suggest (0, 2);
    ASSERT_TRUE (s.valid);

    // Passes follow until one shows the suggested settings.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    SimulationResult r;
    while (! (p.engine.getGeneration() != before && p.engine.getLatestResult (r) &&
              r.settings.threshold == p.getCurrentSettings().threshold && r.settings.sidechain == 20.0f))
    {
        ASSERT_LT (std::chrono::steady_clock::now(), deadline);
        std::this_thread::sleep_for (1ms);
    }
    EXPECT_EQ (r.settings.ratio, s.settings.ratio);
    const auto& buffer = p.getCaptureBuffer();
    EXPECT_EQ (r.peakReductionDb, vsim::measureMaxReduction (buffer.getReadPointer (0), buffer.getReadPointer (1),
                                                             48000 * 60, 48000.0, r.settings));
}

TEST_F (EngineFixture, WithoutAViewerNothingIsSimulatedAndTheNextViewerSeesWhatIsInForce)
{
    struct Row
    {
        const char* what;
        std::function<void()> whileAway;
        int movesWhileAway;  // the generation: a new capture drops the old picture
        bool dropsOnArrival; // what was published shows settings no longer in force
        bool keptAsItIs;     // still current: the viewer gets it without a pass
    };
    const Row rows[] = {
        { "nothing changes", [] {}, 0, false, true },
        { "the host automates every parameter and the view changes",
          [this]
          {
              for (int i = 0; i < 200; ++i)
                  p.apvts.getParameter (parameterIDs()[i % numParameters])->setValueNotifyingHost ((float) i / 200.0f);
              setParameter ("threshold", -33.0f);
              p.engine.setColumns (321);
              p.engine.setView (4800, 96000);
          },
          0, true, false },
        { "a new capture is recorded and stopped",
          [this]
          {
              record (48000 * 3);
              p.stopCapture();
          },
          1, false, false },
    };

    const auto latency = capture (48000 * 10, 4096); // watched: simulated at once
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        viewer.reset();
        const int before = p.engine.getGeneration();
        row.whileAway();
        std::this_thread::sleep_for (quietPeriodAfter (latency));
        ASSERT_EQ (p.engine.getGeneration(), before + row.movesWhileAway) << "a pass ran with no viewer";

        int arrived = 0;
        {
            // While the capture is held no pass can publish: this is what the viewer finds.
            const std::unique_lock<std::shared_mutex> hold (p.getCaptureLock());
            viewer.emplace (p.engine);
            arrived = p.engine.getGeneration();
            EXPECT_EQ (arrived, before + row.movesWhileAway + (row.dropsOnArrival ? 1 : 0));
            SimulationResult r;
            EXPECT_EQ (p.engine.getLatestResult (r), row.keptAsItIs);
        }

        if (row.keptAsItIs)
        {
            std::this_thread::sleep_for (quietPeriodAfter (latency));
            EXPECT_EQ (p.engine.getGeneration(), arrived);
            continue;
        }

        // Asked for by the viewer's arrival alone.
        ASSERT_TRUE (waitForGeneration (p.engine, arrived));
        const auto r = latest();
        const auto live = p.getCurrentSettings();
        EXPECT_EQ (std::memcmp (&r.settings, &live, sizeof live), 0);
        EXPECT_EQ (r.numSamples, p.getCapturedSamples());
        EXPECT_EQ (r.columns, 321);
        EXPECT_EQ (r.viewStart, 4800);
        EXPECT_EQ (r.viewLength, 96000);
    }
}
