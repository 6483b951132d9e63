#pragma once

// Our own art for the editor (the embedded images), drawn from code
// with JUCE's software renderer: the KSV logo word-mark, the backplate and the eight
// key caps of the lamp button. Everything is deterministic (seeded hashes, no clock,
// no platform renderer), so tests/editor can check that the committed files in
// resources/ are what this renders.

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace artgen
{
struct Asset
{
    const char* fileName; // as in resources/, e.g. "ksv_logo.png"
    int width;
    int height;
};

/** Every image that resources/ holds, with its pixel size. */
const std::vector<Asset>& assets();

/** Renders one asset by file name; the logo needs the Inter Black face. A null image
    for an unknown name. */
juce::Image render (const juce::String& fileName, juce::Typeface::Ptr logoFace);

juce::Image renderLogo (juce::Typeface::Ptr logoFace);
juce::Image renderBackplate (juce::Typeface::Ptr engravingFace);
juce::Image renderCap (bool wide, bool lit, bool down);
} // namespace artgen
