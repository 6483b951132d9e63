#pragma once

// Key strokes as the X server delivers them. Kept apart from the framework's headers:
// Xlib's macros (KeyPress, Bool, None ...) clash with its names.
//
// With VANTORY_TEST_WINDOW_MANAGER set to openbox (or a window manager that takes its
// --startup command), the test program runs under it: started, and settled, before the
// first window opens, so that the framework meets the display as it meets a desktop,
// and ended with the program.

#include <juce_gui_basics/juce_gui_basics.h>

namespace xinput
{
/** Key strokes as a keyboard makes them: the server hands them to the window that has
    its input focus, whatever the program believes has the focus. */
class Keyboard
{
public:
    Keyboard();
    ~Keyboard();
    Keyboard (const Keyboard&) = delete;
    Keyboard& operator= (const Keyboard&) = delete;

    /** Lower-case letters, digits and spaces. */
    void type (const juce::String& text);
    void pressReturn();

    /** The server's input focus is on this component's window. */
    bool focusIsOn (juce::Component& window) const;

private:
    void press (unsigned long keySym);
    void* display;
};
} // namespace xinput
