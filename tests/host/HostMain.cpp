#include "tests/TestHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

// Without a window manager, Xlib's default handler ends the process on the first
// protocol error (a new window's properties name atoms that only a window manager
// creates, and an embedded editor's reparenting can raise one); a host shrugs them off.
// The editor's window tests use this main too.
static int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const vtest::TemporaryHome home;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        XSetErrorHandler (ignoreXErrors);
        result = RUN_ALL_TESTS();
    }
    return result;
}
