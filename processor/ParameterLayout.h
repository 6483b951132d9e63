#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace vsim
{
// A logarithmic range between two positive bounds: the geometric mean of the
// bounds sits at the middle of the control's travel.
juce::NormalisableRange<float> makeLogRange (float lo, float hi);
} // namespace vsim

constexpr int numParameters = 9;

// The nine parameter IDs in the order in which the host sees the parameters and
// in which the processor and the A/B store walk them.
const juce::String* parameterIDs();

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
