// Menus of the look-and-feel opened for real, in a window on the (virtual) desktop: a
// combo box's list and a menu of the header strip's kind, at 1x and 2x.
//
// With VANTORY_SCREENSHOTS set to a folder, each open menu is also grabbed from the
// screen there (ImageMagick's import), to look at.

#include "editor/LookAndFeel.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/MessageLoop.h"
#include "tests/ScreenGrab.h"

#include <gtest/gtest.h>

using edtest::near;
using vtest::pump;

namespace
{
const char* const longestTrackType = "ROOM / OVERHEADS";
const char* const longPresetName = "VOCAL: SMOOTH LEVELLER WITH SLOW RELEASE";

juce::Component* openMenuWindow()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->getName() == "menu" && c->isShowing())
            return c;
    return nullptr;
}

juce::Component* waitForMenuWindow()
{
    vtest::pumpUntil ([] { return openMenuWindow() != nullptr; }, 2000);
    pump (100); // let it paint
    return openMenuWindow();
}

void grabScreen (const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VANTORY_SCREENSHOTS", {});
    if (folder.isNotEmpty())
        vtest::grabScreen (juce::File (folder).getChildFile (name + ".png"));
}

// A window holding what opens the menus: a combo box with the track types, as the
// SUGGEST row has it, and a button standing in for the header strip's preset pill.
struct MenuHost : juce::Component
{
    PyrelLookAndFeel lnf;
    juce::ComboBox box;
    juce::TextButton pill { "PRESET" };

    MenuHost()
    {
        setLookAndFeel (&lnf);
        const char* types[] = { "VOCAL", "DRUMS", "BASS", "GUITAR / KEYS", longestTrackType, "FULL MIX" };
        for (int i = 0; i < 6; ++i)
            box.addItem (types[i], i + 1);
        box.setSelectedId (6, juce::dontSendNotification);
        addAndMakeVisible (box);
        addAndMakeVisible (pill);
        setBounds (40, 40, 480, 300);
        box.setBounds (30, 30, 140, 21);
        pill.setBounds (260, 30, 120, 21);
        addToDesktop (0);
        setVisible (true);
        // A menu closes as soon as none of the program's windows has the focus.
        setWantsKeyboardFocus (true);
        toFront (true);
        grabKeyboardFocus();
    }

    ~MenuHost() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (Palette::window); }

    void showPresetMenu()
    {
        juce::PopupMenu menu;
        menu.setLookAndFeel (&lnf);
        menu.addSectionHeader ("FACTORY");
        menu.addItem (1, "VOCAL: GLUE", true, true);
        menu.addItem (2, longPresetName);
        menu.addSeparator();
        menu.addItem (3, "SAVE AS...");
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&pill));
    }
};

struct Case
{
    const char* name;
    const char* longestItem;
    bool comboList;
};

const Case cases[] = { { "combo_list", longestTrackType, true }, { "preset_menu", longPresetName, false } };

// The item drawn at a width and at a far larger one: the same text pixels when nothing was cut.
bool textFitsAt (PyrelLookAndFeel& lnf, const juce::String& text, int width, int height)
{
    auto draw = [&] (int w)
    {
        auto image = edtest::filledImage (w, height, Palette::screen);
        juce::Graphics g (image);
        lnf.drawPopupMenuItem (g, { 0, 0, w, height }, false, true, false, false, false, text, {}, nullptr, nullptr);
        return image;
    };
    const auto given = draw (width), roomy = draw (width + 300);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (given.getPixelAt (x, y) != roomy.getPixelAt (x, y))
                return false;
    return true;
}

class OpenMenu : public ::testing::TestWithParam<float>
{
protected:
    void SetUp() override
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (GetParam());
        host = std::make_unique<MenuHost>();
        pump (100);
    }

    void TearDown() override
    {
        host.reset();
        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    }

    juce::Component* open (const Case& c)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pump (50);
        if (c.comboList)
            host->box.showPopup();
        else
            host->showPresetMenu();
        return waitForMenuWindow();
    }

    std::unique_ptr<MenuHost> host;
};
} // namespace

TEST_P (OpenMenu, LeavesNoWhiteOutsideItsRoundedCorners)
{
    const float scale = GetParam();
    for (const auto& c : cases)
    {
        auto* menu = open (c);
        ASSERT_NE (menu, nullptr) << c.name;
        grabScreen (juce::String (c.name) + "_" + juce::String ((int) scale) + "x");

        // Opaque only where the desktop cannot show what lies beneath a window.
        EXPECT_EQ (menu->isOpaque(), ! juce::Desktop::canUseSemiTransparentWindows()) << c.name;

        // The window painted as the framework paints it: opaque windows are filled white first.
        const auto image = menu->createComponentSnapshot (menu->getLocalBounds(), true, scale);
        const int w = image.getWidth(), h = image.getHeight();
        const juce::Point<int> corners[] = { { 0, 0 }, { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 } };
        for (const auto p : corners)
        {
            const auto pixel = image.getPixelAt (p.x, p.y);
            if (menu->isOpaque())
                EXPECT_TRUE (near (pixel, Palette::window)) << c.name << " corner " << p.toString();
            else
                EXPECT_EQ (pixel.getAlpha(), 0) << c.name << " corner " << p.toString();
        }
        // Just inside the corner arcs: the menu's own background.
        EXPECT_TRUE (near (image.getPixelAt (w / 2, (int) (4 * scale)), Palette::screen, 3)) << c.name;
    }
}

TEST_P (OpenMenu, GivesTheLongestItemRoomForItsWholeText)
{
    for (const auto& c : cases)
    {
        auto* menu = open (c);
        ASSERT_NE (menu, nullptr) << c.name;

        // Every item spans the menu's column; the widest child is an item.
        int width = 0, height = 0;
        for (auto* child : menu->getChildren())
            if (child->getWidth() > width)
                width = child->getWidth(), height = child->getHeight();
        ASSERT_GT (width, 0) << c.name;
        EXPECT_TRUE (textFitsAt (host->lnf, c.longestItem, width, height)) << c.name << " at " << width << " px";
        // And the check sees a cut where there is one.
        EXPECT_FALSE (textFitsAt (host->lnf, c.longestItem, width - 20, height)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, OpenMenu, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return std::to_string ((int) info.param) + "x"; });
