// The typeface layer: each Windows typeface name the theme uses resolves to an embedded
// face, the theme fonts carry those faces at the heights asked for, "Consolas" is
// monospaced, and nothing outside the layer changes.

#include "editor/LookAndFeel.h"
#include "support/Typefaces.h"

#include <gtest/gtest.h>

using ksv::typefaces::Face;

namespace
{
juce::Typeface* faceOf (const juce::Font& font) { return font.getTypefacePtr().get(); }
juce::Typeface* embedded (Face face) { return ksv::typefaces::get (face).get(); }
} // namespace

TEST (Typefaces, EveryEmbeddedFaceDecodes)
{
    const std::pair<Face, const char*> faces[] = {
        { Face::sansRegular, "Inter" }, { Face::sansSemibold, "Inter" },         { Face::sansBold, "Inter" },
        { Face::sansBlack, "Inter" },   { Face::monoRegular, "JetBrains Mono" }, { Face::monoBold, "JetBrains Mono" },
    };
    for (const auto& [face, family] : faces)
    {
        const auto ptr = ksv::typefaces::get (face);
        ASSERT_NE (ptr, nullptr) << (int) face;
        EXPECT_TRUE (ptr->getName().startsWith (family)) << ptr->getName();
        // It has real outlines.
        juce::Path glyph;
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        ptr->getGlyphPositions ("A", glyphs, offsets);
        ASSERT_EQ (glyphs.size(), 1);
        ptr->getOutlineForGlyph (glyphs[0], glyph);
        EXPECT_FALSE (glyph.isEmpty()) << (int) face;
    }
    // Six distinct faces, loaded once: a second call returns the same objects.
    EXPECT_EQ (ksv::typefaces::get (Face::sansBlack).get(), ksv::typefaces::get (Face::sansBlack).get());
    EXPECT_NE (embedded (Face::sansRegular), embedded (Face::sansBold));
    EXPECT_NE (embedded (Face::sansSemibold), embedded (Face::sansBlack));
    EXPECT_NE (embedded (Face::monoRegular), embedded (Face::monoBold));
}

TEST (Typefaces, WindowsNamesResolveToTheEmbeddedFaces)
{
    using ksv::typefaces::resolve;
    EXPECT_EQ (resolve ("Segoe UI").get(), embedded (Face::sansRegular));
    EXPECT_EQ (resolve ("Segoe UI", "Regular").get(), embedded (Face::sansRegular));
    EXPECT_EQ (resolve ("Segoe UI", "Bold").get(), embedded (Face::sansBold));
    EXPECT_EQ (resolve ("Segoe UI Semibold").get(), embedded (Face::sansSemibold));
    EXPECT_EQ (resolve ("Segoe UI Semibold", "Regular").get(), embedded (Face::sansSemibold));
    EXPECT_EQ (resolve ("Segoe UI Semibold", "Bold").get(), embedded (Face::sansBold)); // the brand theme's title font
    EXPECT_EQ (resolve ("Segoe UI Black").get(), embedded (Face::sansBlack));
    EXPECT_EQ (resolve ("Consolas").get(), embedded (Face::monoRegular));
    EXPECT_EQ (resolve ("Consolas", "Bold").get(), embedded (Face::monoBold)); // bold menu section headers
    EXPECT_EQ (resolve ("segoe ui black").get(), embedded (Face::sansBlack));
    EXPECT_EQ (resolve ("JetBrains Mono", "Bold").get(), embedded (Face::monoBold));
    EXPECT_EQ (resolve ("Inter", "SemiBold").get(), embedded (Face::sansSemibold));

    EXPECT_EQ (resolve ("Comic Sans MS"), nullptr);
    EXPECT_EQ (resolve (""), nullptr);
}

TEST (Typefaces, ThemeFontsCarryTheEmbeddedFacesAtTheirHeights)
{
    EXPECT_EQ (faceOf (themeFont (12.0f)), embedded (Face::sansRegular));
    EXPECT_EQ (faceOf (themeFont (12.0f, false)), embedded (Face::sansRegular));
    EXPECT_EQ (faceOf (themeFont (11.0f, true)), embedded (Face::sansBold));
    EXPECT_EQ (faceOf (themeSemiboldFont (10.0f)), embedded (Face::sansSemibold));
    EXPECT_EQ (faceOf (themeBlackFont (19.0f)), embedded (Face::sansBlack));
    EXPECT_EQ (faceOf (themeMonoFont (11.0f)), embedded (Face::monoRegular));

    EXPECT_FLOAT_EQ (themeFont (12.5f).getHeight(), 12.5f);
    EXPECT_FLOAT_EQ (themeFont (11.0f, true).getHeight(), 11.0f);
    EXPECT_FLOAT_EQ (themeSemiboldFont (10.0f).getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (themeBlackFont (9.0f).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (themeMonoFont (13.986f).getHeight(), 13.986f);

    EXPECT_TRUE (themeFont (11.0f, true).isBold());
    EXPECT_FALSE (themeFont (11.0f).isBold());
    // No extra kerning, no squashing.
    EXPECT_FLOAT_EQ (themeSemiboldFont (10.0f).getExtraKerningFactor(), 0.0f);
    EXPECT_FLOAT_EQ (themeMonoFont (10.0f).getHorizontalScale(), 1.0f);
}

TEST (Typefaces, FontsKeepTheirFaceThroughHeightScaleAndKerningChanges)
{
    // What the widgets do with a theme font: new heights, fitted text's horizontal
    // squash, the brand theme's extra kerning.
    const auto mono = embedded (Face::monoRegular);
    EXPECT_EQ (faceOf (themeMonoFont (14.0f).withHeight (7.25f)), mono);
    EXPECT_EQ (faceOf (themeMonoFont (14.0f).withHorizontalScale (0.7f)), mono);
    EXPECT_EQ (faceOf (themeSemiboldFont (10.0f).withExtraKerningFactor (0.18f)), embedded (Face::sansSemibold));
}

TEST (Typefaces, ConsolasIsMonospacedAndSegoeIsNot)
{
    const auto mono = themeMonoFont (12.0f);
    EXPECT_FLOAT_EQ (mono.getStringWidthFloat ("iiiiiiii"), mono.getStringWidthFloat ("WWWWWWWW"));
    EXPECT_FLOAT_EQ (mono.getStringWidthFloat ("-18.0"), mono.getStringWidthFloat ("888.8"));
    EXPECT_GT (mono.getStringWidthFloat ("i"), 0.0f);

    const auto sans = themeFont (12.0f);
    EXPECT_LT (sans.getStringWidthFloat ("iiiiiiii"), sans.getStringWidthFloat ("WWWWWWWW"));
}

TEST (Typefaces, MakeFontFallsBackToTheFrameworkForOtherNames)
{
    const auto other = ksv::typefaces::makeFont ("Some Other Face", "Regular", 13.0f);
    EXPECT_EQ (other.getTypefaceName(), "Some Other Face");
    EXPECT_FLOAT_EQ (other.getHeight(), 13.0f);

    const auto ours = ksv::typefaces::makeFont ("Segoe UI Semibold", "", 10.0f);
    EXPECT_EQ (faceOf (ours), embedded (Face::sansSemibold));
}

TEST (Typefaces, NothingOutsideTheLayerChanges)
{
    // Using the layer and the look-and-feel registers nothing with the framework: a font
    // built by name the framework's way does not get our faces, the default look-and-feel
    // is not ours, and the default typeface names are the framework's.
    (void) themeFont (12.0f);
    {
        PyrelLookAndFeel lnf;
        (void) lnf.getPopupMenuFont();
    }
    EXPECT_EQ (dynamic_cast<PyrelLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_EQ (juce::Font::getDefaultSansSerifFontName(), "<Sans-Serif>");
    EXPECT_EQ (juce::Font::getDefaultMonospacedFontName(), "<Monospaced>");

    const juce::Font byName ("Consolas", 12.0f, juce::Font::plain);
    EXPECT_NE (faceOf (byName), embedded (Face::monoRegular));
    EXPECT_FALSE (juce::Font::findAllTypefaceNames().contains ("Segoe UI"));
}
