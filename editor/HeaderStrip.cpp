/*
 * Builds the strip's theme on the bar's default and applies it, with the logo, link, A/B switch
 * and product card, to a given bar.
 */
#include "editor/HeaderStrip.h"

#include "editor/LookAndFeel.h"

kq::BrandTheme headerStripTheme()
{
    auto theme = kq::BrandBar::defaultTheme(); // with the maker's typeface
    theme.barTop = juce::Colour (0xff1d1e1cu);
    theme.barBottom = juce::Colour (0xff111211u);
    theme.barEdge = juce::Colour (0xff3a3c38u);
    theme.ring = juce::Colour (0xff4a4c47u);
    theme.accent = Palette::amber;
    return theme;
}

void setUpHeaderStrip (kq::BrandBar& bar, ABSlotStore& slots, const juce::Image& logo)
{
    // The theme first: the logo is tinted in its icon colour.
    bar.setTheme (headerStripTheme());
    bar.setLogo (logo, true);
    bar.setLogoLink (kq::makerWebAddress(), kq::makerWebAddressText());
    // The switch shows lit while slot 1 is current, and a press flips between slots 0 and 1 (from
    // 0, 1 - 0 selects 1); both lambdas hold the slots by reference, so the store has to live as
    // long as the bar may call them.
    bar.enableABCompare ([&slots] { return slots.currentSlot() == 1; },
                         [&slots] { slots.selectSlot (1 - slots.currentSlot()); });
    bar.setProductInfo (kq::makeProductInfo ("KSV Vantory", "0.2.0", "See your compression before you commit"));
    for (auto* child : bar.getChildren())
        if (child->getComponentID() == "power")
            child->setVisible (false);
}
