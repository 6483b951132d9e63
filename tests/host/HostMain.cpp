#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

// Without a window manager, Xlib's default handler ends the process on the first
// protocol error (an embedded editor's reparenting can raise one); a host shrugs them off.
static int ignoreXErrors (Display*, XErrorEvent*) { return 0; }

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    XSetErrorHandler (ignoreXErrors);
    return RUN_ALL_TESTS();
}
