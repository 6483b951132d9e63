#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The A/B compare: two full sets of parameter values kept in the parameter tree's
// "AB" child, so that they travel with the saved state. The store keeps no data
// of its own.
class ABSlotStore
{
public:
    explicit ABSlotStore (juce::AudioProcessorValueTreeState& parameterTree);

    int currentSlot() const;
    void selectSlot (int slot);
    void copyCurrentTo (int slot);
    void storeActiveSlot();
    juce::ValueTree getOrCreateNode();

private:
    juce::ValueTree getOrCreateSlot (int slot);

    juce::AudioProcessorValueTreeState& apvts;
};
