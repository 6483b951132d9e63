#include "tests/TestHome.h"
#include "tests/XErrors.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// A host's toolkit may end the process on any X error that it has not trapped itself
// (GTK 2 does, from any connection of the process), and the framework installs no handler
// of its own in a plug-in: every X error fails the test that was running. The editor's
// window tests use this main too.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const vtest::TemporaryHome home;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        vtest::failOnXErrors();
        result = RUN_ALL_TESTS();
    }
    return result;
}
