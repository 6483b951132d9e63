#pragma once

// Helpers for tests that open windows on the (virtual) desktop: grabs of the screen to
// look at (tests/MessageLoop.h runs the message loop).

#include "tests/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace edtest
{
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
