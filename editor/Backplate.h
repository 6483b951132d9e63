#pragma once

// The backplate art is drawn for an 860-unit-wide window; the editor is 1060 units wide.
// Shared with the art generator's preview, so that the art is checked as it is shown.

#include <juce_graphics/juce_graphics.h>

/** The backplate widened by repeating its columns from design x 300 (tiles of 120 units)
    over 200 units and heightened by repeating its rows from design y 499 (tiles of 24
    units) over 40 units; a null image for a null backplate. */
juce::Image widenBackplate (const juce::Image& backplate);
