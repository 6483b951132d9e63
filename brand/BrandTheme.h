#pragma once

// The style record of the maker's header strip and of the product card it opens:
// a colour per role, the typefaces, an extra kerning factor and two scales. A plain
// value; the bar keeps a copy and hands a copy to each card.

#include <juce_graphics/juce_graphics.h>

namespace kq
{
struct BrandTheme
{
    juce::Colour barTop { 0xff1c1a19u };          // top of the bar's vertical gradient
    juce::Colour barBottom { 0xff080807u };       // bottom of that gradient
    juce::Colour barHighlight { 0x18ffffffu };    // 1-px line along the top edge
    juce::Colour barShadow { 0xcc000000u };       // 1-px line above the bottom line
    juce::Colour barEdge { 0x30c48452u };         // 1-px line along the bottom edge
    juce::Colour ring { 0x70e8e2d6u };            // ring of a framed icon button
    juce::Colour ringHover { 0xffe8e2d6u };       // that ring under the mouse
    juce::Colour icon { 0xffe8e2d6u };            // icons at rest, the tinted logo, slot A
    juce::Colour iconHover { 0xffffffffu };       // icons under the mouse, the card's close cross
    juce::Colour iconDown { 0xffff7a32u };        // icons held down
    juce::Colour disabled { 0x33e8e2d6u };        // icon and ring of a disabled button
    juce::Colour pillFill { 0xff0a0908u };        // the preset pill
    juce::Colour pillOutline { 0xb0e8e2d6u };     // its outline (brighter under the mouse)
    juce::Colour presetText { 0xffe8e2d6u };      // a loaded preset's name, unmodified
    juce::Colour presetTextEmpty { 0x66e8e2d6u }; // the name when no preset is loaded
    juce::Colour accent { 0xffff7a32u };          // modified name and dot, slot B, card rows under the mouse
    juce::Colour powerOn { 0xffff7a32u };         // the power button
    juce::Colour panelBackdrop { 0xc4000000u };   // dims the editor behind the card
    juce::Colour cardFill { 0xff1a1817u };        // base of the card's gradient
    juce::Colour cardOutline { 0x66c48452u };     // the card's outline
    juce::Colour cardShadow { 0xcc000000u };      // the shadow behind the card
    juce::Colour cardDivider { 0x24e8e2d6u };     // the card's divider lines
    juce::Colour cardText { 0xffe8e2d6u };        // product name, row labels
    juce::Colour cardTextDim { 0x7ae8e2d6u };     // tagline, footer, row details, arrows, close cross
    juce::Colour rowHover { 0x14e8e2d6u };        // a card row under the mouse (1.8 x alpha pressed)

    juce::String fontName;                  // typeface of font, and of titleFont when titleFontName is empty
    juce::String fontStyle;                 // style of font
    juce::String titleFontName;             // typeface of titleFont
    juce::String titleFontStyle { "Bold" }; // style of titleFont
    float kerning = 0.18f;                  // extra kerning of font; titleFont uses 0.6 of it
    float fontScale = 1.0f;                 // multiplies every font height asked for
    float strokeScale = 1.0f;               // multiplies ring, pill outline and icon stroke widths

    /** The body font at a height (times fontScale), with the theme's extra kerning. */
    juce::Font font (float height) const;
    /** The title font at a height (times fontScale), with 0.6 of the theme's kerning. */
    juce::Font titleFont (float height) const;
};
} // namespace kq
