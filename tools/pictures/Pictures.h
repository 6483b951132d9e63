#pragma once

// The picture writers of vantory_pictures (Main.cpp). Each writes PNG files into a folder
// and says on stderr what went wrong; false when a picture could not be made.

#include <juce_graphics/juce_graphics.h>

namespace pictures
{
// Off the screen, drawn by the editor's own code.
bool writeWidgets (const juce::File& folder);
bool writeCaptureDisplay (const juce::File& folder);
bool writeWindowStates (const juce::File& folder);

// On the X server's screen, as the user sees them.
bool writeTourSteps (const juce::File& folder);
bool writeHeaderStrip (const juce::File& folder);

/** Writes an image as a PNG file, replacing what was there. */
bool writePng (const juce::Image& image, const juce::File& file);

/** Says what failed, on stderr; false. */
bool failed (const juce::String& what);
} // namespace pictures
