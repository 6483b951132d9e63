#include "tests/TestHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

// Without a window manager, Xlib's default handler ends the process on the first
// protocol error (a new window or an embedded editor's reparenting can raise one); a
// host, and a test that opens windows, shrugs them off.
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
