#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ABSlotStore.h"

#include <atomic>
#include <mutex>

// A copy of the parameter tree for a host that saves on a thread of its own. The editor
// and the header strip read and change the live tree on the message thread without a
// lock, so such a save must neither read nor write it. The copy is taken when the tree
// stands between two changes: after a change of one step on the thread that makes it,
// and before and after an operation of several steps (a preset loaded, a slot selected,
// a state restored), never between its steps. The parameter values, which automation
// and the audio thread change without touching the tree, are read from the parameters
// when a copy is handed out; a save that overlaps an operation, which sets them one by
// one, keeps the values that the copy was taken with.
class StateMirror : private juce::ValueTree::Listener
{
public:
    explicit StateMirror (juce::AudioProcessorValueTreeState& parameterTree);
    ~StateMirror() override;

    // Bracket an operation of several steps, on the thread that makes it; they nest.
    void operationBegins();
    void operationEnds();

    // A tree of the caller's own, as a save on the message thread would write it: each
    // "PARAM" child holding its parameter's value and the active slot filled. Any thread.
    juce::ValueTree copyForSave() const;

private:
    void publish();
    juce::ValueTree published() const;
    void writeCurrentValues (juce::ValueTree& copy) const;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;
    void changed();

    juce::AudioProcessorValueTreeState& apvts;
    const ABSlotStore slots; // keeps no data: fills the active slot of the copy it is given
    std::atomic<int> openOperations { 0 };
    std::atomic<unsigned> operationsBegun { 0 };
    mutable std::mutex lock; // guards the handle only: a published copy is never changed
    juce::ValueTree latest;
};
