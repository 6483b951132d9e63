#pragma once

#include "processor/PluginProcessor.h"

#include <memory>
#include <random>

namespace vtest
{
// A play head of our own: reports a playing or stopped transport, or no position.
struct TestPlayHead final : juce::AudioPlayHead
{
    enum class Mode
    {
        playing,
        stopped,
        noPosition
    };

    Mode mode = Mode::stopped;
    std::function<void()> onQuery; // runs inside getPosition, to model a race

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (onQuery)
            onQuery();
        if (mode == Mode::noPosition)
            return {};
        PositionInfo info;
        info.setIsPlaying (mode == Mode::playing);
        return info;
    }
};

inline juce::AudioProcessor::BusesLayout layout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

inline void fillRandom (juce::AudioBuffer<float>& buffer, std::mt19937& rng)
{
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, dist (rng));
}

// Runs one block of n samples through the processor; the block holds max(ins, outs) channels.
inline juce::AudioBuffer<float> runBlock (KSVVantoryAudioProcessor& p, int n, std::mt19937& rng)
{
    juce::AudioBuffer<float> block (std::max (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()), n);
    fillRandom (block, rng);
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
    return block;
}
} // namespace vtest
