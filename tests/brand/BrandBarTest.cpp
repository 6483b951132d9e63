// The header strip's layout, what its pill and buttons show for each preset state,
// the A/B switch, and the entries of its two menus.

#include "brand/PresetMenus.h"
#include "tests/brand/BrandTestSupport.h"
#include "tests/editor/EditorTestSupport.h"

#include <gtest/gtest.h>

using brandtest::BarHost;

namespace
{
using Bounds = juce::Rectangle<int>;

// Hosts the bar on the fixture's processor; at and shown look children up by component ID through
// the host.
struct BarLayout : brandtest::PresetsTest
{
    BarHost host { processor };
    kq::BrandBar& bar = host.bar;

    Bounds at (const juce::String& id) { return host.child (id).getBounds(); }
    bool shown (const juce::String& id) { return host.child (id).isVisible(); }
};
} // namespace

TEST_F (BarLayout, EditorBarMatchesTheWorkedExample)
{
    // The logo's bounds come from the bar and from the child itself, and both must agree.
    EXPECT_EQ (bar.getLogoBounds(), Bounds (10, 8, 69, 23));
    EXPECT_EQ (at ("logo"), Bounds (10, 8, 69, 23));
    EXPECT_TRUE (shown ("logo"));
    EXPECT_EQ (at ("power"), Bounds (934, 7, 24, 24));
    // The power button is laid out at the right edge but stays hidden.
    EXPECT_FALSE (shown ("power"));

    // Buttons are 21 square at y 9 and step 26 apart: 343, 369, 395 on the left, then 578, 604.
    const std::pair<const char*, int> buttons[] = {
        { "ab", 343 }, { "undo", 369 }, { "save", 395 }, { "transfer", 578 }, { "settings", 604 }
    };
    for (const auto& [id, x] : buttons)
        EXPECT_EQ (at (id), Bounds (x, 9, 21, 21)) << id;

    // Save ends at 395 + 21 = 416, and the pill starts 7 later at 423; it ends at 571, and
    // transfer starts 7 later at 578.
    EXPECT_EQ (bar.getPillBounds(), Bounds (423, 8, 148, 23));
    EXPECT_EQ (at ("pill"), Bounds (423, 8, 148, 23));
    // Each arrow is 18 wide and sits 2 inside the pill: 423 + 2 = 425, and 571 - 2 - 18 = 551.
    EXPECT_EQ (at ("prev"), Bounds (425, 8, 18, 23));
    EXPECT_EQ (at ("next"), Bounds (551, 8, 18, 23));
    EXPECT_TRUE (shown ("prev") && shown ("next"));

    // A later layout never shows the power button again.
    bar.setBounds (0, 0, 968, 40);
    bar.setBounds (46, 4, 968, 38);
    EXPECT_FALSE (shown ("power"));
}

TEST_F (BarLayout, LogoThatFailedToDecodeLeavesNoRoomAndNoLink)
{
    bar.setLogo (juce::Image(), true);
    // An undecodable logo keeps its position and height but gets zero width.
    EXPECT_EQ (bar.getLogoBounds(), Bounds (10, 8, 0, 23));
    EXPECT_FALSE (shown ("logo"));
    // The run still fits centred, so the buttons stay where they were.
    EXPECT_EQ (at ("ab"), Bounds (343, 9, 21, 21));
    EXPECT_EQ (bar.getPillBounds(), Bounds (423, 8, 148, 23));

    // Short of room, the run is centred from the margin on, without the group gap.
    bar.setSize (300, 38);
    // start 10, end 259, room 249: pill 249 - 134 - 14 = 101; run + pill 235, centred at 17.
    EXPECT_EQ (at ("ab"), Bounds (17, 9, 21, 21));
    // Traced: ab at 17, save ends at 90, pill from 97 to 198, settings ends at 252, giving the 235
    // from 17 to 252.
    EXPECT_EQ (bar.getPillBounds(), Bounds (97, 8, 101, 23));
}

TEST_F (BarLayout, NarrowerBarsCentreTheRunInTheRoomAndDropThePill)
{
    // Expected positions for one bar width, with the A/B button on or off.
    struct Case
    {
        int width;
        bool ab;
        std::vector<int> leftX; // ab (when enabled), undo, save
        Bounds pill;
        std::vector<int> rightX; // transfer, settings
        bool arrows;
    };
    // At 968 without A/B the run spans 356 to 612, centred on 484, the bar's midpoint, like 343 to
    // 625 with A/B.
    const Case cases[] = {
        { 968, false, { 356, 382 }, { 410, 8, 148, 23 }, { 565, 591 }, true }, // without A/B
        { 400, true, { 93, 119, 145 }, { 173, 8, 125, 23 }, { 305, 331 }, true },
        { 250, true, { 81, 107, 133 }, { 161, 8, 0, 23 }, { 168, 194 }, false }, // no room for a pill
    };
    for (const auto& c : cases)
    {
        // A separate bar is built per case, so no layout carries over from an earlier width.
        kq::BrandBar b (presets);
        b.setLogo (brandtest::logoImage(), true);
        if (c.ab)
            b.enableABCompare ({}, {});
        b.setSize (c.width, 38);

        std::vector<juce::String> left { "undo", "save" };
        if (c.ab)
            left.insert (left.begin(), "ab");
        // leftX is indexed in the same order as left, with ab first only when enabled.
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ (b.findChildWithID (left[i])->getBounds(), Bounds (c.leftX[i], 9, 21, 21))
                << c.width << " " << left[i];
        EXPECT_EQ (b.getPillBounds(), c.pill) << c.width;
        EXPECT_EQ (b.findChildWithID ("transfer")->getX(), c.rightX[0]) << c.width;
        EXPECT_EQ (b.findChildWithID ("settings")->getX(), c.rightX[1]) << c.width;
        EXPECT_EQ (b.findChildWithID ("prev")->isVisible(), c.arrows) << c.width;
        EXPECT_EQ (b.findChildWithID ("next")->isVisible(), c.arrows) << c.width;
    }
}

namespace
{
// Hosts a bar and keeps a copy of the header strip theme, so colours are compared against exactly
// what it paints with.
struct BarState : brandtest::PresetsTest
{
    BarHost host { processor };
    kq::BrandBar& bar = host.bar;
    const kq::BrandTheme theme = headerStripTheme();

    kq::BrandBar::IconButton& button (const char* id) { return host.child<kq::BrandBar::IconButton> (id); }

    // Pending messages go first so changes posted as messages reach the preset state, then refresh
    // makes the bar read it.
    void settle()
    {
        vtest::deliverPendingMessages();
        bar.refresh();
    }

    void click (const char* id)
    {
        host.child<juce::Button> (id).triggerClick();
        settle();
    }

    juce::Image render()
    {
        // Cleared software ARGB image of the bar's size, so pixels can be read back directly.
        juce::Image image (juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        bar.paintEntireComponent (g, false);
        return image;
    }
};

/** Pixels of a colour (within a tolerance) inside a rectangle of an image. */
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    // Visits every pixel of the area and counts those edtest::near accepts at the given tolerance.
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (edtest::near (image.getPixelAt (x, y), colour, tolerance))
                ++n;
    return n;
}
} // namespace

TEST_F (BarState, PillAndButtonsFollowThePresetState)
{
    struct Expected
    {
        const char* text;
        juce::Colour colour;
        bool modified;
        const char* saveTooltip;
    };
    // Settles before reading, so each expectation sees the state after pending messages.
    const auto check = [&] (const Expected& e)
    {
        settle();
        const auto label = bar.getPillLabel();
        EXPECT_EQ (label.text, e.text);
        EXPECT_EQ (label.colour, e.colour) << e.text;
        EXPECT_EQ (label.modifiedDot, e.modified) << e.text;
        EXPECT_EQ (button ("undo").isEnabled(), e.modified) << e.text;
        EXPECT_EQ (button ("save").getTooltip(), e.saveTooltip) << e.text;
    };

    // A fresh state shows INIT in the empty-text colour, with undo disabled.
    check ({ "INIT", theme.presetTextEmpty, false, "Save the current settings as a new preset" });

    presets.loadPreset (0);
    check ({ "BUS GLUE", theme.presetText, false, "Save the current settings as a new preset" });

    set ("threshold", -30.0f);
    // A changed parameter switches the name to the accent colour, shows the dot and enables undo.
    check ({ "BUS GLUE", theme.accent, true, "Save the current settings as a new preset" });

    saveUserPreset ("Warm");
    // Saving clears the modified state, upper-cases the name in the pill and turns the save
    // tooltip into an overwrite of that preset.
    check ({ "WARM", theme.presetText, false, "Save the current settings over \"Warm\"" });

    set ("ratio", 6.0f);
    check ({ "WARM", theme.accent, true, "Save the current settings over \"Warm\"" });

    // Undo goes back to the preset as it was loaded.
    click ("undo");
    check ({ "WARM", theme.presetText, false, "Save the current settings over \"Warm\"" });
}

TEST_F (BarState, TimerPicksUpAKnobMovedWithoutAChangeMessage)
{
    presets.loadPreset (0);
    settle();
    // 1000 / 12 in integer maths gives an 83 ms poll.
    EXPECT_EQ (bar.getTimerInterval(), 1000 / 12);

    // A parameter change sends no change message; the 12 Hz poll still sees it.
    set ("threshold", -30.0f);
    // Without settle the dot is not there yet, so only the timer can make it appear.
    EXPECT_FALSE (bar.getPillLabel().modifiedDot);
    EXPECT_TRUE (vtest::pumpUntil ([&] { return bar.getPillLabel().modifiedDot; }, 10000));
    EXPECT_TRUE (button ("undo").isEnabled());
}

TEST_F (BarState, ModifiedDotSitsLeftOfTheNameInTheAccent)
{
    presets.loadPreset (0);
    settle();
    const auto pill = bar.getPillBounds();
    // The pill's left half, shrunk by 2 on each side; with nothing modified it holds no accent
    // pixel.
    const auto left = pill.withWidth (pill.getWidth() / 2).reduced (2);
    EXPECT_EQ (countNear (render(), left, theme.accent, 24), 0);

    set ("threshold", -30.0f);
    settle();
    const auto image = render();

    // Name centred in the text area between the arrows; the dot 3 dot-radii left of it.
    const auto p = pill.toFloat();
    // For a 23 high pill the inset is 2.76 + 18 = 20.76, and the centre is 423 + 20.76 + 106.48 /
    // 2 = 497, the pill's own middle.
    const float inset = 0.12f * p.getHeight() + 18.0f;
    const float centre = p.getX() + inset + (p.getWidth() - 2.0f * inset) / 2.0f;
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (theme.font (0.46f * p.getHeight()), "BUS GLUE", 0.0f, 0.0f);
    // Dot radius 0.09 x 23 = 2.07, so the dot's centre lies 6.21 left of the text's left edge.
    const float d = 0.09f * p.getHeight();
    const float dotCentre = centre - glyphs.getBoundingBox (0, -1, true).getWidth() / 2.0f - 3.0f * d;
    EXPECT_TRUE (
        edtest::near (image.getPixelAt (juce::roundToInt (dotCentre - 0.5f), juce::roundToInt (p.getCentreY() - 0.5f)),
                      theme.accent, 40));
    EXPECT_GT (countNear (image, left, theme.accent, 24), 3);
}

TEST_F (BarState, ArrowsNeedAPresetToStepTo)
{
    // A manager with no factory presets: both arrows are shown but disabled.
    kq::PresetManager bare (processor.apvts, "Brindlecote", "KSV Vantory");
    kq::BrandBar empty (bare);
    empty.setSize (968, 38);
    EXPECT_FALSE (empty.findChildWithID ("prev")->isEnabled());
    EXPECT_FALSE (empty.findChildWithID ("next")->isEnabled());
    EXPECT_TRUE (empty.findChildWithID ("prev")->isVisible());

    EXPECT_TRUE (button ("prev").isEnabled());
    // From INIT, next goes to the first factory preset, and prev from there wraps to the last.
    click ("next");
    EXPECT_EQ (presets.getCurrentPresetName(), "Bus Glue");
    click ("prev");
    EXPECT_EQ (presets.getCurrentPresetName(), "Smash");
}

TEST_F (BarState, ABSwitchChangesSlotsAndThePresetStateFollows)
{
    presets.loadPreset (0); // Bus Glue on A
    settle();
    auto& ab = button ("ab");
    ASSERT_TRUE (ab.isVisible());
    // Slot A shows its letter in the plain icon colour, with the button inactive.
    EXPECT_EQ (ab.getLabel(), "A");
    EXPECT_EQ (ab.getOverrideColour(), theme.icon);
    EXPECT_FALSE (ab.isActive());
    EXPECT_EQ (ab.getTooltip(), "Comparing slot A - click for B");

    // B starts as a copy: same preset, nothing modified.
    click ("ab");
    // Slot B has index 1; its label, accent colour, active state and tooltip all follow the
    // switch.
    EXPECT_EQ (processor.abSlots.currentSlot(), 1);
    EXPECT_EQ (ab.getLabel(), "B");
    EXPECT_EQ (ab.getOverrideColour(), theme.accent);
    EXPECT_TRUE (ab.isActive());
    EXPECT_EQ (ab.getTooltip(), "Comparing slot B - click for A");
    EXPECT_EQ (bar.getPillLabel().text, "BUS GLUE");
    EXPECT_FALSE (bar.getPillLabel().modifiedDot);

    set ("threshold", -30.0f);
    settle();
    EXPECT_TRUE (bar.getPillLabel().modifiedDot);

    // Back on A the preset's own values return; B keeps its change.
    click ("ab");
    EXPECT_EQ (processor.abSlots.currentSlot(), 0);
    // The normalised value is converted back to its real range; -18 is the preset's own threshold.
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("threshold")
                         ->convertFrom0to1 (processor.apvts.getParameter ("threshold")->getValue()),
                     -18.0f);
    EXPECT_EQ (ab.getLabel(), "A");
    EXPECT_FALSE (bar.getPillLabel().modifiedDot);

    click ("ab");
    // Slot B keeps its change, so the dot returns.
    EXPECT_TRUE (bar.getPillLabel().modifiedDot);
    EXPECT_EQ (bar.getPillLabel().text, "BUS GLUE");
}

namespace
{
// Counts every change of a tree and of everything below it.
struct TreeChanges final : juce::ValueTree::Listener
{
    int count = 0;
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++count; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++count; }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { ++count; }
    void valueTreeRedirected (juce::ValueTree&) override { ++count; }
};
} // namespace

TEST_F (BarState, PollingLeavesTheParameterTreeAlone)
{
    // The strip reads the preset state 12 times a second, while a host may be saving that
    // tree: reading must never write it, whatever the state.
    const auto restoreWithoutRecord = [&]
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETERS"), blob);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
    };
    // The states run in order on one fixture, each on top of the one before; record says whether a
    // KQ_PRESET child should exist.
    const struct
    {
        const char* name;
        std::function<void()> setUp;
        bool record;
    } states[] = {
        { "fresh", [] {}, false },
        { "slot B", [&] { click ("ab"); }, false },
        { "factory preset, modified",
          [&]
          {
              presets.loadPreset (0);
              set ("threshold", -30.0f);
          },
          true },
        { "user preset", [&] { saveUserPreset ("Warm"); }, true },
        { "restored without a record", restoreWithoutRecord, false },
    };

    auto& tree = processor.apvts.state;
    for (const auto& state : states)
    {
        SCOPED_TRACE (state.name);
        state.setUp();
        settle();
        // Any writing of parameter values into the tree happens here, so it is not counted during
        // the loop.
        processor.apvts.copyState(); // the parameter values are in the tree before it is watched

        const auto before = tree.toXmlString();
        TreeChanges changes;
        tree.addListener (&changes);
        for (int i = 0; i < 50; ++i)
        {
            // Calls the timer callback directly through the Timer base: 50 polls with no waiting.
            static_cast<juce::Timer&> (bar).timerCallback();
            bar.getPillLabel();
            presets.getCurrentPresetIndex();
            presets.isCurrentUserPresetListed();
        }
        tree.removeListener (&changes);

        EXPECT_EQ (changes.count, 0);
        // The XML comparison catches a write that ends with the same value as well as any change
        // the listener counted.
        EXPECT_EQ (tree.toXmlString(), before);
        EXPECT_EQ (tree.getChildWithName ("KQ_PRESET").isValid(), state.record);
    }
}

//==============================================================================
namespace
{
/** A menu as lines: "id text" with [x] ticked and (off) disabled; "--" separators, "# X" headers. */
std::vector<std::string> linesOf (const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    // Only top-level items are walked, since the iterator is not asked to search submenus.
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
    {
        const auto& item = i.getItem();
        if (item.isSeparator)
            lines.push_back ("--");
        else if (item.isSectionHeader)
            lines.push_back ("# " + item.text.toStdString());
        else
            lines.push_back (std::to_string (item.itemID) + " " + item.text.toStdString() +
                             (item.isTicked ? " [x]" : "") + (item.isEnabled ? "" : " (off)"));
    }
    return lines;
}

using Lines = std::vector<std::string>;
// The menu's fixed end when no user preset is loaded: Delete is disabled.
const Lines menuTail = {
    "--", "1 Save As...", "6 Delete Preset (off)", "--", "2 Show Preset Folder", "3 Refresh List"
};

// Takes the first list by value and appends to the copy.
Lines concat (Lines a, const Lines& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace

TEST_F (BarState, PresetMenuListsBothSectionsAndTicksTheCurrentPreset)
{
    // Factory items are numbered from 1000 in list order under their header.
    const Lines factory = { "# FACTORY",      "1000 Bus Glue",   "1001 Drum Punch", "1002 Vocal Control",
                            "1003 Bass Even", "1004 Peak Catch", "1005 Smash" };
    EXPECT_EQ (linesOf (kq::makePresetMenu (presets)), concat (factory, menuTail));

    presets.loadPreset (1);
    auto ticked = factory;
    // Index 2 is Drum Punch, one past the header line, matching loadPreset (1).
    ticked[2] += " [x]";
    EXPECT_EQ (linesOf (kq::makePresetMenu (presets)), concat (ticked, menuTail));

    saveUserPreset ("Warm");
    saveUserPreset ("Alpha");
    // User items are numbered from 100000 in name order, so Alpha comes before Warm; the preset
    // saved last is ticked and named in Delete.
    EXPECT_EQ (linesOf (kq::makePresetMenu (presets)),
               concat (factory, { "# USER", "100000 Alpha [x]", "100001 Warm", "--", "1 Save As...",
                                  "6 Delete \"Alpha\"", "--", "2 Show Preset Folder", "3 Refresh List" }));

    // A loaded preset whose file is gone is ticked nowhere and cannot be deleted.
    presets.fileForName ("Alpha").deleteFile();
    // After the rescan Alpha is gone, Warm is unticked, and Delete is disabled again.
    presets.rescanUserPresets();
    EXPECT_EQ (linesOf (kq::makePresetMenu (presets)),
               concat (concat (factory, { "# USER", "100000 Warm" }), menuTail));
}

TEST_F (BarState, PresetMenuWithoutFactoryPresets)
{
    kq::PresetManager bare (processor.apvts, "Brindlecote", "KSV Vantory");
    // With nothing to list, one disabled placeholder with ID -1 stands in for the sections.
    EXPECT_EQ (linesOf (kq::makePresetMenu (bare)), concat ({ "-1 No presets yet (off)" }, menuTail));

    saveUserPreset ("Warm");
    // The bare manager lists Warm only after rescanning.
    bare.rescanUserPresets();
    EXPECT_EQ (linesOf (kq::makePresetMenu (bare)),
               concat ({ "# USER", "100000 Warm [x]", "--", "1 Save As...", "6 Delete \"Warm\"" },
                       { "--", "2 Show Preset Folder", "3 Refresh List" }));
}

// A name with characters that file names may not hold is saved under its legal file
// name. That file is its place in the list: ticked in the menu, deletable, and stepped
// to and from by the arrows; the pill shows the name as typed.
TEST_F (BarState, PresetWhoseFileNameLostCharactersIsManagedLikeAnyOther)
{
    juce::StringArray names;
    // One name per special character, each placed between "M" and "id".
    for (auto c : juce::String ("\"#@,;:<>*^|?\\/"))
        names.add ("M" + juce::String::charToString (c) + "id");
    names.add ("M" + juce::String::repeatedString ("id", 100)); // longer than a file name may be

    const int factoryCount = presets.getNumFactoryPresets();
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        // The folder is emptied each round, so the user list holds exactly Left, the tested name
        // and Right.
        for (const auto& file : folder().findChildFiles (juce::File::findFiles, false))
            file.deleteFile();
        saveUserPreset ("Left");
        saveUserPreset ("Right");
        saveUserPreset (name);
        const auto file = presets.fileForName (name);
        // Starting with M, the name sorts between Left and Right at list index factoryCount + 1,
        // under its file name.
        ASSERT_EQ (presets.getPresetName (factoryCount + 1), file.getFileNameWithoutExtension());

        settle();
        EXPECT_EQ (bar.getPillLabel().text, name.toUpperCase());
        const auto lines = linesOf (kq::makePresetMenu (presets));
        // Skips the factory header and entries, then takes the seven lines from the user header to
        // Delete.
        const Lines user (lines.begin() + factoryCount + 1, lines.begin() + factoryCount + 8);
        EXPECT_EQ (user, Lines ({ "# USER", "100000 Left",
                                  "100001 " + file.getFileNameWithoutExtension().toStdString() + " [x]", "100002 Right",
                                  "--", "1 Save As...", "6 Delete \"" + name.toStdString() + "\"" }));

        presets.loadPreset (factoryCount); // Left
        click ("next");
        EXPECT_EQ (presets.getCurrentPresetName(), name);
        click ("next");
        EXPECT_EQ (presets.getCurrentPresetName(), "Right");
        click ("prev");
        EXPECT_EQ (presets.getCurrentPresetName(), name);
        click ("prev");
        EXPECT_EQ (presets.getCurrentPresetName(), "Left");

        // Loaded from the list, it reads its name from the file, and can be deleted.
        presets.loadPreset (factoryCount + 1);
        EXPECT_EQ (presets.getCurrentPresetName(), name);
        // Deleting loads the next preset in the list, Right.
        ASSERT_TRUE (presets.deleteCurrentPreset());
        EXPECT_FALSE (file.exists());
        EXPECT_EQ (presets.getCurrentPresetName(), "Right");
    }
}

TEST (TransferMenu, OffersImportExportAndTheFolder)
{
    // Show Preset Folder has the same ID 2 here as in the preset menu.
    EXPECT_EQ (linesOf (kq::makeTransferMenu()),
               (Lines { "4 Import Preset File...", "5 Export Current Preset...", "--", "2 Show Preset Folder" }));
}

//==============================================================================
TEST_F (BarLayout, LogoStaysSharpAtTheStripsSizeAtOneAndTwoTimes)
{
    // The mark is drawn on the strip's pixel grid: a frame one pixel wide, the threshold
    // as dim dashes on row 12, the curve through every column of the frame's inside.
    kq::BrandBar plain (presets);
    // A separate bar with the header strip theme, so every pixel comes from this bar alone.
    plain.setTheme (headerStripTheme());
    plain.setLogo (brandtest::logoImage(), true);
    plain.setSize (968, 38);
    ASSERT_EQ (plain.getLogoBounds(), Bounds (10, 8, 69, 23));

    for (const int scale : { 1, 2 })
    {
        juce::Image image (juce::Image::ARGB, 968 * scale, 38 * scale, true, juce::SoftwareImageType());
        {
            juce::Graphics g (image);
            // The scale maps each 1x pixel of the strip onto a scale x scale block of the image.
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            plain.paintEntireComponent (g, false);
        }

        // Every screen pixel of a 1x cell of the logo, at this scale.
        enum Tone
        {
            background,
            dim,
            bright
        };
        // Classifies every device pixel of logo cell (u, v), measured from the logo origin (10,
        // 8): above 0.6 brightness is bright, above 0.25 dim.
        const auto tones = [&] (int u, int v)
        {
            std::vector<Tone> result;
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                {
                    const auto c = image.getPixelAt ((10 + u) * scale + dx, (8 + v) * scale + dy);
                    const float l = c.getPerceivedBrightness();
                    result.push_back (l > 0.6f ? bright : l > 0.25f ? dim : background);
                }
            return result;
        };
        const auto all = [&] (int u, int v, Tone tone)
        {
            for (auto t : tones (u, v))
                if (t != tone)
                    return false;
            return true;
        };
        const auto any = [&] (int u, int v, Tone tone)
        {
            for (auto t : tones (u, v))
                if (t == tone)
                    return true;
            return false;
        };

        // Row and column 1 are bright from 5 to 17, while row and column 0 stay background: the
        // frame is one pixel wide with nothing outside it.
        for (int i = 5; i <= 17; ++i)
        {
            EXPECT_TRUE (all (i, 1, bright) && all (1, i, bright)) << scale << "x frame at " << i;
            EXPECT_TRUE (all (i, 0, background) && all (0, i, background)) << scale << "x outside at " << i;
        }
        // Dashes at 3, 4, 6, 7, 15 and 16 with gaps at 5, 8 and 17.
        for (const int u : { 3, 4, 6, 7, 15, 16 })
            EXPECT_TRUE (all (u, 12, dim)) << scale << "x threshold dash at " << u;
        for (const int u : { 5, 8, 17 })
            EXPECT_TRUE (all (u, 12, background)) << scale << "x threshold gap at " << u;
        for (int u = 3; u <= 19; ++u)
        {
            bool curve = false;
            // Row 12 is left out so the threshold row cannot stand in for the curve.
            for (int v = 3; v <= 20; ++v)
                curve = curve || (v != 12 && any (u, v, bright));
            EXPECT_TRUE (curve) << scale << "x curve in column " << u;
        }
    }
}
