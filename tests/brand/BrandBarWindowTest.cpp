// The header strip on screen (under Xvfb): its menus, the name, overwrite, delete and
// message boxes, the framework's own file chooser for import and export, typing into
// the name boxes, the product card, and closing the window while any of them is open.

#include "brand/PresetMenus.h"
#include "editor/PluginEditor.h"
#include "support/EditorSettings.h"
#include "tests/brand/BrandTestSupport.h"
#include "tests/brand/XInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using brandtest::BarHost;
using vtest::pumpUntil;

namespace
{
template <typename T> T* findOnDesktop (const std::function<bool (T&)>& matches = [] (T&) { return true; })
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = dynamic_cast<T*> (desktop.getComponent (i)); c != nullptr && c->isVisible() && matches (*c))
            return c;
    return nullptr;
}

template <typename T> void collect (juce::Component& parent, std::vector<T*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* c = dynamic_cast<T*> (child))
            found.push_back (c);
        collect (*child, found);
    }
}

template <typename T> std::vector<T*> descendants (juce::Component& parent)
{
    std::vector<T*> found;
    collect (parent, found);
    return found;
}

juce::Component* openMenu()
{
    return findOnDesktop<juce::Component> (
        [] (juce::Component& c)
        {
            auto* handler = c.getAccessibilityHandler();
            return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
        });
}

/** The open menu's items by title, as the accessibility layer sees them. */
std::vector<juce::Component*> menuItems()
{
    std::vector<juce::Component*> items;
    if (auto* menu = openMenu())
        for (auto* c : descendants<juce::Component> (*menu))
            if (auto* handler = c->getAccessibilityHandler(); handler != nullptr && handler->getTitle().isNotEmpty())
                items.push_back (c);
    return items;
}

void chooseMenuItem (const juce::String& title)
{
    for (auto* item : menuItems())
        if (item->getAccessibilityHandler()->getTitle() == title)
        {
            ASSERT_TRUE (item->getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press))
                << title;
            // The menu goes once its callback, which acts on the choice, has run.
            ASSERT_TRUE (pumpUntil ([] { return openMenu() == nullptr; })) << title;
            return;
        }
    FAIL() << "no menu item " << title;
}

juce::AlertWindow* openDialog()
{
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

juce::StringArray buttonsOf (juce::Component& window)
{
    juce::StringArray texts;
    for (auto* b : descendants<juce::TextButton> (window))
        texts.add (b->getButtonText());
    return texts;
}

/** Clicks a button of a dialog or a file chooser, which then goes once it has acted. */
void pressButton (juce::Component& window, const juce::String& text)
{
    for (auto* b : descendants<juce::TextButton> (window))
        if (b->getButtonText() == text)
        {
            // A file chooser's button takes a click once the name typed into it is valid.
            ASSERT_TRUE (pumpUntil ([b] { return b->isEnabled(); })) << text;
            const juce::Component::SafePointer<juce::Component> pressed (&window);
            b->triggerClick();
            ASSERT_TRUE (pumpUntil ([&] { return pressed == nullptr; })) << text;
            return;
        }
    FAIL() << "no button " << text;
}

/** The title, the message and the buttons of the open dialog, or empty strings. */
struct Dialog
{
    juce::String title, message;
    juce::StringArray buttons;
};

Dialog currentDialog()
{
    auto* d = openDialog();
    if (d == nullptr)
        return {};
    return { d->getName(), d->getDescription().fromFirstOccurrenceOf (d->getName() + ". ", false, false),
             buttonsOf (*d) };
}

/** Every file of a folder with its bytes. */
std::map<juce::String, std::string> contentsOf (const juce::File& folder)
{
    std::map<juce::String, std::string> contents;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
    {
        juce::MemoryBlock bytes;
        f.loadFileAsData (bytes);
        contents[f.getFileName()] = std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
    }
    return contents;
}

struct OnScreen : brandtest::PresetsTest
{
    std::unique_ptr<BarHost> host;

    void SetUp() override
    {
        PresetsTest::SetUp();
        openWindow();
    }

    // A menu closes itself while the process has no focus, so the window takes it first.
    void openWindow()
    {
        host = std::make_unique<BarHost> (processor);
        host->addToDesktop (0);
        host->setVisible (true);
        // A window manager may map the window after the framework's request to focus it has
        // found it not yet viewable, and then focus nothing: the request is made again, as
        // a user would click the window again.
        auto asked = juce::Time::getMillisecondCounter();
        host->toFront (true);
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                if (juce::Process::isForegroundProcess() && host->getPeer() != nullptr && host->getPeer()->isFocused())
                    return true;
                if (juce::Time::getMillisecondCounter() - asked > 1000)
                {
                    asked = juce::Time::getMillisecondCounter();
                    host->toFront (true);
                }
                return false;
            }));
    }

    void TearDown() override
    {
        while (auto* d = openDialog())
        {
            d->exitModalState (0);
            vtest::deliverPendingMessages();
        }
        juce::PopupMenu::dismissAllActiveMenus();
        host.reset();
        vtest::deliverPendingMessages(); // the callbacks of what closed with the window
    }

    kq::BrandBar& bar() { return host->bar; }

    // A click arrives as a message; what it opens or closes is there once it and the
    // messages it posts have been delivered.
    void click (const char* id)
    {
        host->child<juce::Button> (id).triggerClick();
        ASSERT_TRUE (vtest::deliverPendingMessages()) << id;
    }

    /** Types into the open name box and presses a key. */
    void answerNameBox (const juce::String& name, int keyCode)
    {
        auto* d = openDialog();
        ASSERT_NE (d, nullptr);
        d->getTextEditor ("name")->setText (name);
        const juce::Component::SafePointer<juce::Component> nameBox (d);
        static_cast<juce::Component*> (d)->keyPressed (juce::KeyPress (keyCode));
        ASSERT_TRUE (pumpUntil ([&] { return nameBox == nullptr; })); // gone once it has acted
    }

    juce::StringArray presetFiles() const
    {
        juce::StringArray names;
        for (const auto& f : folder().findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (true);
        return names;
    }

    juce::File outsideFolder() const
    {
        const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                                 .getNonexistentChildFile ("vantory-import", {}, false);
        outside.createDirectory();
        return outside;
    }

    void importThroughTheChooser (const juce::File& file)
    {
        click ("transfer");
        chooseMenuItem ("Import Preset File...");
        answerChooser (file.getFullPathName(), "Open");
    }

    juce::FileChooserDialogBox* chooser()
    {
        juce::FileChooserDialogBox* box = nullptr;
        pumpUntil ([&] { return (box = findOnDesktop<juce::FileChooserDialogBox>()) != nullptr; });
        return box;
    }

    /** Types a name into the open file chooser and confirms it with its action button. */
    void answerChooser (const juce::String& name, const juce::String& action)
    {
        auto* box = chooser();
        ASSERT_NE (box, nullptr);
        auto browsers = descendants<juce::FileBrowserComponent> (*box);
        ASSERT_EQ (browsers.size(), 1u);
        browsers[0]->setFileName (name);
        pressButton (*box, action);
    }
};
} // namespace

// The name boxes take the keyboard when they open, with the proposed name selected:
// what is typed replaces it, and Return confirms. Run once more under a window manager
// (Tests.cmake).
TEST_F (OnScreen, NameBoxesTakeTheTypedNameAndReturn)
{
    xinput::Keyboard keyboard;
    struct Case
    {
        std::function<juce::Component*()> open;
        juce::String typed, savedAs;
    };
    const Case cases[] = {
        { [this]
          {
              click ("save");
              return static_cast<juce::Component*> (openDialog());
          },
          "night drive", "night drive.kqpreset" },
        { [this]
          {
              click ("transfer");
              chooseMenuItem ("Export Current Preset...");
              return static_cast<juce::Component*> (chooser());
          },
          "late mix", "late mix.kqpreset" },
    };
    for (const auto& c : cases)
    {
        auto* box = c.open();
        ASSERT_NE (box, nullptr) << c.savedAs;
        ASSERT_TRUE (pumpUntil ([&] { return keyboard.focusIsOn (*box); })) << c.savedAs;
        keyboard.type (c.typed);
        keyboard.pressReturn();
        ASSERT_TRUE (pumpUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }))
            << c.savedAs;
        EXPECT_TRUE (presetFiles().contains (c.savedAs)) << presetFiles().joinIntoString (", ");
    }
    EXPECT_EQ (presetFiles(), juce::StringArray ({ "late mix.kqpreset", "night drive.kqpreset" }));
}

TEST_F (OnScreen, PresetMenuOpensAtThePillAndLoadsTheChosenPreset)
{
    saveUserPreset ("Warm");
    saveUserPreset ("Alpha");
    presets.loadPreset (0);

    click ("pill");
    auto* menu = openMenu();
    ASSERT_NE (menu, nullptr);
    EXPECT_GE (menu->getWidth(), bar().getPillBounds().getWidth());
    for (auto* item : menuItems())
    {
        if (item->getAccessibilityHandler()->getTitle() == "Smash")
        {
            EXPECT_EQ (item->getHeight(), 19); // half the bar's height
        }
    }

    chooseMenuItem ("Vocal Control");
    EXPECT_EQ (openMenu(), nullptr);
    EXPECT_EQ (presets.getCurrentPresetName(), "Vocal Control");
    EXPECT_EQ (bar().getPillLabel().text, "VOCAL CONTROL");

    // The second user preset is list entry factory count + 1.
    click ("pill");
    chooseMenuItem ("Warm");
    EXPECT_EQ (presets.getCurrentPresetIndex(), presets.getNumFactoryPresets() + 1);

    click ("pill");
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([] { return openMenu() == nullptr; })); // and its callback has run
    EXPECT_EQ (presets.getCurrentPresetName(), "Warm");
}

TEST_F (OnScreen, SaveAsTrimsTheNameAndProposesOne)
{
    click ("save");
    auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "SAVE PRESET");
    EXPECT_EQ (dialog.message, "Name this preset:");
    EXPECT_EQ (dialog.buttons, juce::StringArray ({ "Save", "Cancel" }));
    EXPECT_EQ (openDialog()->getTextEditorContents ("name"), "My Preset");

    answerNameBox ("  Warm / Mix?  ", juce::KeyPress::returnKey);
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (presetFiles(), juce::StringArray ("Warm  Mix.kqpreset"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Warm / Mix?");

    // A factory preset proposes its name with " copy"; blanks and Escape save nothing.
    presets.loadPreset (0);
    click ("save");
    EXPECT_EQ (openDialog()->getTextEditorContents ("name"), "Bus Glue copy");
    answerNameBox ("   ", juce::KeyPress::returnKey);
    EXPECT_EQ (openDialog(), nullptr);
    click ("save");
    answerNameBox ("Other", juce::KeyPress::escapeKey);
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (presetFiles(), juce::StringArray ("Warm  Mix.kqpreset"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Bus Glue");
}

TEST_F (OnScreen, SaveAsOverAnExistingPresetAsksFirst)
{
    saveUserPreset ("Warm");
    const auto file = presets.fileForName ("Warm");
    const auto before = file.loadFileAsString();
    presets.loadPreset (1);

    click ("save");
    answerNameBox ("Warm", juce::KeyPress::returnKey);
    const auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "OVERWRITE PRESET");
    EXPECT_EQ (dialog.message, "A preset named \"Warm\" already exists. Replace it?");
    EXPECT_EQ (dialog.buttons, juce::StringArray ({ "Replace", "Cancel" }));
    pressButton (*openDialog(), "Cancel");
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (presets.getCurrentPresetName(), "Drum Punch");

    click ("save");
    answerNameBox ("Warm", juce::KeyPress::returnKey);
    pressButton (*openDialog(), "Replace");
    EXPECT_NE (file.loadFileAsString(), before);
    EXPECT_EQ (presets.getCurrentPresetName(), "Warm");
    EXPECT_EQ (bar().getPillLabel().text, "WARM");
}

TEST_F (OnScreen, SaveFailureNamesTheFolder)
{
    saveUserPreset ("Warm");
    set ("ratio", 5.0f);
    folder().deleteRecursively();
    folder().replaceWithText ("not a folder");
    const juce::String expected = "Could not write to the preset folder:\n" + folder().getFullPathName();

    // The save button overwrites the loaded user preset.
    click ("save");
    auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "PRESET");
    EXPECT_EQ (dialog.message, expected);
    EXPECT_EQ (dialog.buttons, juce::StringArray ("OK"));
    pressButton (*openDialog(), "OK");
    EXPECT_EQ (openDialog(), nullptr);

    // Save As says the same.
    presets.loadPreset (0);
    click ("save");
    answerNameBox ("Other", juce::KeyPress::returnKey);
    dialog = currentDialog();
    EXPECT_EQ (dialog.title, "PRESET");
    EXPECT_EQ (dialog.message, expected);
    EXPECT_EQ (presets.getCurrentPresetName(), "Bus Glue");
    folder().deleteFile();
}

// Where nothing can be started to open an address or a folder, the click says so, as a
// failed save does, instead of doing nothing.
TEST_F (OnScreen, OpeningThatCannotStartNamesWhatWasToBeOpened)
{
    struct NoXdgOpen
    {
        juce::String saved = juce::SystemStats::getEnvironmentVariable ("PATH", {});
        NoXdgOpen() { setenv ("PATH", "/nonexistent", 1); }
        ~NoXdgOpen() { setenv ("PATH", saved.toRawUTF8(), 1); }
    } noXdgOpen;

    const auto clickCardRow = [this] (const juce::String& label)
    {
        click ("settings");
        ASSERT_NE (host->infoPanel(), nullptr);
        for (auto* row : descendants<kq::InfoPanel::Row> (*host->infoPanel()))
            if (row->getLabel() == label)
            {
                row->triggerClick();
                ASSERT_TRUE (vtest::deliverPendingMessages());
                return;
            }
        FAIL() << "no row " << label;
    };
    const juce::String address ("https://brindlecote.example");
    const struct
    {
        const char* what;
        std::function<void()> open;
        juce::String target;
    } openings[] = {
        { "logo", [this] { click ("logo"); }, address },
        { "card's website row", [&] { clickCardRow ("Website"); }, address },
        { "card's folder row", [&] { clickCardRow ("Preset Folder"); }, folder().getFullPathName() },
        { "transfer menu",
          [this]
          {
              click ("transfer");
              chooseMenuItem ("Show Preset Folder");
          },
          folder().getFullPathName() },
    };
    for (const auto& opening : openings)
    {
        SCOPED_TRACE (opening.what);
        opening.open();
        const auto dialog = currentDialog();
        EXPECT_EQ (dialog.title, "OPEN");
        EXPECT_EQ (dialog.message, "Could not start xdg-open to open:\n" + opening.target);
        EXPECT_EQ (dialog.buttons, juce::StringArray ("OK"));
        if (auto* d = openDialog())
            pressButton (*d, "OK");
        if (auto* panel = host->infoPanel())
            panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        vtest::deliverPendingMessages();
    }
}

TEST_F (OnScreen, DeleteAsksAndLoadsTheNeighbour)
{
    saveUserPreset ("Warm");
    saveUserPreset ("Alpha");

    click ("pill");
    chooseMenuItem ("Delete \"Alpha\"");
    auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "DELETE PRESET");
    EXPECT_EQ (dialog.message, "Permanently delete \"Alpha\"?");
    EXPECT_EQ (dialog.buttons, juce::StringArray ({ "Delete", "Cancel" }));
    pressButton (*openDialog(), "Cancel");
    EXPECT_EQ (presetFiles(), juce::StringArray ({ "Alpha.kqpreset", "Warm.kqpreset" }));

    click ("pill");
    chooseMenuItem ("Delete \"Alpha\"");
    pressButton (*openDialog(), "Delete");
    EXPECT_EQ (presetFiles(), juce::StringArray ("Warm.kqpreset"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Warm");
    EXPECT_EQ (bar().getPillLabel().text, "WARM");
}

TEST_F (OnScreen, ImportOfABrokenFileSaysSoAndChangesNothing)
{
    const auto outside = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                             .getNonexistentChildFile ("vantory-import", {}, false);
    outside.createDirectory();
    const auto broken = outside.getChildFile ("Broken.kqpreset");
    broken.replaceWithText ("<KQPRESET name=\"Broken\"><LOADED><PARAM id=\"threshold\"");
    presets.loadPreset (2);

    click ("transfer");
    chooseMenuItem ("Import Preset File...");
    answerChooser (broken.getFullPathName(), "Open");

    const auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "PRESET");
    EXPECT_EQ (dialog.message,
               "Could not import this file; it holds no preset that can be read:\n" + broken.getFullPathName());
    EXPECT_EQ (presets.getCurrentPresetName(), "Vocal Control");
    EXPECT_FALSE (presets.isModified());
    EXPECT_TRUE (broken.existsAsFile());
    EXPECT_TRUE (presetFiles().isEmpty());
    pressButton (*openDialog(), "OK");

    // A good file is applied and copied in.
    const auto good = outside.getChildFile ("Good.kqpreset");
    presets.exportPreset (good);
    presets.loadPreset (0);
    click ("transfer");
    chooseMenuItem ("Import Preset File...");
    answerChooser (good.getFullPathName(), "Open");
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (presets.getCurrentPresetName(), "Vocal Control");
    EXPECT_EQ (presetFiles(), juce::StringArray ("Vocal Control.kqpreset"));
    outside.deleteRecursively();
}

// A friend's preset of the same name as one of the user's own would wipe it: the bar
// asks as Save As does. Escape leaves the folder and the current preset as they were.
TEST_F (OnScreen, ImportOverAnExistingPresetAsksFirst)
{
    xinput::Keyboard keyboard;
    set ("threshold", -20.0f);
    saveUserPreset ("Vocal");
    const auto outside = outsideFolder();
    const auto friends = outside.getChildFile ("Vocal.kqpreset");
    set ("threshold", -40.0f);
    ASSERT_TRUE (presets.exportPreset (friends));
    presets.loadPreset (0);
    const auto before = contentsOf (folder());

    const auto answerWithKey = [&] (bool replace)
    {
        auto* box = openDialog();
        ASSERT_NE (box, nullptr);
        ASSERT_TRUE (pumpUntil ([&] { return keyboard.focusIsOn (*box); }));
        replace ? keyboard.pressReturn() : keyboard.pressEscape();
        ASSERT_TRUE (pumpUntil ([] { return openDialog() == nullptr; }));
    };

    importThroughTheChooser (friends);
    const auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "OVERWRITE PRESET");
    EXPECT_EQ (dialog.message, "A preset named \"Vocal\" already exists. Replace it?");
    EXPECT_EQ (dialog.buttons, juce::StringArray ({ "Replace", "Cancel" }));
    answerWithKey (false);
    EXPECT_EQ (contentsOf (folder()), before);
    EXPECT_EQ (presets.getCurrentPresetName(), "Bus Glue");
    EXPECT_FALSE (presets.isModified());

    importThroughTheChooser (friends);
    answerWithKey (true);
    EXPECT_EQ (presetFiles(), juce::StringArray ("Vocal.kqpreset"));
    EXPECT_NE (contentsOf (folder()), before);
    EXPECT_EQ (presets.getCurrentPresetName(), "Vocal");
    EXPECT_TRUE (presets.isCurrentUserPresetListed());
    presets.revertToLoaded();
    auto* threshold = processor.apvts.getParameter ("threshold");
    EXPECT_FLOAT_EQ (threshold->convertFrom0to1 (threshold->getValue()), -40.0f);
    EXPECT_FLOAT_EQ ((float) juce::parseXML (presets.fileForName ("Vocal"))
                         ->getChildByName ("LOADED")
                         ->getChildElement (0)
                         ->getDoubleAttribute ("value"),
                     -40.0f);

    // The preset's own file, imported, replaces nothing: no question.
    presets.loadPreset (0);
    importThroughTheChooser (presets.fileForName ("Vocal"));
    EXPECT_EQ (openDialog(), nullptr);
    EXPECT_EQ (presets.getCurrentPresetName(), "Vocal");
    outside.deleteRecursively();
}

// A copy that cannot be written is told as a failed save is; the preset is applied.
TEST_F (OnScreen, ImportIntoAFolderThatCannotBeWrittenSaysSoAndApplies)
{
    const auto outside = outsideFolder();
    const auto loud = outside.getChildFile ("Loud.kqpreset");
    set ("threshold", -40.0f);
    ASSERT_TRUE (presets.exportPreset (loud));
    presets.loadPreset (0);
    folder().deleteRecursively();
    folder().replaceWithText ("not a folder");

    importThroughTheChooser (loud);
    const auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "PRESET");
    EXPECT_EQ (dialog.message, "Could not write to the preset folder:\n" + folder().getFullPathName());
    EXPECT_EQ (dialog.buttons, juce::StringArray ("OK"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Loud");
    auto* threshold = processor.apvts.getParameter ("threshold");
    EXPECT_FLOAT_EQ (threshold->convertFrom0to1 (threshold->getValue()), -40.0f);
    ASSERT_NE (openDialog(), nullptr);
    pressButton (*openDialog(), "OK");
    folder().deleteFile();
    outside.deleteRecursively();
}

TEST_F (OnScreen, ChoosingAPresetThatCannotBeReadSaysSoAndChangesNothing)
{
    saveUserPreset ("Fine");
    const auto broken = folder().getChildFile ("Broken.kqpreset");
    broken.replaceWithText ("<KQPRESET name=\"Broken\"><LOADED><PARAM id=\"thr");
    presets.rescanUserPresets();
    presets.loadPreset (2);
    set ("ratio", 7.0f);

    click ("pill");
    chooseMenuItem ("Broken");
    const auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "PRESET");
    EXPECT_EQ (dialog.message, "Could not read the preset file:\n" + broken.getFullPathName());
    EXPECT_EQ (dialog.buttons, juce::StringArray ("OK"));
    EXPECT_EQ (presets.getCurrentPresetName(), "Vocal Control");
    EXPECT_TRUE (presets.isModified());
    ASSERT_NE (openDialog(), nullptr);
    pressButton (*openDialog(), "OK");
    EXPECT_EQ (presetFiles(), juce::StringArray ({ "Broken.kqpreset", "Fine.kqpreset" }));
}

TEST_F (OnScreen, ExportProposesTheCurrentNameAndAddsTheExtension)
{
    click ("transfer");
    chooseMenuItem ("Export Current Preset...");
    auto* box = chooser();
    ASSERT_NE (box, nullptr);
    auto browsers = descendants<juce::FileBrowserComponent> (*box);
    ASSERT_EQ (browsers.size(), 1u);
    EXPECT_EQ (browsers[0]->getSelectedFile (0), folder().getChildFile ("INIT.kqpreset"));
    answerChooser ("Mine", "Save");
    EXPECT_EQ (presetFiles(), juce::StringArray ("Mine.kqpreset"));

    // The dialog could not warn about the name with its extension: the bar does.
    click ("transfer");
    chooseMenuItem ("Export Current Preset...");
    answerChooser ("Mine", "Save");
    const auto dialog = currentDialog();
    EXPECT_EQ (dialog.title, "EXPORT PRESET");
    EXPECT_EQ (dialog.message, "There is already a file called:\n" +
                                   folder().getChildFile ("Mine.kqpreset").getFullPathName() +
                                   "\n\nDo you want to overwrite it?");
    EXPECT_EQ (dialog.buttons, juce::StringArray ({ "Overwrite", "Cancel" }));
    set ("threshold", -40.0f);
    const auto before = folder().getChildFile ("Mine.kqpreset").loadFileAsString();
    pressButton (*openDialog(), "Overwrite");
    EXPECT_NE (folder().getChildFile ("Mine.kqpreset").loadFileAsString(), before);
}

TEST_F (OnScreen, CardOpensOverTheWindowAndClosesAgain)
{
    click ("settings");
    auto* panel = host->infoPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), host->getLocalBounds());
    EXPECT_EQ (host->getIndexOfChildComponent (panel), host->getNumChildComponents() - 1);
    EXPECT_TRUE (panel->hasKeyboardFocus (true));

    // Escape hides it at once and deletes it later.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel->isVisible());
    vtest::deliverPendingMessages();
    EXPECT_EQ (host->infoPanel(), nullptr);

    // The settings button toggles it.
    click ("settings");
    ASSERT_NE (host->infoPanel(), nullptr);
    click ("settings");
    EXPECT_EQ (host->infoPanel(), nullptr);

    // New content rebuilds an open card at once and opens nothing when it is closed.
    auto info = kq::makeProductInfo ("Other", "1.0", "Tagline");
    info.links.resize (1);
    bar().setProductInfo (info);
    EXPECT_EQ (host->infoPanel(), nullptr);
    click ("settings");
    info.links.clear();
    bar().setProductInfo (info);
    ASSERT_NE (host->infoPanel(), nullptr);
    EXPECT_EQ (descendants<kq::InfoPanel::Row> (*host->infoPanel()).size(), 1u); // the folder row only
}

// A closed card waits for its deferred deletion; that deletion takes it alone, and new
// content rebuilds only a card that is shown.
TEST_F (OnScreen, CardIsLeftAsTheUserLeftItUntilItsDeletionRuns)
{
    auto& settings = host->child<juce::Button> ("settings");
    click ("settings");
    ASSERT_NE (host->infoPanel(), nullptr);

    // Closed and opened again before the closed card's deletion has run.
    settings.triggerClick();
    settings.triggerClick();
    vtest::deliverPendingMessages(); // both clicks, then the closed card's deletion
    auto* panel = host->infoPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());

    // Closed, and new content arrives before the closed card is gone: nothing opens.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    bar().setProductInfo (kq::makeProductInfo ("Other", "1.0", "Tagline"));
    vtest::deliverPendingMessages();
    EXPECT_EQ (host->infoPanel(), nullptr);
}

// The host closes the editor while the card is open and has the keyboard. The card goes
// first: the focus it gives up must land in a window whose parts are all still there.
TEST_F (OnScreen, EditorClosedWithTheCardOpenEndsTheCardFirst)
{
    host.reset();
    getEditorSettings().setValue ("tourSeen", true); // the tour would take the keyboard
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (true);
    ASSERT_TRUE (pumpUntil ([&] { return editor->getPeer() != nullptr && editor->getPeer()->isFocused(); }));

    auto* bar = descendants<kq::BrandBar> (*editor).at (0);
    dynamic_cast<juce::Button&> (*bar->findChildWithID ("settings")).triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return ! descendants<kq::InfoPanel> (*editor).empty(); }));
    auto* panel = descendants<kq::InfoPanel> (*editor).front();
    ASSERT_TRUE (pumpUntil ([&] { return panel->hasKeyboardFocus (true); }));

    // How many of the window's other parts are gone when the card goes.
    struct WhenTheCardGoes final : juce::ComponentListener
    {
        std::vector<juce::Component::SafePointer<juce::Component>> parts;
        int partsGone = -1;
        void componentBeingDeleted (juce::Component&) override
        {
            partsGone = (int) std::count (parts.begin(), parts.end(), nullptr);
        }
    } whenTheCardGoes;
    for (auto* child : editor->getChildren())
        if (child != panel)
            whenTheCardGoes.parts.emplace_back (child);
    panel->addComponentListener (&whenTheCardGoes);

    editor.reset();
    vtest::deliverPendingMessages();
    EXPECT_EQ (whenTheCardGoes.partsGone, 0) << "of " << whenTheCardGoes.parts.size();
}

TEST_F (OnScreen, ClosingTheWindowWithAMenuOrDialogOpenIsSafe)
{
    saveUserPreset ("Warm");
    const std::function<void (OnScreen&)> openers[] = {
        [] (OnScreen& t) { t.click ("pill"); },
        [] (OnScreen& t) { t.click ("transfer"); },
        [] (OnScreen& t)
        {
            t.presets.loadPreset (0);
            t.click ("save");
        },
        [] (OnScreen& t)
        {
            t.presets.loadPreset (t.presets.getNumFactoryPresets());
            t.click ("pill");
            chooseMenuItem ("Delete \"Warm\"");
        },
        [] (OnScreen& t)
        {
            t.click ("transfer");
            chooseMenuItem ("Export Current Preset...");
            t.chooser();
        },
        [] (OnScreen& t) { t.click ("settings"); },
    };
    for (size_t i = 0; i < std::size (openers); ++i)
    {
        openWindow();
        openers[i](*this);
        EXPECT_TRUE (openMenu() != nullptr || openDialog() != nullptr || findOnDesktop<juce::FileChooserDialogBox>() ||
                     host->infoPanel() != nullptr)
            << i;
        host.reset();
        vtest::deliverPendingMessages();
        EXPECT_EQ (openMenu(), nullptr) << i;
        EXPECT_EQ (openDialog(), nullptr) << i;
        EXPECT_EQ (findOnDesktop<juce::FileChooserDialogBox>(), nullptr) << i;
    }
    EXPECT_EQ (presetFiles(), juce::StringArray ("Warm.kqpreset"));
}
