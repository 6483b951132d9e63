// The audio thread must never allocate or free: processBlock in every capture state,
// with parameter changes arriving through the tree as host automation sends them, and
// the parameter listener itself, run on an audio thread of their own under a counting
// allocator.
#include "tests/CountingAllocator.h"
#include "tests/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using vtest::TestPlayHead;
using Mode = TestPlayHead::Mode;
using State = KSVVantoryAudioProcessor::CaptureState;

namespace
{
struct RealtimeFixture : testing::Test
{
    KSVVantoryAudioProcessor p;
    TestPlayHead head;
    juce::AudioBuffer<float> block { 2, 512 };
    juce::MidiBuffer midi;
    const juce::String ratioID { "ratio" }; // made here: callers pass the parameter's own ID
    int step = 0;

    void SetUp() override
    {
        p.setPlayHead (&head);
        p.prepareToPlay (1000.0, 512); // a one-minute capture of 60,000 samples fills quickly
        std::mt19937 rng (11);
        vtest::fillRandom (block, rng);
    }

    // Runs `blocks` audio blocks on a thread of their own, each preceded by a parameter
    // change as the host's automation delivers it; returns what that thread allocated.
    vtest::AllocationCount runOnAudioThread (int blocks)
    {
        vtest::AllocationCount used;
        std::thread audio (
            [&]
            {
                const auto before = vtest::allocationsOnThisThread();
                for (int i = 0; i < blocks; ++i, ++step)
                {
                    auto* parameter = p.getParameters()[step % p.getParameters().size()];
                    parameter->setValueNotifyingHost ((float) (step % 7) / 6.0f);
                    p.parameterChanged (ratioID, 2.0f);
                    p.processBlock (block, midi);
                }
                used = vtest::allocationsOnThisThread() - before;
            });
        audio.join();
        return used;
    }

    void expectNothingAllocated (int blocks, State expectedAfter)
    {
        const auto used = runOnAudioThread (blocks);
        EXPECT_EQ (used.allocations, 0) << "state " << (int) expectedAfter;
        EXPECT_EQ (used.releases, 0) << "state " << (int) expectedAfter;
        EXPECT_EQ (p.getCaptureState(), expectedAfter);
    }
};
} // namespace

TEST_F (RealtimeFixture, AudioThreadNeverAllocatesInAnyCaptureState)
{
    expectNothingAllocated (20, State::idle);

    p.startCapture();
    head.mode = Mode::stopped;
    expectNothingAllocated (20, State::armed);

    head.mode = Mode::playing;
    expectNothingAllocated (20, State::capturing);

    expectNothingAllocated (200, State::captured); // fills the capture and runs on past it

    head.mode = Mode::noPosition;
    p.startCapture();
    expectNothingAllocated (20, State::capturing);
}

TEST (CountingAllocator, SeesEveryKindOfAllocation)
{
    const auto before = vtest::allocationsOnThisThread();
    int* volatile number = new int (1); // volatile: the pair may not be optimised away
    delete number;
    juce::HeapBlock<float> block (64); // the framework's buffers come from malloc
    float* volatile data = block.get();
    juce::ignoreUnused (data);
    block.free();
    const auto used = vtest::allocationsOnThisThread() - before;
    EXPECT_EQ (used.allocations, 2);
    EXPECT_EQ (used.releases, 2);
}
