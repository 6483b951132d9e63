#pragma once

// The header strip's icons: vector paths laid out in a 100 x 100 box (y down), a
// stroke drawn 7 box units wide times strokeFactor, then a fill. The bar scales the
// box into each button (BrandBar::IconButton).

#include <juce_graphics/juce_graphics.h>

namespace kq
{
/** One icon; the bar knows it as BrandBar::Icon. */
struct BrandIcon
{
    juce::Path stroke;
    juce::Path fill;
    float strokeFactor = 1.0f;
};

BrandIcon makeUndoIcon();
BrandIcon makeSaveIcon();
BrandIcon makeTransferIcon();
BrandIcon makeSettingsIcon();
BrandIcon makePowerIcon();
BrandIcon makePreviousIcon();
BrandIcon makeNextIcon();

/** Adds a closed triangle whose tip lies length beyond anchor along direction and whose
    base, 2 x halfWidth wide, lies 0.35 x length behind it, so it covers the end of a
    stroke that stops at the anchor. Adds nothing for a direction of (almost) zero length. */
void addArrowHead (juce::Path& path, juce::Point<float> anchor, juce::Point<float> direction, float length,
                   float halfWidth);
} // namespace kq
