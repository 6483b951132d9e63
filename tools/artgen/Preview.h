#pragma once

// A preview of the art in place: the backplate widened and heightened as the editor does
// it (editor/Backplate.h), stretched to the 1060 x 640 window, with the logo tinted as the
// header strip tints it and the lamp buttons at their places, drawn with the lamp
// button's three-slice rule. For looking at, not shipped.

#include <juce_graphics/juce_graphics.h>

namespace artgen
{
/** The window-sized preview; caps: off-up, lit-up, off-down, lit-down for wide and square. */
juce::Image renderPreview (juce::Typeface::Ptr face);
} // namespace artgen
