#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace support
{
// The framework's record of one parameter in the parameter tree: a child "PARAM" with
// the parameter's "id" and its "value" in real units. Preset snapshots hold the same
// records.
inline const juce::Identifier paramType ("PARAM");
inline const juce::Identifier idProperty ("id");
inline const juce::Identifier valueProperty ("value");

// A processor that hands out copies of its parameter tree to other threads, told when
// a change of several steps (a preset loaded, a slot selected, a state restored)
// begins and ends, so that no copy shows the tree or the values between two steps.
class TreeOperations
{
public:
    virtual ~TreeOperations() = default;
    virtual void treeOperationBegins() = 0;
    virtual void treeOperationEnds() = 0;
};

// Brackets one such change for the processor that owns the tree, when it wants to know.
// Operations may nest; only the outermost one counts.
class ScopedTreeOperation
{
public:
    explicit ScopedTreeOperation (juce::AudioProcessorValueTreeState& tree)
        : owner (dynamic_cast<TreeOperations*> (&tree.processor))
    {
        if (owner != nullptr)
            owner->treeOperationBegins();
    }

    ~ScopedTreeOperation()
    {
        if (owner != nullptr)
            owner->treeOperationEnds();
    }

    ScopedTreeOperation (const ScopedTreeOperation&) = delete;
    ScopedTreeOperation& operator= (const ScopedTreeOperation&) = delete;

private:
    TreeOperations* const owner;
};
} // namespace support
