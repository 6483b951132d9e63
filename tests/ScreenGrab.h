#pragma once

// What the (virtual) screen shows, for tests and tools that open windows on it.

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace vtest
{
/** Writes the screen, or an area of it, to a PNG file with ImageMagick's import; whether
    the file was written. */
inline bool grabScreen (const juce::File& file, juce::Rectangle<int> area = {})
{
    juce::StringArray command { "import", "-window", "root" };
    if (! area.isEmpty())
        command.addArray ({ "-crop",
                            juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+" +
                                juce::String (area.getX()) + "+" + juce::String (area.getY()),
                            "+repage" });
    command.add (file.getFullPathName());
    juce::ChildProcess import;
    return import.start (command) && import.waitForProcessToFinish (20000) && import.getExitCode() == 0 &&
           file.existsAsFile();
}
} // namespace vtest
