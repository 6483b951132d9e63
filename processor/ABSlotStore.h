#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterLayout.h"

#include <array>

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
    // Each parameter's normalised value, in the order of parameterIDs.
    using Values = std::array<float, numParameters>;

    Values currentValues() const;

    // Stores values into the active slot of a copy of the tree being saved; the live tree
    // is left alone.
    void storeActiveSlotIn (juce::ValueTree root, const Values& values) const;
    juce::ValueTree getOrCreateNode();

    // Reads the slot values and the active slot of a restored tree before it becomes the
    // state: one that is no finite number is dropped, so it reads as absent; a finite
    // one is clamped into its range.
    static void readRestoredSlots (juce::ValueTree root);

private:
    void storeInto (juce::ValueTree root, int slot, const Values& values) const;

    juce::AudioProcessorValueTreeState& apvts;
};
