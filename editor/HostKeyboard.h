#pragma once

// Keeps the host's keyboard with the host while the editor sits in the host's window.
//
// On Linux the framework's window takes the X input focus on every mouse press, whatever
// was clicked, and a key that the editor does not use goes nowhere: after a click on
// CAPTURE the space bar no longer starts the host's transport. Once a click in the editor
// has ended, this hands the focus back to the host: to the window that had it before when
// that lies inside the host's window that holds the editor, else to that host window
// itself (never to another program's window, nor to another editor's), with the time of
// the click's end; and the editor's window stops taking key events, so that a key reaches
// the host's window even where the host keeps its focus on the window that holds ours (X
// hands a key to the window under the pointer then). Both wait while something of ours
// uses keys: a component that takes the keyboard when clicked (the tour, the info card, a
// text field; the editor's controls do not), or a menu, box or dialog while it is open,
// which takes its keys from the editor's window. When such a component lets the keyboard
// go (Escape ends the tour), the keyboard goes back as well. Every X request goes through
// editor/XRequests.h, whose errors never reach the host's X error handler. On other
// systems this does nothing.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class HostKeyboard
{
public:
    explicit HostKeyboard (juce::Component& editor);
    ~HostKeyboard();

    /** Whether a component is one that uses keys, and so keeps the keyboard it holds. */
    static bool usesKeys (const juce::Component*) noexcept;

    /** For tests: called with the X focus window that the editor has just read, before it
        asks anything about that window (which another client may destroy meanwhile). */
    static std::function<void (unsigned long focus)> afterReadingFocus;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE (HostKeyboard)
};
