#include "processor/StateMirror.h"

#include "support/ParameterTree.h"

#include <algorithm>
#include <utility>

StateMirror::StateMirror (juce::AudioProcessorValueTreeState& parameterTree) : apvts (parameterTree), slots (apvts)
{
    publish();
    apvts.state.addListener (this);
}

StateMirror::~StateMirror() { apvts.state.removeListener (this); }

void StateMirror::operationBegins()
{
    // The tree as it stands before: a save while the operation runs writes this one.
    if (openOperations.fetch_add (1) == 0)
        publish();
    // Counted after the operation is open and before its first step, which copyForSave relies on.
    operationsBegun.fetch_add (1);
}

void StateMirror::operationEnds()
{
    // Published while the operation still counts as open, so no save pairs the tree from
    // before it with the values it set.
    if (openOperations.load() == 1)
        publish();
    openOperations.fetch_sub (1);
}

juce::ValueTree StateMirror::copyForSave() const
{
    // No operation open, and none begun by the time the values are read: the values of
    // this moment, automation included, belong with the published tree.
    const auto begun = operationsBegun.load();
    if (openOperations.load() == 0)
    {
        auto copy = published().createCopy();
        writeCurrentValues (copy);
        if (operationsBegun.load() == begun)
            return copy;
    }
    // An operation was setting the values one by one: the copy keeps those it was
    // published with, taken when the tree stood between operations.
    return published().createCopy();
}

juce::ValueTree StateMirror::published() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return latest;
}

void StateMirror::writeCurrentValues (juce::ValueTree& copy) const
{
    // One read of each parameter serves its "PARAM" child and the active slot, so that
    // automation landing meanwhile cannot set the two apart. convertFrom0to1 of the value
    // is the number that the framework's copyState writes.
    const auto values = slots.currentValues();
    const auto* ids = parameterIDs();
    for (auto child : copy)
    {
        if (! child.hasType (support::paramType))
            continue;
        const auto id = child.getProperty (support::idProperty).toString();
        const auto i = (size_t) (std::find (ids, ids + numParameters, id) - ids);
        if (auto* parameter = i < values.size() ? apvts.getParameter (id) : nullptr)
            child.setProperty (support::valueProperty, (double) parameter->convertFrom0to1 (values[i]), nullptr);
    }
    slots.storeActiveSlotIn (copy, values);
}

void StateMirror::publish()
{
    auto fresh = apvts.state.createCopy();
    writeCurrentValues (fresh);
    {
        const std::lock_guard<std::mutex> guard (lock);
        std::swap (latest, fresh);
    }
    // The copy it replaces goes here, outside the lock (or later, with a save still holding it).
}

void StateMirror::changed()
{
    // Inside an operation its end publishes the whole change.
    if (openOperations.load() == 0)
        publish();
}

void StateMirror::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The framework writes the parameter values into the tree many times a second while
    // a knob moves; a copy handed out reads them from the parameters instead.
    if (property == support::valueProperty && tree.hasType (support::paramType) && tree.getParent() == apvts.state)
        return;
    changed();
}

void StateMirror::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) { changed(); }
void StateMirror::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) { changed(); }
void StateMirror::valueTreeChildOrderChanged (juce::ValueTree&, int, int) { changed(); }
void StateMirror::valueTreeRedirected (juce::ValueTree&) { changed(); }
