/*
 * Keeps the A/B compare's two slots of normalised parameter values in the parameter tree: an "AB"
 * child holds the active slot number, and its "SlotA" and "SlotB" children hold one property per
 * parameter ID. The helpers work on any root shaped like the parameter tree, whether live, a copy
 * being saved or a restored tree. selectSlot saves the live values into the slot being left,
 * pushes the target slot's values to the host, then records the new slot.
 */
#include "processor/ABSlotStore.h"

#include "processor/ParameterLayout.h"
#include "support/ParameterTree.h"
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
    // A stored value of 1 or more means B; a lower or unreadable one means A. For example, 0.7
    // gives 0 and 1.5 gives 1.
    return readNumber (node.getProperty (slotProperty, 0)) >= 1.0 ? 1 : 0;
}

// Adds the node, and a slot of 0, when they are absent, so callers always get a node with a slot.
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
    // Any non-zero slot, negatives included, selects SlotB.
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
        // Every AB child is cleaned, not only the first. A slot of 3.2 becomes 1, and a value of
        // -0.4 becomes 0.
        readInto (node, slotProperty, [] (double slot) { return slot >= 1.0 ? 1 : 0; });
        for (auto slot : node)
            if (slot.hasType (slotTypes[0]) || slot.hasType (slotTypes[1]))
                for (int i = 0; i < numParameters; ++i)
                    readInto (slot, ids[i], [] (double value) { return juce::jlimit (0.0, 1.0, value); });
    }
}

void ABSlotStore::storeInto (juce::ValueTree root, int slot, const Values& values) const
{
    auto target = slotNodeIn (root, slot);
    const auto* ids = parameterIDs();
    // IDs with no parameter are never written.
    for (int i = 0; i < numParameters; ++i)
        if (apvts.getParameter (ids[i]) != nullptr)
            target.setProperty (ids[i], (double) values[(size_t) i], nullptr);
}

int ABSlotStore::currentSlot() const { return slotIn (apvts.state); }
juce::ValueTree ABSlotStore::getOrCreateNode() { return nodeIn (apvts.state); }

ABSlotStore::Values ABSlotStore::currentValues() const
{
    Values values {};
    const auto* ids = parameterIDs();
    // Entries for IDs with no parameter stay 0.
    for (int i = 0; i < numParameters; ++i)
        if (auto* parameter = apvts.getParameter (ids[i]))
            values[(size_t) i] = parameter->getValue();
    return values;
}

void ABSlotStore::copyCurrentTo (int slot)
{
    const support::ScopedTreeOperation copying (apvts);
    storeInto (apvts.state, slot, currentValues());
}

void ABSlotStore::storeActiveSlot() { copyCurrentTo (currentSlot()); }

void ABSlotStore::storeActiveSlotIn (juce::ValueTree root, const Values& values) const
{
    storeInto (root, slotIn (root), values);
}

void ABSlotStore::selectSlot (int slot)
{
    const int next = juce::jlimit (0, 1, slot);
    const int previous = currentSlot();
    if (previous == next)
        return;

    const support::ScopedTreeOperation switching (apvts);
    copyCurrentTo (previous);

    auto target = slotNodeIn (apvts.state, next);
    const auto* ids = parameterIDs();
    // Only the first ID is checked. Parameters missing from a filled slot keep their current
    // values in the loop below.
    if (! target.hasProperty (ids[0]))
        copyCurrentTo (next); // a slot never filled starts as the settings being left

    for (int i = 0; i < numParameters; ++i)
        if (auto* parameter = apvts.getParameter (ids[i]); parameter != nullptr && target.hasProperty (ids[i]))
            parameter->setValueNotifyingHost ((float) readNumber (target.getProperty (ids[i])));

    // The new slot is written only after its values are applied.
    getOrCreateNode().setProperty (slotProperty, next, nullptr);
}
