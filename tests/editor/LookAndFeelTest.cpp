// The palette, the colour ids of PyrelLookAndFeel and what the framework's own widgets
// draw with them, and the combo box and popup menu drawing at the pixels that catch real
// faults.

#include "editor/LookAndFeel.h"
#include "support/Typefaces.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using edtest::maxRedIn;
using edtest::near;
using edtest::over;
using edtest::pixel;

TEST (Palette, HoldsTheThemeColours)
{
    EXPECT_EQ (Palette::window.getARGB(), 0xff161514u);
    EXPECT_EQ (Palette::raised.getARGB(), 0xff252321u);
    EXPECT_EQ (Palette::deep.getARGB(), 0xff0c0b0bu);
    EXPECT_EQ (Palette::inputTrace.getARGB(), 0xffd2d0ccu);
    EXPECT_EQ (Palette::copper.getARGB(), 0xffc48452u);
    EXPECT_EQ (Palette::copperDark.getARGB(), 0xff7a4e32u);
    EXPECT_EQ (Palette::textDim.getARGB(), 0xff9a958eu);
    EXPECT_EQ (Palette::recordRed.getARGB(), 0xffc12c21u);
    EXPECT_EQ (Palette::hairline.getARGB(), 0x28d7cfc4u);
    EXPECT_EQ (Palette::inactive.getARGB(), 0xff4e4a46u);
    EXPECT_EQ (Palette::screen.getARGB(), 0xff070706u);
    EXPECT_EQ (Palette::amber.getARGB(), 0xffffb060u);
    EXPECT_EQ (Palette::amberBright.getARGB(), 0xffffe2c0u);
    EXPECT_EQ (Palette::text.getARGB(), 0xffe8e2d6u);
    EXPECT_EQ (Palette::well.getARGB(), 0xff090808u);
}

TEST (PyrelLookAndFeel, SetsTheTwentyTwoColourIds)
{
    const PyrelLookAndFeel lnf;
    using P = juce::PopupMenu;
    using T = juce::TextEditor;
    const std::pair<int, juce::Colour> expected[] = {
        { juce::ResizableWindow::backgroundColourId, Palette::window },
        { juce::ComboBox::backgroundColourId, Palette::well },
        { juce::ComboBox::textColourId, Palette::amberBright },
        { juce::ComboBox::outlineColourId, Palette::hairline },
        { juce::ComboBox::arrowColourId, Palette::copper },
        { P::backgroundColourId, Palette::screen },
        { P::textColourId, Palette::text },
        { P::highlightedBackgroundColourId, Palette::copperDark },
        { P::highlightedTextColourId, Palette::amberBright },
        { juce::TextButton::textColourOffId, Palette::textDim },
        { juce::TextButton::textColourOnId, Palette::amberBright },
        { juce::ToggleButton::textColourId, Palette::text },
        { juce::CaretComponent::caretColourId, Palette::amber },
        { T::backgroundColourId, Palette::screen },
        { T::textColourId, Palette::amberBright },
        { T::highlightColourId, Palette::copperDark },
        { T::highlightedTextColourId, Palette::amberBright },
        { T::outlineColourId, Palette::copperDark },
        { T::focusedOutlineColourId, Palette::copper },
        { juce::AlertWindow::backgroundColourId, Palette::screen },
        { juce::AlertWindow::textColourId, Palette::text },
        { juce::AlertWindow::outlineColourId, Palette::copperDark },
    };
    for (const auto& [id, colour] : expected)
    {
        EXPECT_TRUE (lnf.isColourSpecified (id)) << std::hex << id;
        EXPECT_EQ (lnf.findColour (id), colour) << std::hex << id;
    }

    // Not set by the theme: the base (dark) scheme's section header colour stays.
    const juce::LookAndFeel_V4 base;
    EXPECT_EQ (lnf.findColour (juce::PopupMenu::headerTextColourId),
               base.findColour (juce::PopupMenu::headerTextColourId));
}

// The framework draws these widgets itself, in the colours it finds: under the theme, a
// window's background, a text box and a toggle button's label come out in the theme's.
TEST (PyrelLookAndFeel, WidgetsThatTheFrameworkDrawsTakeTheThemeColours)
{
    PyrelLookAndFeel lnf;

    juce::ResizableWindow window ("window", false);
    window.setLookAndFeel (&lnf);
    window.setSize (60, 40);
    EXPECT_TRUE (near (pixel (window.createComponentSnapshot (window.getLocalBounds()), 30, 20), Palette::window, 0));
    window.setLookAndFeel (nullptr);

    // Text wide enough to cover whole pixels; a box without the keyboard focus.
    juce::TextEditor box;
    box.setLookAndFeel (&lnf);
    box.setFont (juce::Font (40.0f, juce::Font::bold));
    box.setSize (200, 60);
    box.setText ("IIII");
    const auto boxImage = box.createComponentSnapshot (box.getLocalBounds());
    EXPECT_TRUE (near (pixel (boxImage, 190, 30), Palette::screen, 0));    // right of the text
    EXPECT_TRUE (near (pixel (boxImage, 100, 0), Palette::copperDark, 0)); // the outline
    EXPECT_TRUE (near (pixel (boxImage, 100, 59), Palette::copperDark, 0));
    juce::Colour brightest;
    for (int y = 2; y < 58; ++y)
        for (int x = 2; x < 150; ++x)
            if (edtest::luminance (pixel (boxImage, x, y)) > edtest::luminance (brightest))
                brightest = pixel (boxImage, x, y);
    EXPECT_TRUE (near (brightest, Palette::amberBright)); // where the text covers a pixel whole
    box.setLookAndFeel (nullptr);

    // The label is drawn on nothing: where it covers a pixel most, the pixel has its colour.
    juce::ToggleButton toggle ("IIII");
    toggle.setLookAndFeel (&lnf);
    toggle.setSize (120, 24);
    const auto toggleImage = toggle.createComponentSnapshot (toggle.getLocalBounds());
    juce::Colour label = juce::Colours::transparentBlack;
    for (int y = 0; y < 24; ++y)
        for (int x = 30; x < 120; ++x)
            if (pixel (toggleImage, x, y).getAlpha() > label.getAlpha())
                label = pixel (toggleImage, x, y);
    EXPECT_GT (label.getAlpha(), 150);
    EXPECT_TRUE (near (label, Palette::text.withAlpha (label.getAlpha())));
    toggle.setLookAndFeel (nullptr);
}

TEST (PyrelLookAndFeel, FontsOfMenusAndComboBoxes)
{
    PyrelLookAndFeel lnf;
    juce::ComboBox box;
    const auto menuFont = lnf.getPopupMenuFont();
    const auto boxFont = lnf.getComboBoxFont (box);
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 12.0f);
    EXPECT_FLOAT_EQ (boxFont.getHeight(), 11.0f);
    const auto mono = ksv::typefaces::get (ksv::typefaces::Face::monoRegular);
    EXPECT_EQ (menuFont.getTypefacePtr().get(), mono.get());
    EXPECT_EQ (boxFont.getTypefacePtr().get(), mono.get());
}

//==============================================================================
namespace
{
// The combo box drawn by the look-and-feel into an image, optionally at a larger scale
// so that thin strokes cover whole pixels.
juce::Image drawCombo (PyrelLookAndFeel& lnf, juce::ComboBox& box, int w, int h, bool down, float scale = 1.0f)
{
    auto image = edtest::filledImage ((int) std::ceil ((float) w * scale), (int) std::ceil ((float) h * scale),
                                      juce::Colours::black);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    box.setSize (w, h);
    lnf.drawComboBox (g, w, h, down, 0, 0, w, h, box);
    return image;
}

juce::Colour at (const juce::Image& image, float x, float y, float scale)
{
    return pixel (image, (int) std::floor (x * scale), (int) std::floor (y * scale));
}
} // namespace

TEST (PyrelLookAndFeel, ComboBoxArrowIsCopperAtRestAndAmberWhenActive)
{
    PyrelLookAndFeel lnf;
    juce::ComboBox box;
    constexpr int W = 140, H = 21;
    constexpr float s = 8.0f;
    const float ax = W - 10.0f, cy = H / 2.0f;

    const auto rest = drawCombo (lnf, box, W, H, false, s);
    const auto active = drawCombo (lnf, box, W, H, true, s);

    // The middle of the arrow's left leg and of its right leg.
    for (const float side : { -1.0f, 1.0f })
    {
        const float x = ax + side * 1.75f, y = cy + 0.25f;
        EXPECT_TRUE (near (at (rest, x, y, s), Palette::copper)) << "side " << side;
        EXPECT_TRUE (near (at (active, x, y, s), Palette::amber)) << "side " << side;
    }
}

TEST (PyrelLookAndFeel, ComboBoxOutlineFollowsTheActiveRule)
{
    PyrelLookAndFeel lnf;
    juce::ComboBox box;
    constexpr int W = 140, H = 21;
    constexpr float s = 8.0f;
    // The middle of the outline's bottom edge (y = 1.5 + ih, stroke 0.9 wide): at 8x the
    // stroke covers a whole pixel there. What lies below it is the well and shadow.
    const auto rest = drawCombo (lnf, box, W, H, false, s);
    const auto active = drawCombo (lnf, box, W, H, true, s);
    const float x = W / 2.0f, y = 1.5f + (H - 3.0f);
    const auto restPx = at (rest, x, y, s), activePx = at (active, x, y, s);
    // Copper at 0.8 is markedly brighter and redder than dark copper at 0.55.
    EXPECT_GT (activePx.getRed(), restPx.getRed() + 50);
    EXPECT_TRUE (near (activePx, over (Palette::well, Palette::copper.withAlpha (0.8f)), 6));
    EXPECT_TRUE (near (restPx, over (Palette::well, Palette::copperDark.withAlpha (0.55f)), 6));
}

TEST (PyrelLookAndFeel, ComboBoxStatusLightDimsWhenDisabled)
{
    PyrelLookAndFeel lnf;
    juce::ComboBox box;
    constexpr int W = 140, H = 21;
    constexpr float s = 8.0f;
    const float cy = H / 2.0f;

    const auto enabled = drawCombo (lnf, box, W, H, false, s);
    box.setEnabled (false);
    const auto disabled = drawCombo (lnf, box, W, H, false, s);

    EXPECT_TRUE (near (at (enabled, 9.0f, cy, s), Palette::amber));
    EXPECT_TRUE (near (at (disabled, 9.0f, cy, s), Palette::copperDark));
    // The glow ring around the core: brighter while enabled (alpha 0.25 vs 0.08).
    EXPECT_GT (at (enabled, 6.2f, cy, s).getRed(), at (disabled, 6.2f, cy, s).getRed() + 15);
}

TEST (PyrelLookAndFeel, ComboBoxDividerAndTopLightNeedRoom)
{
    PyrelLookAndFeel lnf;
    juce::ComboBox box;

    // Divider at x = W - 20 from 5.5 to ih - 2.5: a box 12 px tall has a half-pixel of it.
    {
        const auto tall = drawCombo (lnf, box, 140, 40, false);
        EXPECT_FALSE (near (pixel (tall, 120, 20), pixel (tall, 119, 20), 0));
        const auto twelve = drawCombo (lnf, box, 140, 12, false);
        EXPECT_FALSE (near (pixel (twelve, 120, 5), pixel (twelve, 119, 5), 0));
        const auto eleven = drawCombo (lnf, box, 140, 11, false);
        for (int y = 0; y < 11; ++y)
            EXPECT_TRUE (near (pixel (eleven, 120, y), pixel (eleven, 119, y), 0)) << "row " << y;
    }

    // Top light at y = 2 from 4.5 to iw - 1.5: drawn on a 10 px wide box, not on a 9 px one.
    {
        juce::ComboBox narrow;
        const auto ten = drawCombo (lnf, narrow, 10, 30, false, 8.0f);
        const auto nine = drawCombo (lnf, narrow, 9, 30, false, 8.0f);
        // Compare the pixel at (5, 2.5) with and without the line: the 10 px box has it.
        const auto withLine = at (ten, 5.0f, 2.5f, 8.0f);
        const auto without = at (nine, 5.0f, 2.5f, 8.0f);
        EXPECT_GT (withLine.getBrightness(), without.getBrightness());
    }
}

TEST (PyrelLookAndFeel, ComboBoxTextPosition)
{
    PyrelLookAndFeel lnf;
    juce::ComboBox box;
    box.setSize (140, 21);
    juce::Label label;
    lnf.positionComboBoxText (box, label);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (16, 0, 102, 21));
    EXPECT_EQ (label.getJustificationType(), juce::Justification (juce::Justification::centredLeft));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 11.0f);
    EXPECT_EQ (label.getFont().getTypefacePtr().get(), ksv::typefaces::get (ksv::typefaces::Face::monoRegular).get());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), Palette::amber);

    box.setEnabled (false);
    lnf.positionComboBoxText (box, label);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), Palette::textDim);
}

TEST (PyrelLookAndFeel, ComboBoxInstalledUsesTheTheme)
{
    PyrelLookAndFeel lnf;
    juce::ComboBox box;
    box.setLookAndFeel (&lnf);
    box.addItem ("VOCAL", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    box.setSize (140, 21);
    const auto image = box.createComponentSnapshot (box.getLocalBounds(), false);
    // The status light core of an enabled box, drawn through the component itself.
    EXPECT_TRUE (near (pixel (image, 9, 10), Palette::amber, 40));
    box.setLookAndFeel (nullptr);
}

//==============================================================================
namespace
{
constexpr int itemW = 200, itemH = 24;

juce::Image drawItem (bool separator, bool active, bool highlighted, bool ticked, const juce::String& text = "GLUE",
                      int w = itemW, int h = itemH)
{
    PyrelLookAndFeel lnf;
    auto image = edtest::filledImage (w, h, Palette::screen);
    juce::Graphics g (image);
    lnf.drawPopupMenuItem (g, { 0, 0, w, h }, separator, active, highlighted, ticked, false, text, {}, nullptr,
                           nullptr);
    return image;
}
} // namespace

TEST (PyrelLookAndFeel, HighlightedMenuItemHasTheTintAndTheBar)
{
    const auto image = drawItem (false, true, true, false);
    const auto tint = over (Palette::screen, Palette::amber.withAlpha (0.14f));

    // The bar: (6, 4, 2, 16), square-cornered, pure amber.
    for (int y = 4; y < 20; ++y)
    {
        EXPECT_TRUE (near (pixel (image, 6, y), Palette::amber)) << "row " << y;
        EXPECT_TRUE (near (pixel (image, 7, y), Palette::amber)) << "row " << y;
    }
    EXPECT_FALSE (near (pixel (image, 6, 3), Palette::amber, 20));
    EXPECT_FALSE (near (pixel (image, 6, 20), Palette::amber, 20));

    // The tint over (6, 1, 188, 22) with corner 2: away from the corners and the text.
    EXPECT_TRUE (near (pixel (image, 12, 2), tint));
    EXPECT_TRUE (near (pixel (image, 190, 12), tint));
    EXPECT_TRUE (near (pixel (image, 100, 21), tint));
    // Outside it: the background.
    EXPECT_TRUE (near (pixel (image, 3, 12), Palette::screen));
    EXPECT_TRUE (near (pixel (image, 196, 12), Palette::screen));
    EXPECT_TRUE (near (pixel (image, 100, 0), Palette::screen));

    // Not highlighted: nothing of it.
    const auto plain = drawItem (false, true, false, false);
    EXPECT_TRUE (near (pixel (plain, 6, 12), Palette::screen));
    EXPECT_TRUE (near (pixel (plain, 12, 2), Palette::screen));
}

TEST (PyrelLookAndFeel, MenuItemTextColourFollowsActiveOnly)
{
    const juce::Rectangle<int> textArea (22, 0, itemW - 44, itemH);
    // amberBright has red 255, textDim 154.
    EXPECT_GT (maxRedIn (drawItem (false, true, false, false, "WWWW"), textArea), 230);
    EXPECT_LT (maxRedIn (drawItem (false, false, false, false, "WWWW"), textArea), 170);
    // Highlighted but inactive: the amber highlight with a grey label.
    const auto greyOnAmber = drawItem (false, false, true, false, "WWWW");
    EXPECT_TRUE (near (pixel (greyOnAmber, 6, 12), Palette::amber));
    EXPECT_LT (maxRedIn (greyOnAmber, textArea), 170);
    // The text starts at x = 22: nothing of it left of that.
    EXPECT_LE (maxRedIn (drawItem (false, true, false, false, "WWWW"), { 8, 0, 14, itemH }),
               (int) Palette::screen.getRed());
    // An item 44 px wide or narrower shows no text.
    const auto narrow = drawItem (false, true, false, false, "WWWW", 44, itemH);
    EXPECT_LE (maxRedIn (narrow, narrow.getBounds()), (int) Palette::screen.getRed());
}

TEST (PyrelLookAndFeel, TickedMenuItemHasTheAmberDot)
{
    const auto ticked = drawItem (false, true, false, true);
    // Dot: ellipse (9, 12 - 2.5, 5, 5), centred on (11.5, 12).
    EXPECT_TRUE (near (pixel (ticked, 11, 11), Palette::amber));
    EXPECT_TRUE (near (pixel (ticked, 11, 12), Palette::amber));
    EXPECT_TRUE (near (pixel (ticked, 8, 12), Palette::screen));
    EXPECT_TRUE (near (pixel (ticked, 15, 12), Palette::screen));
    EXPECT_TRUE (near (pixel (ticked, 11, 8), Palette::screen));

    const auto unticked = drawItem (false, true, false, false);
    EXPECT_TRUE (near (pixel (unticked, 11, 12), Palette::screen));

    // With an odd height the half height rounds toward zero: h = 25 centres on 12 too
    // (the dot spans 9.5 ... 14.5, so row 9 is half covered; from 12.5 it would not be).
    const auto odd = drawItem (false, true, false, true, "GLUE", itemW, 25);
    EXPECT_TRUE (near (pixel (odd, 11, 11), Palette::amber));
    EXPECT_TRUE (near (pixel (odd, 11, 12), Palette::amber));
    EXPECT_FALSE (near (pixel (odd, 11, 9), Palette::screen, 20));
    EXPECT_TRUE (near (pixel (odd, 11, 15), Palette::screen, 0));
}

TEST (PyrelLookAndFeel, SeparatorIsInsetTenPixels)
{
    const auto image = drawItem (true, false, false, false);
    const auto line = over (Palette::screen, Palette::hairline);
    EXPECT_TRUE (near (pixel (image, 10, 12), line));
    EXPECT_TRUE (near (pixel (image, itemW - 11, 12), line));
    EXPECT_TRUE (near (pixel (image, 9, 12), Palette::screen, 0));
    EXPECT_TRUE (near (pixel (image, itemW - 10, 12), Palette::screen, 0));
    EXPECT_TRUE (near (pixel (image, 100, 11), Palette::screen, 0));
    EXPECT_TRUE (near (pixel (image, 100, 13), Palette::screen, 0));
    // Its hairline differs from the background at all (the test sees it).
    EXPECT_FALSE (near (line, Palette::screen, 3));

    // A separator 20 px wide shows nothing.
    const auto narrow = drawItem (true, false, false, false, {}, 20, itemH);
    for (int x = 0; x < 20; ++x)
        EXPECT_TRUE (near (pixel (narrow, x, 12), Palette::screen, 0)) << "x " << x;
}

TEST (PyrelLookAndFeel, MenuBackgroundAndBorder)
{
    PyrelLookAndFeel lnf;
    auto image = edtest::filledImage (120, 80, juce::Colours::white);
    {
        juce::Graphics g (image);
        lnf.drawPopupMenuBackground (g, 120, 80);
    }
    EXPECT_TRUE (near (pixel (image, 60, 40), Palette::screen, 0));
    // The border (0.5, 0.5, w - 1, h - 1) at 0.8 px: the edge pixels take copper tones.
    const auto edge = pixel (image, 60, 0);
    EXPECT_GT (edge.getRed(), edge.getBlue() + 20);
    EXPECT_GT ((int) edge.getRed(), (int) Palette::screen.getRed() + 40);
}

TEST (PanelPainters, InsetPanelFloorAndFlatPanelFrame)
{
    auto image = edtest::filledImage (60, 40, juce::Colour (0xff404040));
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::translation (3.0f, 2.0f));
        g.reduceClipRegion (0, 0, 50, 30);
        const auto clipBefore = g.getClipBounds();
        drawInsetPanel (g, { 5.0f, 5.0f, 30.0f, 20.0f }, 3.0f);
        EXPECT_EQ (g.getClipBounds(), clipBefore);
        drawFlatPanel (g, { 40.0f, 5.0f, 8.0f, 20.0f }, 2.0f);
        EXPECT_EQ (g.getClipBounds(), clipBefore);
    }
    // The floor of the inset panel is the well colour (panel at 8..38 x 7..27 on the image).
    EXPECT_TRUE (near (pixel (image, 20, 16), Palette::well, 1));
    // Just below the floor: the shadow (black at 0.45) darkens the background.
    EXPECT_LT (pixel (image, 20, 27).getBrightness(), juce::Colour (0xff404040).getBrightness());
    // The flat panel fills nothing: its middle shows the background.
    EXPECT_TRUE (near (pixel (image, 47, 16), juce::Colour (0xff404040), 0));
}
