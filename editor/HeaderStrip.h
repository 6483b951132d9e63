#pragma once

// How the editor sets up the maker's header strip: the bar's theme in the window's
// colours, the logo tinted to the icon colour, the logo's link to the maker's website,
// the A/B switch over the processor's slots and the product card. Shared with the
// strip's tests, so that they check the bar as the window shows it.

#include "brand/BrandBar.h"
#include "processor/ABSlotStore.h"

/** The bar's default theme (the maker's typeface) with the window's bar, ring and accent colours. */
kq::BrandTheme headerStripTheme();

/** Sets the bar up, once: theme, tinted logo, logo link, A/B switch over the slots and
    product card. The product has no bypass of its own, so the bar's power button is
    hidden; its layout never shows it again. */
void setUpHeaderStrip (kq::BrandBar& bar, ABSlotStore& slots, const juce::Image& logo);
