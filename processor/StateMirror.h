#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>

// A copy of the parameter tree for a host that saves on a thread of its own. The editor
// and the header strip read and change the live tree on the message thread without a
// lock, so such a save must neither read nor write it. The copy follows each change of
// the tree on the thread that makes it; the parameter values, which automation and the
// audio thread change without touching the tree, are read from the parameters when a
// copy is handed out.
class StateMirror : private juce::ValueTree::Listener
{
public:
    explicit StateMirror (juce::AudioProcessorValueTreeState& parameterTree);
    ~StateMirror() override;

    // A tree of the caller's own: the tree as last changed, each "PARAM" child holding its
    // parameter's current value as the framework's copyState would write it. Any thread.
    juce::ValueTree copyWithCurrentValues() const;

private:
    void update();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    juce::AudioProcessorValueTreeState& apvts;
    mutable std::mutex lock; // guards the handle only: a published copy is never changed
    juce::ValueTree latest;
};
