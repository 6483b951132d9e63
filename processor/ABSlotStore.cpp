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

// Each takes the root of a tree shaped like the parameter tree: the live one or a copy.
int slotIn (const juce::ValueTree& root)
{
    const auto node = root.getChildWithName (abType);
    if (! node.isValid())
        return 0;
    return readNumber (node.getProperty (slotProperty, 0)) >= 1.0 ? 1 : 0;
}

juce::ValueTree nodeIn (juce::ValueTree root)
{
    auto node = root.getChildWithName (abType);
    if (! node.isValid())
    {
        node = juce::ValueTree (abType);
        root.appendChild (node, nullptr);
    }
    if (! node.hasProperty (slotProperty))
        node.setProperty (slotProperty, 0, nullptr);
    return node;
}

juce::ValueTree slotNodeIn (juce::ValueTree root, int slot)
{
    auto node = nodeIn (root);
    const auto& type = slotTypes[slot != 0 ? 1 : 0];
    auto target = node.getChildWithName (type);
    if (! target.isValid())
    {
        target = juce::ValueTree (type);
        node.appendChild (target, nullptr);
    }
    return target;
}
} // namespace

ABSlotStore::ABSlotStore (juce::AudioProcessorValueTreeState& parameterTree) : apvts (parameterTree) {}

void ABSlotStore::readRestoredSlots (juce::ValueTree root)
{
    const auto readInto = [] (juce::ValueTree tree, const juce::Identifier& property, auto&& clamp)
    {
        if (! tree.hasProperty (property))
            return;
        if (const auto number = support::readFiniteNumber (tree.getProperty (property)))
            tree.setProperty (property, clamp (*number), nullptr);
        else
            tree.removeProperty (property, nullptr);
    };
    const auto* ids = parameterIDs();
    for (auto node : root)
    {
        if (! node.hasType (abType))
            continue;
        readInto (node, slotProperty, [] (double slot) { return slot >= 1.0 ? 1 : 0; });
        for (auto slot : node)
            if (slot.hasType (slotTypes[0]) || slot.hasType (slotTypes[1]))
                for (int i = 0; i < numParameters; ++i)
                    readInto (slot, ids[i], [] (double value) { return juce::jlimit (0.0, 1.0, value); });
    }
}

void ABSlotStore::copyCurrentInto (juce::ValueTree root, int slot) const
{
    auto target = slotNodeIn (root, slot);
    const auto* ids = parameterIDs();
    for (int i = 0; i < numParameters; ++i)
        if (auto* parameter = apvts.getParameter (ids[i]))
            target.setProperty (ids[i], (double) parameter->getValue(), nullptr);
}

int ABSlotStore::currentSlot() const { return slotIn (apvts.state); }
juce::ValueTree ABSlotStore::getOrCreateNode() { return nodeIn (apvts.state); }
void ABSlotStore::copyCurrentTo (int slot) { copyCurrentInto (apvts.state, slot); }
void ABSlotStore::storeActiveSlot() { storeActiveSlotIn (apvts.state); }
void ABSlotStore::storeActiveSlotIn (juce::ValueTree root) const { copyCurrentInto (root, slotIn (root)); }

void ABSlotStore::selectSlot (int slot)
{
    const int next = juce::jlimit (0, 1, slot);
    const int previous = currentSlot();
    if (previous == next)
        return;

    copyCurrentTo (previous);

    auto target = slotNodeIn (apvts.state, next);
    const auto* ids = parameterIDs();
    if (! target.hasProperty (ids[0]))
        copyCurrentTo (next); // a slot never filled starts as the settings being left

    for (int i = 0; i < numParameters; ++i)
        if (auto* parameter = apvts.getParameter (ids[i]); parameter != nullptr && target.hasProperty (ids[i]))
            parameter->setValueNotifyingHost ((float) readNumber (target.getProperty (ids[i])));

    getOrCreateNode().setProperty (slotProperty, next, nullptr);
}
