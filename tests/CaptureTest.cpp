#include "tests/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

using vtest::TestPlayHead;
using Mode = TestPlayHead::Mode;
using State = KSVVantoryAudioProcessor::CaptureState;

namespace
{
// A processor at 10 Hz holds a 600-sample capture, so filling it is cheap.
constexpr double tinyRate = 10.0;
constexpr int tinyCapacity = 600;

struct CaptureFixture : testing::Test
{
    KSVVantoryAudioProcessor p;
    TestPlayHead head;
    std::mt19937 rng { 3 };
    juce::AudioBuffer<float> recorded { 2, 0 }; // everything fed while capturing, for comparison

    void SetUp() override
    {
        p.setPlayHead (&head);
        p.prepareToPlay (tinyRate, 512);
    }

    void feed (int n)
    {
        juce::AudioBuffer<float> block (p.getTotalNumOutputChannels(), n);
        vtest::fillRandom (block, rng);
        const auto before = p.getCaptureState();
        juce::AudioBuffer<float> input (block);
        juce::MidiBuffer midi;
        p.processBlock (block, midi);
        if (before == State::capturing || (before == State::armed && p.getCaptureState() != State::armed))
        {
            const int start = recorded.getNumSamples();
            recorded.setSize (2, start + n, true);
            const int ins = p.getTotalNumInputChannels();
            for (int ch = 0; ch < 2 && ins > 0; ++ch)
                recorded.copyFrom (ch, start, input, std::min (ch, ins - 1), 0, n);
        }
    }

    // Arms a capture, with the transport playing, behind an input bus of this layout.
    void startPlayingWithInput (const juce::AudioChannelSet& input)
    {
        ASSERT_TRUE (p.setBusesLayout (vtest::layout (input, juce::AudioChannelSet::stereo())));
        p.prepareToPlay (tinyRate, 512);
        head.mode = Mode::playing;
        p.startCapture();
    }

    // The capture must hold exactly the first getCapturedSamples() samples that were fed.
    void expectCaptureHoldsWhatWasFed()
    {
        const int n = p.getCapturedSamples();
        ASSERT_LE (n, recorded.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (std::memcmp (p.getCaptureBuffer().getReadPointer (ch), recorded.getReadPointer (ch),
                                    sizeof (float) * (size_t) n),
                       0)
                << "channel " << ch;
    }
};
} // namespace

TEST (CaptureCapacity, RoundsSixtySecondsUp)
{
    const std::pair<double, int> rows[] = { { 44100.0, 2646000 }, { 48000.0, 2880000 }, { 44100.01, 2646001 } };
    KSVVantoryAudioProcessor p;
    EXPECT_EQ (p.getCaptureBuffer().getNumChannels(), 0);
    EXPECT_EQ (p.getCaptureSampleRate(), 44100.0);

    for (const auto& [rate, capacity] : rows)
    {
        p.prepareToPlay (rate, 512);
        EXPECT_EQ (p.getCaptureBuffer().getNumSamples(), capacity) << rate;
        EXPECT_EQ (p.getCaptureBuffer().getNumChannels(), 2);
        EXPECT_EQ (p.getCaptureSampleRate(), rate);
    }
}

TEST_F (CaptureFixture, ArmedWaitsForTheTransportThenRecordsThatBlock)
{
    p.startCapture();
    feed (64);
    feed (64);
    EXPECT_EQ (p.getCaptureState(), State::armed);
    EXPECT_EQ (p.getCapturedSamples(), 0);

    head.mode = Mode::playing;
    feed (64);
    EXPECT_EQ (p.getCaptureState(), State::capturing);
    EXPECT_EQ (p.getCapturedSamples(), 64);

    head.mode = Mode::stopped; // once recording, the transport no longer matters
    feed (32);
    EXPECT_EQ (p.getCapturedSamples(), 96);
    expectCaptureHoldsWhatWasFed();
}

TEST_F (CaptureFixture, StartsAtOnceWithoutPositionOrPlayHead)
{
    for (const bool withPlayHead : { true, false })
    {
        head.mode = Mode::noPosition;
        p.setPlayHead (withPlayHead ? &head : nullptr);
        p.startCapture();
        feed (10);
        EXPECT_EQ (p.getCaptureState(), State::capturing) << withPlayHead;
        EXPECT_EQ (p.getCapturedSamples(), 10);
        p.stopCapture();
        EXPECT_EQ (p.getCaptureState(), State::captured);
        recorded.setSize (2, 0);
    }
}

TEST_F (CaptureFixture, FullBufferKeepsWhatFitsOfThePartialBlock)
{
    head.mode = Mode::playing;
    p.startCapture();
    feed (500);
    feed (512); // 100 samples of room left: 412 are dropped
    EXPECT_EQ (p.getCaptureState(), State::captured);
    EXPECT_EQ (p.getCapturedSamples(), tinyCapacity);
    expectCaptureHoldsWhatWasFed();

    feed (512); // nothing is written once captured
    EXPECT_EQ (p.getCapturedSamples(), tinyCapacity);
    expectCaptureHoldsWhatWasFed();
}

TEST_F (CaptureFixture, BlockThatFitsExactlyEndsTheCapture)
{
    head.mode = Mode::playing;
    p.startCapture();
    feed (tinyCapacity - 100);
    EXPECT_EQ (p.getCaptureState(), State::capturing);
    feed (100);
    EXPECT_EQ (p.getCaptureState(), State::captured);
    EXPECT_EQ (p.getCapturedSamples(), tinyCapacity);
}

TEST_F (CaptureFixture, StopFinishesWithSamplesAndCancelsWithout)
{
    struct Row
    {
        bool play;
        int samples;
        State before, after;
        int position;
    };
    const Row rows[] = {
        { false, 64, State::armed, State::idle, 0 },         // CANCEL while armed
        { true, 64, State::capturing, State::captured, 64 }, // STOP with samples
        { true, 0, State::capturing, State::idle, 0 },       // STOP before the first sample arrived
    };

    for (const auto& row : rows)
    {
        head.mode = row.play ? Mode::playing : Mode::stopped;
        p.startCapture();
        feed (row.samples);
        ASSERT_EQ (p.getCaptureState(), row.before);
        p.stopCapture();
        EXPECT_EQ (p.getCaptureState(), row.after);
        EXPECT_EQ (p.getCapturedSamples(), row.position);

        p.stopCapture(); // a second stop changes nothing
        EXPECT_EQ (p.getCaptureState(), row.after);
        EXPECT_EQ (p.getCapturedSamples(), row.position);
        recorded.setSize (2, 0);
    }
}

TEST_F (CaptureFixture, StartDiscardsAFinishedCapture)
{
    head.mode = Mode::playing;
    p.startCapture();
    feed (50);
    p.stopCapture();
    ASSERT_EQ (p.getCaptureState(), State::captured);

    p.startCapture();
    EXPECT_EQ (p.getCaptureState(), State::armed);
    EXPECT_EQ (p.getCapturedSamples(), 0);
}

namespace
{
// A re-prepare at the rate the capture was made at (a new block size, a host's
// reactivation, a JACK port change) keeps the capture as it stands; one at another rate
// discards it. Either way the buffer keeps its memory: 9.99 Hz needs the same 600 samples.
struct PrepareCase
{
    State before;
    bool sameRate;
    State afterNextBlock; // a block of 100 with the transport playing
    int positionAfterNextBlock;
};

const PrepareCase prepareCases[] = {
    { State::idle, true, State::idle, 0 },
    { State::armed, true, State::capturing, 100 },
    { State::capturing, true, State::capturing, 350 },
    { State::captured, true, State::captured, 250 },
    { State::idle, false, State::idle, 0 },
    { State::armed, false, State::idle, 0 },
    { State::capturing, false, State::idle, 0 },
    { State::captured, false, State::idle, 0 },
};

std::string describe (const PrepareCase& c)
{
    const char* const states[] = { "Idle", "Armed", "Capturing", "Captured" };
    return std::string (states[c.before]) + (c.sameRate ? "AtTheSameRate" : "AtANewRate");
}

void PrintTo (const PrepareCase& c, std::ostream* out) { *out << describe (c); }

struct PrepareAgain : CaptureFixture, testing::WithParamInterface<PrepareCase>
{
    // The picture is made for an open window. It opens on the finished capture, so that
    // exactly one pass runs: with it open all along, a pass woken while recording may
    // start only once the capture has ended, and the capture's own pass follows it.
    std::optional<vsim::SimulationEngine::ScopedViewer> window;

    // Finishes the capture and waits for the engine's picture of it.
    void finishAndWaitForPicture()
    {
        p.stopCapture();
        window.emplace (p.engine);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
        SimulationResult picture;
        while (! p.engine.getLatestResult (picture) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        ASSERT_TRUE (picture.ready);
    }
};
} // namespace

TEST_P (PrepareAgain, KeepsTheCaptureOnlyAtItsOwnRate)
{
    const auto& c = GetParam();
    if (c.before != State::idle)
    {
        head.mode = c.before == State::armed ? Mode::stopped : Mode::playing;
        p.startCapture();
        feed (250);
    }
    if (c.before == State::captured)
    {
        ASSERT_NO_FATAL_FAILURE (finishAndWaitForPicture());
    }
    ASSERT_EQ (p.getCaptureState(), c.before);

    const int position = p.getCapturedSamples();
    const auto* memory = p.getCaptureBuffer().getReadPointer (0);
    const int generation = p.engine.getGeneration();
    const float* levels = p.engine.lendLevels().levels.data();
    ASSERT_EQ (levels != nullptr, c.before == State::captured); // a pass keeps the detector's levels

    p.prepareToPlay (c.sameRate ? tinyRate : 9.99, 512);

    EXPECT_EQ (p.getCaptureBuffer().getReadPointer (0), memory);
    EXPECT_EQ (p.getCaptureBuffer().getNumSamples(), tinyCapacity);
    SimulationResult picture;
    if (c.sameRate)
    {
        EXPECT_EQ (p.getCaptureState(), c.before);
        EXPECT_EQ (p.getCapturedSamples(), position);
        expectCaptureHoldsWhatWasFed();
        EXPECT_EQ (p.engine.getGeneration(), generation); // the picture was not invalidated
        EXPECT_EQ (p.engine.getLatestResult (picture), c.before == State::captured);
        EXPECT_EQ (p.engine.lendLevels().levels.data(), levels);
    }
    else
    {
        EXPECT_EQ (p.getCaptureState(), State::idle);
        EXPECT_EQ (p.getCapturedSamples(), 0);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (p.getCaptureBuffer().findMinMax (ch, 0, tinyCapacity), juce::Range<float>());
        EXPECT_FALSE (p.engine.getLatestResult (picture));
        EXPECT_EQ (p.engine.lendLevels().levels.data(), nullptr);
    }

    head.mode = Mode::playing;
    feed (100);
    EXPECT_EQ (p.getCaptureState(), c.afterNextBlock);
    EXPECT_EQ (p.getCapturedSamples(), c.positionAfterNextBlock);
    expectCaptureHoldsWhatWasFed(); // a running capture goes on where it stood
}

INSTANTIATE_TEST_SUITE_P (CaptureStates, PrepareAgain, testing::ValuesIn (prepareCases),
                          [] (const testing::TestParamInfo<PrepareCase>& info) { return describe (info.param); });

TEST_F (CaptureFixture, MonoInputIsRecordedOnBothChannels)
{
    ASSERT_NO_FATAL_FAILURE (startPlayingWithInput (juce::AudioChannelSet::mono()));
    feed (123);
    const auto& capture = p.getCaptureBuffer();
    EXPECT_EQ (std::memcmp (capture.getReadPointer (0), capture.getReadPointer (1), 123 * sizeof (float)), 0);
    expectCaptureHoldsWhatWasFed();
}

TEST_F (CaptureFixture, WithoutInputChannelsRecordsNothingAndNeverFinishes)
{
    ASSERT_NO_FATAL_FAILURE (startPlayingWithInput (juce::AudioChannelSet::disabled()));
    for (int i = 0; i < 4; ++i)
        feed (512);
    EXPECT_EQ (p.getCaptureState(), State::capturing);
    EXPECT_EQ (p.getCapturedSamples(), 0);

    p.stopCapture();
    EXPECT_EQ (p.getCaptureState(), State::idle);
}

TEST_F (CaptureFixture, CancelDuringABlockIsNotOverwritten)
{
    // The cancel lands after the audio thread loaded "armed" and before it moves on.
    head.mode = Mode::playing;
    head.onQuery = [this] { p.stopCapture(); };
    p.startCapture();
    feed (64);
    EXPECT_EQ (p.getCaptureState(), State::idle);
    EXPECT_EQ (p.getCapturedSamples(), 0);
}

TEST (CaptureStandalone, ArmedStartsWithTheNextBlockWhateverThePlayHead)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    KSVVantoryAudioProcessor p;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (p.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    TestPlayHead head; // reports a position that never plays, as JUCE's standalone player does
    p.setPlayHead (&head);
    p.prepareToPlay (tinyRate, 512);
    p.startCapture();
    juce::AudioBuffer<float> block (2, 32);
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
    EXPECT_EQ (p.getCaptureState(), State::capturing);
    EXPECT_EQ (p.getCapturedSamples(), 32);
}
