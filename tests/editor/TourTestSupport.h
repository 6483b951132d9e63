#pragma once

// Helpers for the guided tour's tests: the editor's overlay, its buttons, the settings
// key, the glide run to its end, and the editor in a window on the screen.

#include "editor/PluginEditor.h"
#include "support/EditorSettings.h"
#include "tests/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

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

/** The editor in a window of its own at the screen's top left, as a host would show it. */
struct EditorWindow
{
    std::unique_ptr<KSVVantoryAudioProcessorEditor> editor;

    explicit EditorWindow (KSVVantoryAudioProcessor& processor)
        : editor (std::make_unique<KSVVantoryAudioProcessorEditor> (processor))
    {
    }

    ~EditorWindow() { editor->removeFromDesktop(); }

    void show()
    {
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        editor->grabKeyboardFocus();
    }

    TourOverlay& tour() { return overlayOf (*editor); }

    bool tourRuns() { return tour().isShowing(); }

    // A key as the window's peer hands it on; whether some component used it.
    bool press (int key, juce::ModifierKeys mods = {})
    {
        return editor->getPeer()->handleKeyPress (juce::KeyPress (key, mods, 0));
    }

    // A click of the left button at a point of the editor, through the window's peer.
    void clickAt (juce::Point<int> at)
    {
        auto* peer = editor->getPeer();
        const auto position = peer->getComponent().getLocalPoint (editor.get(), at).toFloat();
        const auto time = juce::Time::getCurrentTime().toMilliseconds();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f,
                                time + 1);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                juce::MouseInputSource::defaultPressure, 0.0f, time + 2);
        vtest::deliverPendingMessages(); // a button's click arrives as a message
    }

    void click (juce::Button& button) { clickAt (editor->getLocalArea (&button, button.getLocalBounds()).getCentre()); }
};
} // namespace edtest
