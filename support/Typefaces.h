#pragma once

// The typeface layer: the theme names Windows typefaces ("Segoe UI", "Segoe UI Semibold",
// "Segoe UI Black", "Consolas"). On Linux an unknown name silently falls back to whatever
// sans the machine has, so these names are resolved here to free faces embedded in the
// binary (Inter and JetBrains Mono from Debian's fonts-inter and fonts-jetbrains-mono).
// Every face is loaded once per process from memory with juce::Typeface::createSystemTypefaceFor;
// nothing is installed, registered or changed outside this module, and the framework's
// default look-and-feel and default typeface names are left alone.

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace ksv::typefaces
{
/** The embedded faces. */
enum class Face
{
    sansRegular,  // Inter Regular
    sansSemibold, // Inter SemiBold
    sansBold,     // Inter Bold
    sansBlack,    // Inter Black
    monoRegular,  // JetBrains Mono Regular
    monoBold      // JetBrains Mono Bold
};

/** The embedded face, decoded on first use and shared afterwards; null only if the
    embedded data failed to decode. Thread-safe. */
juce::Typeface::Ptr get (Face face);

/** Which embedded face stands in for a typeface name in a style, if the name is one of
    ours: the four Windows names the theme uses and the embedded families' own names
    ("Inter", "JetBrains Mono"), matched case-insensitively. Styles: "" / "Regular" /
    "Plain", "Semibold" (any spelling), "Bold", "Black" ("Italic" is ignored). */
std::optional<Face> faceFor (const juce::String& typefaceName, const juce::String& style = {});

/** The embedded face for a name and style, or null when the name is not one of ours. */
juce::Typeface::Ptr resolve (const juce::String& typefaceName, const juce::String& style = {});

/** A font of the given height on the face standing in for the name and style; for a
    name that is not ours, the framework's font of that name, style and height. */
juce::Font makeFont (const juce::String& typefaceName, const juce::String& style, float height);
} // namespace ksv::typefaces
