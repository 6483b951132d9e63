// The theme's fonts and the icons' geometry.

#include "brand/BrandBar.h"
#include "support/Typefaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ksv::typefaces::Face;

namespace
{
juce::Typeface* faceOf (const juce::Font& font) { return font.getTypefacePtr().get(); }
juce::Typeface* embedded (Face face) { return ksv::typefaces::get (face).get(); }

/** The end points of every element of a path, in order (curves give their end point). */
std::vector<juce::Point<float>> pointsOf (const juce::Path& path)
{
    std::vector<juce::Point<float>> points;
    for (juce::Path::Iterator i (path); i.next();)
        switch (i.elementType)
        {
        case juce::Path::Iterator::startNewSubPath:
        case juce::Path::Iterator::lineTo:
            points.push_back ({ i.x1, i.y1 });
            break;
        case juce::Path::Iterator::quadraticTo:
            points.push_back ({ i.x2, i.y2 });
            break;
        case juce::Path::Iterator::cubicTo:
            points.push_back ({ i.x3, i.y3 });
            break;
        case juce::Path::Iterator::closePath:
            break;
        }
    return points;
}

void expectPoints (const juce::Path& path, std::vector<juce::Point<float>> expected, float tolerance = 0.01f)
{
    const auto actual = pointsOf (path);
    ASSERT_GE (actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR (actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR (actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}
} // namespace

TEST (BrandTheme, FontsUseTheEmbeddedFacesAtScaledHeightsWithTheirKerning)
{
    const auto theme = kq::BrandBar::defaultTheme();
    EXPECT_EQ (theme.fontName, "Segoe UI Semibold");

    const auto body = theme.font (10.0f);
    EXPECT_EQ (faceOf (body), embedded (Face::sansSemibold));
    EXPECT_FLOAT_EQ (body.getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (body.getExtraKerningFactor(), 0.18f);

    // No title name of its own: the body's family in its "Bold" style.
    const auto title = theme.titleFont (19.0f);
    EXPECT_EQ (faceOf (title), embedded (Face::sansBold));
    EXPECT_FLOAT_EQ (title.getExtraKerningFactor(), 0.18f * 0.6f);

    auto scaled = theme;
    scaled.fontScale = 2.0f;
    EXPECT_FLOAT_EQ (scaled.font (10.0f).getHeight(), 20.0f);
    EXPECT_FLOAT_EQ (scaled.titleFont (10.0f).getHeight(), 20.0f);

    auto titled = theme;
    titled.titleFontName = "Segoe UI Black";
    EXPECT_EQ (faceOf (titled.titleFont (12.0f)), embedded (Face::sansBlack));
}

TEST (BrandTheme, WithoutNamesTheFontsKeepTheFrameworksDefaultTypeface)
{
    kq::BrandTheme theme;
    EXPECT_EQ (theme.font (10.0f).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (theme.titleFont (10.0f).getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (theme.titleFont (10.0f).isBold());

    theme.titleFontStyle = {};
    EXPECT_FALSE (theme.titleFont (10.0f).isBold());
}

TEST (BrandIcons, ArrowHeadCoversTheEndOfItsStroke)
{
    juce::Path none;
    kq::addArrowHead (none, { 50.0f, 32.0f }, { 0.0f, 0.0f }, 12.0f, 12.0f);
    EXPECT_TRUE (none.isEmpty());

    // Only the direction counts, not its length.
    juce::Path unit, longer;
    kq::addArrowHead (unit, { 50.0f, 32.0f }, { 0.0f, -1.0f }, 12.0f, 12.0f);
    kq::addArrowHead (longer, { 50.0f, 32.0f }, { 0.0f, -5.0f }, 12.0f, 12.0f);
    EXPECT_EQ (pointsOf (unit), pointsOf (longer));

    // The transfer icon's head: the tip 12 above the shaft's end, the base 4.2 below it.
    const auto transfer = kq::makeTransferIcon();
    expectPoints (transfer.fill, { { 50.0f, 20.0f }, { 62.0f, 36.2f }, { 38.0f, 36.2f } });
    const auto shaft = pointsOf (transfer.stroke);
    ASSERT_GE (shaft.size(), 2u);
    EXPECT_EQ (shaft.back(), juce::Point<float> (50.0f, 32.0f));
}

TEST (BrandIcons, KeyPointsLieWhereTheDrawingPutsThem)
{
    // Undo: the head sits on the arc's start and points back against its run.
    const auto undo = kq::makeUndoIcon();
    expectPoints (undo.fill, { { 24.51f, 37.20f }, { 38.80f, 16.74f }, { 49.37f, 39.40f } });
    expectPoints (undo.stroke, { { 39.01f, 30.44f } });

    // Gear: 8 teeth of 4 corners, the first at -17.5 degrees on radius 31, then the hub.
    const auto gear = kq::makeSettingsIcon();
    EXPECT_FLOAT_EQ (gear.strokeFactor, 0.78f);
    expectPoints (gear.stroke, { { 40.68f, 20.43f }, { 41.63f, 8.84f }, { 58.37f, 8.84f }, { 59.32f, 20.43f } });

    // Power: an arc from 38 degrees, then the stem from the top down into its gap.
    const auto power = kq::makePowerIcon();
    const auto powerPoints = pointsOf (power.stroke);
    const float start = 38.0f * juce::MathConstants<float>::pi / 180.0f;
    EXPECT_NEAR (powerPoints.front().x, 50.0f + 31.0f * std::sin (start), 0.01f);
    EXPECT_NEAR (powerPoints.front().y, 54.0f - 31.0f * std::cos (start), 0.01f);
    EXPECT_EQ (powerPoints[powerPoints.size() - 2], juce::Point<float> (50.0f, 14.0f));
    EXPECT_EQ (powerPoints.back(), juce::Point<float> (50.0f, 48.0f));

    expectPoints (kq::makePreviousIcon().fill, { { 26.0f, 50.0f }, { 64.0f, 20.0f }, { 64.0f, 80.0f } });
    expectPoints (kq::makeNextIcon().fill, { { 74.0f, 50.0f }, { 36.0f, 20.0f }, { 36.0f, 80.0f } });
    expectPoints (kq::makeSaveIcon().stroke,
                  { { 18.0f, 22.0f }, { 68.0f, 22.0f }, { 82.0f, 36.0f }, { 82.0f, 78.0f }, { 18.0f, 78.0f } });

    // Every icon, its stroke's half-width included, stays inside its box.
    for (const auto& icon :
         { undo, kq::makeSaveIcon(), kq::makeTransferIcon(), gear, power, kq::makePreviousIcon(), kq::makeNextIcon() })
    {
        auto bounds = icon.fill.getBounds();
        if (! icon.stroke.isEmpty())
            bounds = bounds.getUnion (icon.stroke.getBounds().expanded (3.5f * icon.strokeFactor));
        EXPECT_TRUE (juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f).contains (bounds)) << bounds.toString();
    }
}
