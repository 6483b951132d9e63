#include "processor/ParameterLayout.h"

#include <cmath>

namespace vsim
{
juce::NormalisableRange<float> makeLogRange (float lo, float hi)
{
    return { lo, hi, [] (float start, float end, float position) { return start * std::pow (end / start, position); },
             [] (float start, float end, float value)
             {
                 // A restored or automated value may lie outside the range (or be
                 // NaN); the logarithm of it must not reach the parameter.
                 if (! (value > start))
                     return 0.0f;
                 if (! (value < end))
                     return 1.0f;
                 return std::log (value / start) / std::log (end / start);
             } };
}
} // namespace vsim

const juce::String* parameterIDs()
{
    static const juce::String ids[numParameters] { "threshold", "ratio",     "knee",   "attack",  "release",
                                                   "lookahead", "sidechain", "makeup", "detector" };
    return ids;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Float = juce::AudioParameterFloat;
    const auto* ids = parameterIDs();

    const auto linear = [] (float start, float end, float step)
    { return juce::NormalisableRange<float> (start, end, step); };
    const auto withLabel = [] (const char* label) { return juce::AudioParameterFloatAttributes().withLabel (label); };
    const auto id = [ids] (int index) { return juce::ParameterID { ids[index], 1 }; };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (
        std::make_unique<Float> (id (0), "Threshold", linear (-60.0f, 0.0f, 0.1f), 0.0f, withLabel ("dB")),
        std::make_unique<Float> (id (1), "Ratio", linear (1.0f, 20.0f, 0.01f), 1.0f, withLabel (":1")),
        std::make_unique<Float> (id (2), "Knee", linear (0.0f, 24.0f, 0.1f), 0.0f, withLabel ("dB")),
        std::make_unique<Float> (id (3), "Attack", vsim::makeLogRange (0.1f, 200.0f), 0.1f, withLabel ("ms")),
        std::make_unique<Float> (id (4), "Release", vsim::makeLogRange (5.0f, 2000.0f), 5.0f, withLabel ("ms")),
        std::make_unique<Float> (id (5), "Lookahead", linear (0.0f, 20.0f, 0.01f), 0.0f, withLabel ("ms")),
        std::make_unique<Float> (id (6), "Sidechain HPF", vsim::makeLogRange (20.0f, 500.0f), 20.0f, withLabel ("Hz")),
        std::make_unique<Float> (id (7), "Makeup", linear (0.0f, 24.0f, 0.1f), 0.0f, withLabel ("dB")),
        std::make_unique<juce::AudioParameterChoice> (id (8), "Detector", juce::StringArray { "Peak", "RMS" }, 0));
    return layout;
}
