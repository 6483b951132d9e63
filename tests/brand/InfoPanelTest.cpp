// The product card: its layout, rows and closing, and how it paints its bands.

#include "brand/BrandBar.h"
#include "tests/brand/BrandTestSupport.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using Bounds = juce::Rectangle<int>;

namespace
{
// Two links that both carry a URL and no file; a Card adds the presets folder, so its panel has
// three rows.
kq::ProductInfo twoLinks()
{
    kq::ProductInfo info;
    info.name = "KSV Vantory";
    info.version = "0.2.0";
    info.tagline = "See your compression before you commit";
    info.footer = juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 Brindlecote"));
    info.links.push_back ({ "Website", "brindlecote.example", juce::URL ("https://brindlecote.example"), {} });
    info.links.push_back (
        { "Manual", "Download from brindlecote.example", juce::URL ("https://brindlecote.example"), {} });
    return info;
}

// Only its path matters: it need not exist, and the rows test expects it shown with the home
// folder as a tilde.
juce::File presetsFolder()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".config/Brindlecote/KSV Vantory/Presets");
}

// Owns a panel whose close callback increments closed. The callback captures this, so the count
// belongs to the Card that built the panel.
struct Card
{
    int closed = 0;
    kq::InfoPanel panel;

    // The defaults give a logo band, a presets row and two links. The size of 1060 by 640 is the
    // one the worked example measures.
    explicit Card (juce::Image logo = brandtest::logoImage(), juce::File folder = presetsFolder(),
                   kq::ProductInfo info = twoLinks())
        : panel (std::move (info), headerStripTheme(), std::move (logo), std::move (folder), [this] { ++closed; })
    {
        panel.setSize (1060, 640);
    }

    // Keeps only the Row children, in child order. The tests index into this order (0 Website, 1
    // Manual, 2 folder).
    std::vector<kq::InfoPanel::Row*> rows() const
    {
        std::vector<kq::InfoPanel::Row*> result;
        for (auto* c : panel.getChildren())
            if (auto* row = dynamic_cast<kq::InfoPanel::Row*> (c))
                result.push_back (row);
        return result;
    }

    // Finds the button by its "Close" tooltip and throws when none exists, so a missing button
    // fails the test instead of crashing it.
    juce::Button& closeButton() const
    {
        for (auto* c : panel.getChildren())
            if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && b->getTooltip() == "Close")
                return *b;
        throw std::runtime_error ("no close button");
    }

    // Calls mouseDown directly with a single left click at the same point. Points outside the card
    // therefore still reach the panel, which decides whether they close it.
    void press (juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        panel.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), at,
                           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                           juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &panel, &panel, now, at,
                           now, 1, false });
    }

    // Paints onto opaque black, so the brightness checks below measure only what the panel draws.
    // paintEntireComponent is not const, hence the cast.
    juce::Image render() const
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        const_cast<kq::InfoPanel&> (panel).paintEntireComponent (g, false);
        return image;
    }
};
} // namespace

// The card's default layout traced: at 1060 by 640 the card is 380 by 262 and centred, so x =
// (1060 - 380) / 2 = 340 and y = (640 - 262) / 2 = 189. Rows sit 14 in from each side (354, width
// 352), are 34 high and start 38 apart. The close button is 8 in from the top right: 720 - 8 - 20
// = 692, 189 + 8 = 197.
TEST (InfoPanel, EditorSizedCardMatchesTheWorkedExample)
{
    Card card;
    EXPECT_EQ (card.panel.getCardBounds(), Bounds (340, 189, 380, 262));

    const auto rows = card.rows();
    ASSERT_EQ (rows.size(), 3u);
    const int ys[] = { 299, 337, 375 };
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i]->getBounds(), Bounds (354, ys[i], 352, 34)) << i;
    EXPECT_EQ (card.closeButton().getBounds(), Bounds (692, 197, 20, 20));

    // The footer band runs from 411 to 431: its divider on top, the footer line at its bottom.
    const auto image = card.render();
    // The divider at 411 must be visibly brighter than the card two pixels above it, just below
    // the last row, which ends at 409.
    const auto line = image.getPixelAt (530, 411), above = image.getPixelAt (530, 409);
    EXPECT_GT (line.getBrightness(), above.getBrightness() + 0.02f);
    // True when any pixel in the columns 480 to 579 between fromY and toY is brighter than 0.3,
    // which is where the footer text would show.
    const auto inked = [&] (int fromY, int toY)
    {
        for (int y = fromY; y < toY; ++y)
            for (int x = 480; x < 580; ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                    return true;
        return false;
    };
    EXPECT_TRUE (inked (420, 431));
    EXPECT_FALSE (inked (412, 419));
    EXPECT_FALSE (inked (431, 450));
}

// Dropping the logo takes 30 off the card's height (262 to 232) and moves the rows up by as much.
// A 250-wide panel leaves 7 on each side (card 236, rows 208). Heights are capped at H - 40,
// centred 20 from the top.
TEST (InfoPanel, CardShrinksToItsContentAndToThePanel)
{
    struct Case
    {
        int width, height;
        bool logo;
        Bounds card;
        Bounds firstRow;
    };
    const Case cases[] = {
        { 1060, 640, false, { 340, 204, 380, 232 }, { 354, 284, 352, 34 } }, // no logo band: header 58
        { 250, 640, true, { 7, 189, 236, 262 }, { 21, 299, 208, 34 } },      // narrowest card, wider than the room
        { 1060, 200, true, { 340, 20, 380, 160 }, { 354, 130, 352, 28 } },   // capped at H - 40: rows shrink
        { 1060, 100, true, { 340, 20, 380, 60 }, { 354, 62, 352, 0 } },      // no room left for rows
    };
    for (const auto& c : cases)
    {
        // The panel is resized after construction, so its layout has to follow setSize and not
        // only the size it was built with.
        Card card (c.logo ? brandtest::logoImage() : juce::Image());
        card.panel.setSize (c.width, c.height);
        EXPECT_EQ (card.panel.getCardBounds(), c.card) << c.width << " x " << c.height;
        EXPECT_EQ (card.rows().front()->getBounds(), c.firstRow) << c.width << " x " << c.height;
    }
}

TEST (InfoPanel, RowsShowTheLinksThenThePresetsFolder)
{
    Card card;
    const auto rows = card.rows();
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0]->getLabel(), "Website");
    EXPECT_EQ (rows[0]->getDetail(), "brindlecote.example");
    EXPECT_EQ (rows[0]->getTooltip(), "brindlecote.example");
    EXPECT_EQ (rows[1]->getLabel(), "Manual");
    EXPECT_EQ (rows[1]->getDetail(), "Download from brindlecote.example");
    EXPECT_EQ (rows[2]->getLabel(), "Preset Folder");
    // The detail shows the folder with a tilde, while the tooltip keeps the full path.
    EXPECT_EQ (rows[2]->getDetail(), "~/.config/Brindlecote/KSV Vantory/Presets");
    EXPECT_EQ (rows[2]->getTooltip(), presetsFolder().getFullPathName());

    // No presets folder, no row for it.
    Card withoutFolder (brandtest::logoImage(), juce::File());
    EXPECT_EQ (withoutFolder.rows().size(), 2u);
}

TEST (InfoPanel, ClosesByTheCrossEscapeAndAClickOutsideTheCard)
{
    Card card;
    // triggerClick delivers the click as a message, so pending messages are run before counting.
    card.closeButton().triggerClick();
    vtest::deliverPendingMessages();
    EXPECT_EQ (card.closed, 1);

    EXPECT_TRUE (card.panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (card.closed, 2);
    // Other keys are not consumed and do not close the card.
    EXPECT_FALSE (card.panel.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (card.closed, 2);

    // The card's left and top edges belong to it, its right and bottom edges do not.
    const std::pair<juce::Point<float>, bool> presses[] = {
        { { 10.0f, 10.0f }, true },    // the backdrop, over where the header strip is
        { { 530.0f, 285.0f }, false }, // the card between its header and the rows
        { { 340.0f, 189.0f }, false }, // top-left corner
        { { 720.0f, 300.0f }, true },  // right edge
        { { 500.0f, 451.0f }, true },  // bottom edge
    };
    for (const auto& [at, closes] : presses)
    {
        const int before = card.closed;
        card.press (at);
        EXPECT_EQ (card.closed, before + (closes ? 1 : 0)) << at.toString();
    }

    // With no close callback, Escape is left unhandled.
    kq::InfoPanel silent (twoLinks(), {}, {}, {}, {});
    EXPECT_FALSE (silent.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
}

TEST (InfoPanel, PressedRowShowsTheHoverColourAtOnePointEightItsAlpha)
{
    const auto theme = headerStripTheme();
    // A row with only a label, painted highlighted. Pressing it multiplies the hover colour's
    // alpha by 1.8 over the same black.
    kq::InfoPanel::Row row (theme, "Website", {}, false, {});
    row.setSize (352, 34);
    const auto background = [&] (bool down)
    {
        juce::Image image (juce::Image::ARGB, 352, 34, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        row.paintButton (g, true, down);
        return image.getPixelAt (340, 17); // beyond the label
    };
    EXPECT_TRUE (edtest::near (background (false), edtest::over (juce::Colours::black, theme.rowHover)));
    EXPECT_TRUE (edtest::near (background (true),
                               edtest::over (juce::Colours::black, theme.rowHover.withMultipliedAlpha (1.8f))));
}

TEST (InfoPanel, FollowsItsParentsSize)
{
    juce::Component parent;
    parent.setSize (1060, 640);
    Card card;
    parent.addAndMakeVisible (card.panel);
    // Once it is a child, resizing the parent alone must make the panel fill it and recentre the
    // card at (400, 250).
    parent.setSize (800, 500);
    EXPECT_EQ (card.panel.getBounds(), Bounds (0, 0, 800, 500));
    EXPECT_EQ (card.panel.getCardBounds().getCentre(), juce::Point<int> (400, 250));
    parent.removeChildComponent (&card.panel);
}
