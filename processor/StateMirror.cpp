#include "processor/StateMirror.h"

#include <utility>

namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
} // namespace

StateMirror::StateMirror (juce::AudioProcessorValueTreeState& parameterTree) : apvts (parameterTree)
{
    update();
    apvts.state.addListener (this);
}

StateMirror::~StateMirror() { apvts.state.removeListener (this); }

juce::ValueTree StateMirror::copyWithCurrentValues() const
{
    juce::ValueTree published;
    {
        const std::lock_guard<std::mutex> guard (lock);
        published = latest;
    }

    auto copy = published.createCopy();
    for (auto child : copy)
        if (child.hasType (paramType))
            if (const auto* value = apvts.getRawParameterValue (child.getProperty (idProperty).toString()))
                child.setProperty (valueProperty, (double) value->load(), nullptr);
    return copy;
}

void StateMirror::update()
{
    auto fresh = apvts.state.createCopy();
    {
        const std::lock_guard<std::mutex> guard (lock);
        std::swap (latest, fresh);
    }
    // The copy it replaces goes here, outside the lock (or later, with a save still holding it).
}

void StateMirror::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The framework writes the parameter values into the tree many times a second while
    // a knob moves; a copy handed out reads them from the parameters instead.
    if (property == valueProperty && tree.hasType (paramType) && tree.getParent() == apvts.state)
        return;
    update();
}

void StateMirror::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) { update(); }
void StateMirror::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) { update(); }
void StateMirror::valueTreeChildOrderChanged (juce::ValueTree&, int, int) { update(); }
void StateMirror::valueTreeRedirected (juce::ValueTree&) { update(); }
