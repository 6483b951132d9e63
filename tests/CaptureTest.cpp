#include "tests/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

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

TEST_F (CaptureFixture, PrepareDiscardsAnyCaptureWithoutReallocating)
{
    head.mode = Mode::playing;
    for (const int blocks : { 0, 1, 3 })
    {
        p.startCapture();
        for (int i = 0; i < blocks; ++i)
            feed (250); // armed, capturing, captured
        const auto* memory = p.getCaptureBuffer().getReadPointer (0);

        p.prepareToPlay (tinyRate, 512);
        EXPECT_EQ (p.getCaptureState(), State::idle);
        EXPECT_EQ (p.getCapturedSamples(), 0);
        EXPECT_EQ (p.getCaptureBuffer().getReadPointer (0), memory);
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (p.getCaptureBuffer().findMinMax (ch, 0, tinyCapacity), juce::Range<float>());
    }
}

TEST_F (CaptureFixture, MonoInputIsRecordedOnBothChannels)
{
    using Set = juce::AudioChannelSet;
    ASSERT_TRUE (p.setBusesLayout (vtest::layout (Set::mono(), Set::stereo())));
    p.prepareToPlay (tinyRate, 512);
    head.mode = Mode::playing;
    p.startCapture();
    feed (123);
    const auto& capture = p.getCaptureBuffer();
    EXPECT_EQ (std::memcmp (capture.getReadPointer (0), capture.getReadPointer (1), 123 * sizeof (float)), 0);
    expectCaptureHoldsWhatWasFed();
}

TEST_F (CaptureFixture, WithoutInputChannelsRecordsNothingAndNeverFinishes)
{
    using Set = juce::AudioChannelSet;
    ASSERT_TRUE (p.setBusesLayout (vtest::layout (Set::disabled(), Set::stereo())));
    p.prepareToPlay (tinyRate, 512);
    head.mode = Mode::playing;
    p.startCapture();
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
