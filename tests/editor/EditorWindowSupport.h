#pragma once

// Helpers for tests of the whole editor window: open it over a processor with its timer
// stopped, tick it by hand, and find its controls where the layout puts them.

#include "editor/PluginEditor.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace edtest
{
inline std::unique_ptr<KSVVantoryAudioProcessorEditor> openEditor (KSVVantoryAudioProcessor& processor)
{
    std::unique_ptr<KSVVantoryAudioProcessorEditor> editor (
        dynamic_cast<KSVVantoryAudioProcessorEditor*> (processor.createEditorIfNeeded()));
    if (editor != nullptr)
        static_cast<juce::Timer&> (*editor).stopTimer(); // the tests tick it
    return editor;
}

inline void tick (KSVVantoryAudioProcessorEditor& editor) { static_cast<juce::Timer&> (editor).timerCallback(); }

// The child of a type at a point of the editor's fixed layout.
template <typename Child> Child& childAt (KSVVantoryAudioProcessorEditor& editor, int x, int y)
{
    for (auto* c : editor.getChildren())
        if (auto* child = dynamic_cast<Child*> (c); child != nullptr && c->getBounds().contains (x, y))
            return *child;
    std::fprintf (stderr, "the editor has no such child at %d, %d\n", x, y);
    std::abort();
}
} // namespace edtest
