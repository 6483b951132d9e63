#pragma once

// Helpers for tests that open windows on the (virtual) desktop: the message loop, and
// grabs of the screen to look at.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{
// The shared code is built without modal loops, so the tests run the message queue
// themselves, with the framework's own step.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace edtest
{
/** Runs the message loop until the condition holds or the time is up; whether it held. */
inline bool pumpMessagesUntil (const std::function<bool()>& condition, int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

inline void pumpMessages (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}

/** Writes the screen, or an area of it, to a PNG file with ImageMagick's import. */
inline bool grabScreen (const juce::File& file, juce::Rectangle<int> area = {})
{
    juce::StringArray command { "import", "-window", "root" };
    if (! area.isEmpty())
        command.addArray ({ "-crop", juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" +
                                         juce::String (area.getX()) + "+" + juce::String (area.getY()) });
    command.add (file.getFullPathName());
    juce::ChildProcess import;
    return import.start (command) && import.waitForProcessToFinish (20000) && file.existsAsFile();
}
} // namespace edtest
