#include "brand/BrandTheme.h"

#include "support/Typefaces.h"

namespace kq
{
namespace
{
// A name the typeface layer knows (the Windows names among them) gets its embedded
// face; any other name is the framework's; no name keeps the framework's default.
juce::Font themedFont (const juce::String& name, const juce::String& style, float height)
{
    if (name.isNotEmpty())
        return ksv::typefaces::makeFont (name, style, height);

    juce::Font font (height);
    if (style.isNotEmpty())
        font.setTypefaceStyle (style);
    return font;
}
} // namespace

juce::Font BrandTheme::font (float height) const
{
    return themedFont (fontName, fontStyle, height * fontScale).withExtraKerningFactor (kerning);
}

juce::Font BrandTheme::titleFont (float height) const
{
    const auto& name = titleFontName.isNotEmpty() ? titleFontName : fontName;
    return themedFont (name, titleFontStyle, height * fontScale).withExtraKerningFactor (kerning * 0.6f);
}
} // namespace kq
