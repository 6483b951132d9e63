#pragma once

// Helpers for the guided tour's tests: the editor's overlay, its buttons, the settings
// key and the glide run to its end.

#include "editor/PluginEditor.h"
#include "support/EditorSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace edtest
{
inline TourOverlay& overlayOf (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* overlay = dynamic_cast<TourOverlay*> (child))
            return *overlay;
    ADD_FAILURE() << "the editor has no tour overlay";
    std::abort();
}

/** The overlay's button showing a text ("NEXT", "DONE", "BACK", "SKIP"). */
inline juce::Button& buttonOf (TourOverlay& overlay, const juce::String& text)
{
    for (auto* child : overlay.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == text)
            return *button;
    ADD_FAILURE() << "the tour shows no " << text;
    std::abort();
}

inline bool tourSeen() { return getEditorSettings().getBoolValue ("tourSeen", false); }

/** Forgets that the tour was seen, in memory and on disk. */
inline void forgetTourSeen()
{
    getEditorSettings().setValue ("tourSeen", false);
    getEditorSettings().saveIfNeeded();
}

/** Ticks the overlay's timer by hand until the highlight and the card have come to rest. */
inline void settle (TourOverlay& overlay)
{
    for (int i = 0; i < 1000 && overlay.isTimerRunning(); ++i)
        overlay.timerCallback();
    EXPECT_FALSE (overlay.isTimerRunning());
}
} // namespace edtest
