#include "processor/ABSlotStore.h"

#include "processor/ParameterLayout.h"
#include "support/UntrustedXml.h"

namespace
{
const juce::Identifier abType ("AB");
const juce::Identifier slotProperty ("slot");
const juce::Identifier slotTypes[] { "SlotA", "SlotB" };

// A huge, fractional or non-numeric value from a restored tree must not misbehave.
double readNumber (const juce::var& value) { return support::readFiniteNumber (value).value_or (0.0); }
} // namespace

ABSlotStore::ABSlotStore (juce::AudioProcessorValueTreeState& parameterTree) : apvts (parameterTree) {}

int ABSlotStore::currentSlot() const
{
    const auto node = apvts.state.getChildWithName (abType);
    if (! node.isValid())
        return 0;
    return readNumber (node.getProperty (slotProperty, 0)) >= 1.0 ? 1 : 0;
}

juce::ValueTree ABSlotStore::getOrCreateNode()
{
    auto node = apvts.state.getChildWithName (abType);
    if (! node.isValid())
    {
        node = juce::ValueTree (abType);
        apvts.state.appendChild (node, nullptr);
    }
    if (! node.hasProperty (slotProperty))
        node.setProperty (slotProperty, 0, nullptr);
    return node;
}

juce::ValueTree ABSlotStore::getOrCreateSlot (int slot)
{
    auto node = getOrCreateNode();
    const auto& type = slotTypes[slot != 0 ? 1 : 0];
    auto target = node.getChildWithName (type);
    if (! target.isValid())
    {
        target = juce::ValueTree (type);
        node.appendChild (target, nullptr);
    }
    return target;
}

void ABSlotStore::copyCurrentTo (int slot)
{
    auto target = getOrCreateSlot (slot);
    const auto* ids = parameterIDs();
    for (int i = 0; i < numParameters; ++i)
        if (auto* parameter = apvts.getParameter (ids[i]))
            target.setProperty (ids[i], (double) parameter->getValue(), nullptr);
}

void ABSlotStore::storeActiveSlot() { copyCurrentTo (currentSlot()); }

void ABSlotStore::selectSlot (int slot)
{
    const int next = juce::jlimit (0, 1, slot);
    const int previous = currentSlot();
    if (previous == next)
        return;

    copyCurrentTo (previous);

    auto target = getOrCreateSlot (next);
    const auto* ids = parameterIDs();
    if (! target.hasProperty (ids[0]))
        copyCurrentTo (next); // a slot never filled starts as the settings being left

    for (int i = 0; i < numParameters; ++i)
        if (auto* parameter = apvts.getParameter (ids[i]); parameter != nullptr && target.hasProperty (ids[i]))
            parameter->setValueNotifyingHost ((float) readNumber (target.getProperty (ids[i])));

    getOrCreateNode().setProperty (slotProperty, next, nullptr);
}
