// The editor's keyboard layer in a window of a host (another client), under the test
// program's X error handler that fails on every error, as a host's toolkit would end
// the process on one: a window of another program that goes at any moment.

#include "editor/HostKeyboard.h"
#include "tests/MessageLoop.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace
{
// A client of its own, as a host or another program is.
struct Client
{
    Client() : display (XOpenDisplay (nullptr)) {}
    ~Client() { XCloseDisplay (display); }

    Window openWindow (int x, int y, int width, int height) const
    {
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), x, y, (unsigned) width,
                                                 (unsigned) height, 0, 0, 0x202020);
        XMapRaised (display, window);
        XSync (display, False);
        return window;
    }

    Window focus() const
    {
        Window focused = 0;
        int revert = 0;
        XGetInputFocus (display, &focused, &revert);
        return focused;
    }

    Display* display;
};
} // namespace

// The focus is on another program's window when the pointer comes over the editor, and
// that window goes between the editor's reading of the focus and its asking about it
// (a message box that closes). Nothing of the editor's reaches the process's X error
// handler, and after a click the keyboard goes back to the host's window.
TEST (HostKeyboardWindow, AFocusedWindowOfAnotherProgramThatGoesRaisesNoError)
{
    Client host, otherProgram;
    ASSERT_NE (host.display, nullptr);
    ASSERT_NE (otherProgram.display, nullptr);
    const auto hostWindow = host.openWindow (0, 0, 500, 400);
    auto messageBox = otherProgram.openWindow (700, 100, 200, 100);

    juce::Component editor;
    editor.setBounds (50, 50, 300, 200);
    editor.addToDesktop (0, (void*) hostWindow);
    editor.setVisible (true);
    HostKeyboard keyboard (editor);
    ASSERT_TRUE (vtest::pumpUntil ([&] { return editor.isShowing(); }, 5000));
    vtest::pump (200);

    XSetInputFocus (otherProgram.display, messageBox, RevertToParent, CurrentTime);
    XSync (otherProgram.display, False);
    ASSERT_EQ (host.focus(), messageBox);

    bool closed = false;
    HostKeyboard::afterReadingFocus = [&] (unsigned long focus)
    {
        if (focus != messageBox)
            return;
        XDestroyWindow (otherProgram.display, messageBox);
        XSync (otherProgram.display, False);
        closed = true;
    };
    const auto inEditor = editor.getScreenBounds().getCentre();
    XWarpPointer (host.display, None, DefaultRootWindow (host.display), 0, 0, 0, 0, inEditor.x, inEditor.y);
    XSync (host.display, False);
    EXPECT_TRUE (vtest::pumpUntil ([&] { return closed; }, 5000));
    HostKeyboard::afterReadingFocus = nullptr;

    XTestFakeButtonEvent (host.display, 1, True, CurrentTime);
    XTestFakeButtonEvent (host.display, 1, False, CurrentTime);
    XSync (host.display, False);
    EXPECT_TRUE (vtest::pumpUntil ([&] { return host.focus() == hostWindow; }, 5000));
    editor.removeFromDesktop();
}
