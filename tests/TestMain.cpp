#include "tests/TestHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The parameter tree and its timers need a message manager; no window is opened.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const vtest::TemporaryHome home;
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    return result;
}
