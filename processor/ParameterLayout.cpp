#include "processor/ParameterLayout.h"

#include <array>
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

namespace
{
struct ParameterInfo
{
    const char* id;
    const char* name;
    juce::NormalisableRange<float> range; // float parameters only
    float defaultValue;                   // in real units; an item index for a choice
    const char* label;
    juce::StringArray choices; // a choice parameter when not empty
};

// Every parameter, in the order in which the host sees them and the rest of the
// system walks them (parameterIDs).
std::array<ParameterInfo, numParameters> parameterInfo()
{
    const auto linear = [] (float start, float end, float step)
    { return juce::NormalisableRange<float> (start, end, step); };

    return { {
        { "threshold", "Threshold", linear (-60.0f, 0.0f, 0.1f), 0.0f, "dB", {} },
        { "ratio", "Ratio", linear (1.0f, 20.0f, 0.01f), 1.0f, ":1", {} },
        { "knee", "Knee", linear (0.0f, 24.0f, 0.1f), 0.0f, "dB", {} },
        { "attack", "Attack", vsim::makeLogRange (0.1f, 200.0f), 0.1f, "ms", {} },
        { "release", "Release", vsim::makeLogRange (5.0f, 2000.0f), 5.0f, "ms", {} },
        { "lookahead", "Lookahead", linear (0.0f, 20.0f, 0.01f), 0.0f, "ms", {} },
        { "sidechain", "Sidechain HPF", vsim::makeLogRange (20.0f, 500.0f), 20.0f, "Hz", {} },
        { "makeup", "Makeup", linear (0.0f, 24.0f, 0.1f), 0.0f, "dB", {} },
        { "detector", "Detector", {}, 0.0f, "", { "Peak", "RMS" } },
    } };
}
} // namespace

const juce::String* parameterIDs()
{
    static const auto ids = []
    {
        const auto info = parameterInfo();
        std::array<juce::String, numParameters> result;
        for (size_t i = 0; i < result.size(); ++i)
            result[i] = info[i].id;
        return result;
    }();
    return ids.data();
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& info : parameterInfo())
    {
        const juce::ParameterID id { info.id, 1 };
        if (info.choices.isEmpty())
            layout.add (std::make_unique<juce::AudioParameterFloat> (
                id, info.name, info.range, info.defaultValue,
                juce::AudioParameterFloatAttributes().withLabel (info.label)));
        else
            layout.add (
                std::make_unique<juce::AudioParameterChoice> (id, info.name, info.choices, (int) info.defaultValue));
    }
    return layout;
}
