/*
 * Tests the preset manager held by the processor. It covers factory presets and user presets on
 * disk, stepping between them, saving, overwriting, deleting, importing, exporting, and bringing
 * back the current preset from saved state, plus where the presets folder lives. PresetFixture
 * empties the presets folder before each test, rescans, and delivers pending change messages
 * before it attaches its counter. messages() then reports only the change broadcasts the test
 * itself set off. Parameter values are read and set in their own units through each parameter's
 * range. Files for import and export are made outside the presets folder, under the home folder.
 */
#include "tests/ProcessorTestSupport.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/stat.h>

namespace
{
// Counts change broadcasts received. The fixture and the restore test read and reset the count.
struct ChangeCounter final : juce::ChangeListener
{
    int count = 0;
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
};

// Factory presets in index order 0 to 5. User presets follow them from index 6.
const char* const factoryNames[] = { "Bus Glue", "Drum Punch", "Vocal Control", "Bass Even", "Peak Catch", "Smash" };

struct PresetFixture : testing::Test
{
    KSVVantoryAudioProcessor p;
    kq::PresetManager& pm = p.presetManager;
    ChangeCounter changes;

    void SetUp() override
    {
        // Tests of one process share a home folder: start each from an empty presets folder.
        folder().deleteRecursively();
        folder().createDirectory();
        pm.rescanUserPresets();
        // Messages left over from construction and the rescan are delivered before the listener is
        // added, so they are not counted.
        pm.dispatchPendingMessages();
        pm.addChangeListener (&changes);
    }
    // Members are destroyed in reverse order, so changes dies before p. The listener must be
    // removed first so the manager is not left holding it.
    void TearDown() override { pm.removeChangeListener (&changes); }

    // Change messages are asynchronous; this delivers what is pending and counts it.
    int messages()
    {
        pm.dispatchPendingMessages();
        // The count is reset as it is read, so each call reports only the messages since the
        // previous call.
        return std::exchange (changes.count, 0);
    }

    float value (const char* id)
    {
        auto* param = p.apvts.getParameter (id);
        // Turns the stored normalised value back into the parameter's own units.
        return param->convertFrom0to1 (param->getValue());
    }
    void set (const char* id, float v)
    {
        auto* param = p.apvts.getParameter (id);
        // Sets the value by its position, as a host or control would, notifying the host.
        param->setValueNotifyingHost (param->convertTo0to1 (v));
    }

    juce::File folder() const { return pm.getPresetFolder(); }
    juce::File outside (const juce::String& name) const
    {
        // In the test's temporary home, which goes with the test process.
        auto dir = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("outside");
        dir.createDirectory();
        return dir.getChildFile (name);
    }
    static juce::File write (const juce::File& f, const juce::String& text)
    {
        f.replaceWithText (text);
        return f;
    }
    static juce::String preset (const juce::String& attributes, const juce::String& params)
    {
        // Minimal preset text: an XML declaration, a KQPRESET root with the given attributes, and
        // the given PARAM elements inside LOADED.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KQPRESET " + attributes + "><LOADED>" + params +
               "</LOADED></KQPRESET>";
    }
};

// Builds count attributes a0="0" to a(count-1)="0", used below to make one element too large to
// accept.
juce::String manyAttributes (int count)
{
    juce::String text;
    for (int i = 0; i < count; ++i)
        text << " a" << i << "=\"0\"";
    return text;
}

// Returns 0 when stat fails, so a missing file reads as inode 0.
ino_t inodeOf (const juce::File& f)
{
    struct stat info
    {
    };
    return stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}
} // namespace

TEST_F (PresetFixture, FreshStateHasNoPresetAndAskingAddsNoRecord)
{
    // The preset record is the KQ_PRESET child of the parameter state.
    const auto record = [&] { return p.apvts.state.getChildWithName ("KQ_PRESET"); };
    EXPECT_FALSE (record().isValid());
    EXPECT_EQ (pm.getCurrentPresetName(), "INIT");
    EXPECT_EQ (pm.getCurrentPresetIndex(), -1);
    EXPECT_FALSE (pm.hasPresetLoaded());
    EXPECT_FALSE (pm.isUserPresetLoaded());
    EXPECT_FALSE (pm.isCurrentUserPresetListed());
    EXPECT_FALSE (pm.isModified());
    // Reverting with nothing loaded changes nothing: no record is added and no message is sent.
    pm.revertToLoaded(); // nothing loaded: nothing to go back to
    EXPECT_FALSE (record().isValid());
    EXPECT_EQ (messages(), 0);

    // The record appears when a preset is recorded.
    pm.loadPreset (1);
    EXPECT_EQ (record().getProperty ("name").toString(), "Drum Punch");
    EXPECT_EQ (messages(), 1);
    EXPECT_TRUE (folder().isDirectory());
    EXPECT_TRUE (folder().getFullPathName().endsWith (".config/Brindlecote/KSV Vantory/Presets"));

    ASSERT_EQ (pm.getNumFactoryPresets(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (pm.getPresetName (i), factoryNames[i]);
    // Names outside 0..5, with no user presets, come back empty rather than failing.
    EXPECT_EQ (pm.getPresetName (6), "");
    EXPECT_EQ (pm.getPresetName (-1), "");
}

TEST_F (PresetFixture, FactoryPresetsSetTheirValuesAndDefaultTheRest)
{
    pm.loadPreset (0); // Bus Glue
    EXPECT_EQ (messages(), 1);
    EXPECT_FLOAT_EQ (value ("knee"), 6.0f);
    EXPECT_FLOAT_EQ (value ("sidechain"), 80.0f);
    EXPECT_EQ (p.getCurrentSettings().detector, 1);

    // Parameters a preset does not list go back to their defaults: knee 0, sidechain 20 and
    // detector 0 (the first choice), even though Bus Glue had just set them.
    pm.loadPreset (5); // Smash does not list knee, sidechain or detector
    EXPECT_FLOAT_EQ (value ("threshold"), -30.0f);
    EXPECT_FLOAT_EQ (value ("ratio"), 10.0f);
    EXPECT_FLOAT_EQ (value ("knee"), 0.0f);
    EXPECT_FLOAT_EQ (value ("sidechain"), 20.0f);
    EXPECT_EQ (p.getCurrentSettings().detector, 0);
    EXPECT_EQ (pm.getCurrentPresetName(), "Smash");
    EXPECT_EQ (pm.getCurrentPresetIndex(), 5);
    EXPECT_FALSE (pm.isUserPresetLoaded());

    pm.loadPreset (4); // Peak Catch
    EXPECT_NEAR (value ("attack"), 0.3f, 1e-5f);
    EXPECT_FLOAT_EQ (value ("lookahead"), 2.0f);
    pm.loadPreset (1); // Drum Punch
    EXPECT_FLOAT_EQ (value ("lookahead"), 0.0f);

    // Loading 6 (no user presets) or -1 changes nothing, so Drum Punch stays current.
    pm.loadPreset (6); // out of range: nothing
    pm.loadPreset (-1);
    EXPECT_EQ (pm.getCurrentPresetName(), "Drum Punch");
}

TEST_F (PresetFixture, ModifiedOnlyByListedParametersAndRevertRestoresAll)
{
    pm.loadPreset (5);   // Smash
    // Only parameters the loaded preset lists count toward isModified. Knee is not in Smash, so
    // changing it leaves the preset unmodified.
    set ("knee", 12.0f); // unlisted: never a modification
    EXPECT_FALSE (pm.isModified());
    set ("threshold", -20.0f);
    EXPECT_TRUE (pm.isModified());
    messages();

    // A revert sends one message, restores the listed threshold and returns unlisted knee to its
    // default.
    pm.revertToLoaded();
    EXPECT_EQ (messages(), 1);
    EXPECT_FALSE (pm.isModified());
    EXPECT_FLOAT_EQ (value ("threshold"), -30.0f);
    EXPECT_FLOAT_EQ (value ("knee"), 0.0f); // back to its default
    EXPECT_EQ (pm.getCurrentPresetName(), "Smash");
}

TEST_F (PresetFixture, StepsWrapAroundFactoryThenUserPresets)
{
    // With nothing loaded, next goes to index 0. From 0, previous wraps to 5, the last preset
    // while there are no user presets.
    pm.loadNextPreset();
    EXPECT_EQ (pm.getCurrentPresetIndex(), 0);
    pm.loadPreviousPreset();
    EXPECT_EQ (pm.getCurrentPresetIndex(), 5);
    pm.loadNextPreset();
    EXPECT_EQ (pm.getCurrentPresetIndex(), 0);

    KSVVantoryAudioProcessor fresh; // no current preset: previous starts from the end
    // A manager with no current preset starts previous from the end of the list.
    fresh.presetManager.loadPreviousPreset();
    EXPECT_EQ (fresh.presetManager.getCurrentPresetIndex(), 5);

    // Saving makes the saved preset current. After b then a, the list is in name order, a at 6 and
    // b at 7, and a is current.
    ASSERT_TRUE (pm.saveUserPreset ("b"));
    ASSERT_TRUE (pm.saveUserPreset ("a"));
    EXPECT_EQ (pm.getNumUserPresets(), 2);
    EXPECT_EQ (pm.getPresetName (6), "a");
    EXPECT_EQ (pm.getCurrentPresetIndex(), 6);
    // Next goes 6 → 7, then wraps from the last user preset to factory 0. Previous from 0 wraps
    // back to 7.
    pm.loadNextPreset();
    EXPECT_EQ (pm.getCurrentPresetIndex(), 7);
    pm.loadNextPreset();
    EXPECT_EQ (pm.getCurrentPresetIndex(), 0);
    pm.loadPreviousPreset();
    EXPECT_EQ (pm.getCurrentPresetIndex(), 7);
}

TEST_F (PresetFixture, SavedFileHasTheWrittenFormat)
{
    set ("threshold", -12.5f);
    // Surrounding spaces are trimmed from both the preset name and its file name. The save sends
    // one message and leaves the preset listed and unmodified.
    ASSERT_TRUE (pm.saveUserPreset ("  Bright Vox  "));
    EXPECT_EQ (messages(), 1);
    const auto file = folder().getChildFile ("Bright Vox.kqpreset");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (pm.getCurrentPresetName(), "Bright Vox");
    EXPECT_TRUE (pm.isCurrentUserPresetListed());
    EXPECT_FALSE (pm.isModified());

    const auto text = file.loadFileAsString();
    // The file starts with the XML declaration, CRLF line ends and a blank line, then the root
    // with format, plugin and company attributes in that order.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<KQPRESET format=\"1\" "
                                  "plugin=\"KSV Vantory\" company=\"Brindlecote\""));
    EXPECT_TRUE (text.endsWith ("</KQPRESET>\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("name"), "Bright Vox");
    auto* loaded = xml->getChildByName ("LOADED");
    ASSERT_NE (loaded, nullptr);
    // LOADED holds one PARAM per parameter, nine in parameter order, from threshold at 0 to
    // detector at 8, each with id and value attributes.
    ASSERT_EQ (loaded->getNumChildElements(), 9);
    EXPECT_EQ (loaded->getChildElement (0)->getStringAttribute ("id"), "threshold");
    EXPECT_DOUBLE_EQ (loaded->getChildElement (0)->getDoubleAttribute ("value"), -12.5);
    EXPECT_EQ (loaded->getChildElement (8)->getStringAttribute ("id"), "detector");

    // A name that is only spaces trims to nothing, so the save is refused and no message is sent.
    EXPECT_FALSE (pm.saveUserPreset ("   "));
    EXPECT_EQ (messages(), 0);
}

TEST_F (PresetFixture, TypedNamesNeverLeaveThePresetsFolder)
{
    // Names with parent steps, separators, a backslash, a leading tilde, 300 characters and
    // non-ASCII text. Each must end up as a file directly in the presets folder.
    const juce::String names[] = { "../../x",
                                   "a/b",
                                   "..",
                                   "con",
                                   juce::String::repeatedString ("n", 300),
                                   juce::CharPointer_UTF8 ("Gr\xc3\xb6\xc3\x9f"
                                                           "e \xe2\x9c\x93 \xe5\xa3\xb0"),
                                   "back\\slash",
                                   "~root" };
    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        ASSERT_TRUE (pm.saveUserPreset (name));
        // The expected file is the typed name made legal by createLegalFileName, with the preset
        // extension, placed straight in the folder.
        const auto legal =
            juce::File (folder().getFullPathName() + "/" + juce::File::createLegalFileName (name) + ".kqpreset");
        ASSERT_TRUE (legal.existsAsFile());
        EXPECT_EQ (legal.getParentDirectory(), folder());
        // The file name may differ from the typed name, but the name attribute and the current
        // name keep it exactly.
        EXPECT_EQ (juce::parseXML (legal)->getStringAttribute ("name"), name); // the typed name round-trips
        EXPECT_EQ (pm.getCurrentPresetName(), name);
    }
    // Walks every file below the folder's grandparent. Each one must sit directly in the presets
    // folder, so no name wrote anywhere else.
    for (const auto& entry : juce::RangedDirectoryIterator (folder().getParentDirectory().getParentDirectory(), true,
                                                            "*", juce::File::findFiles))
        EXPECT_EQ (entry.getFile().getParentDirectory(), folder()) << entry.getFile().getFullPathName();
}

// A name that the file-name rule changed lives in its legal file, which overwriting
// writes again. A file placed by hand under a name the rule would change is found too.
TEST_F (PresetFixture, NameChangedByTheFileRuleIsFoundByItsFile)
{
    // "What?" is changed by the file-name rule, yet the preset is found by its file: it is current
    // at index 6 and listed.
    ASSERT_TRUE (pm.saveUserPreset ("What?"));
    EXPECT_EQ (pm.getCurrentPresetName(), "What?");
    EXPECT_EQ (pm.getCurrentPresetIndex(), 6);
    EXPECT_TRUE (pm.isCurrentUserPresetListed());
    // Overwriting writes the same legal file again, so the user list stays at one entry.
    EXPECT_TRUE (pm.overwriteCurrentPreset());
    EXPECT_EQ (pm.getNumUserPresets(), 1);

    // A hand-written file with no name attribute, whose name the rule would change. It takes its
    // name from the file name and sorts after the saved preset, at index 7.
    write (folder().getChildFile ("Why?.kqpreset"), preset ("format=\"1\"", "<PARAM id=\"ratio\" value=\"3\"/>"));
    pm.rescanUserPresets();
    pm.loadPreset (7);
    EXPECT_EQ (pm.getCurrentPresetName(), "Why?");
    EXPECT_EQ (pm.getCurrentPresetIndex(), 7);
    // Deleting removes that exact file, and the list goes back to one preset.
    ASSERT_TRUE (pm.deleteCurrentPreset());
    EXPECT_FALSE (folder().getChildFile ("Why?.kqpreset").exists());
    EXPECT_EQ (pm.getNumUserPresets(), 1);
}

TEST_F (PresetFixture, OverwriteReplacesTheFileAsAWhole)
{
    ASSERT_TRUE (pm.saveUserPreset ("Keep"));
    const auto file = folder().getChildFile ("Keep.kqpreset");
    // The inode before overwriting shows whether the same file was written into or replaced.
    const auto before = inodeOf (file);
    set ("ratio", 6.0f);
    EXPECT_TRUE (pm.isModified());
    ASSERT_TRUE (pm.overwriteCurrentPreset());
    // A new file took the old one's place: the old one was never written into.
    EXPECT_NE (inodeOf (file), before);
    EXPECT_FALSE (pm.isModified());
    // The new ratio is written in the file as "6.0".
    EXPECT_TRUE (file.loadFileAsString().contains ("value=\"6.0\""));

    pm.loadPreset (0);
    // Overwriting refuses when a factory preset is current.
    EXPECT_FALSE (pm.overwriteCurrentPreset()); // a factory preset is never overwritten
}

TEST_F (PresetFixture, WritesFailCleanlyWhenTheFolderIsGone)
{
    ASSERT_TRUE (pm.saveUserPreset ("First"));
    messages();
    folder().deleteRecursively();
    // A plain file now takes the folder's path, so every write into the folder must fail.
    write (folder(), "not a folder"); // even root cannot write into a plain file

    EXPECT_FALSE (pm.saveUserPreset ("Second"));
    EXPECT_FALSE (pm.overwriteCurrentPreset());
    EXPECT_EQ (messages(), 0);
    // The failed writes send no message and leave "First" current.
    EXPECT_EQ (pm.getCurrentPresetName(), "First");
    EXPECT_FALSE (pm.exportPreset (folder().getChildFile ("x.kqpreset")));

    // An import still applies and becomes current although its copy fails.
    const auto source =
        write (outside ("Loud.kqpreset"), preset ("name=\"Loud\"", "<PARAM id=\"threshold\" value=\"-40\"/>"));
    // The import result converts to true when the preset was applied. Its copied member reports
    // whether a copy reached the folder.
    const auto imported = pm.importPreset (source);
    EXPECT_TRUE (imported);
    EXPECT_FALSE (imported.copied);
    EXPECT_FLOAT_EQ (value ("threshold"), -40.0f);
    EXPECT_EQ (pm.getCurrentPresetName(), "Loud");
    // The copy failed, so no user preset was added even though the import applied and became
    // current.
    EXPECT_EQ (pm.getNumUserPresets(), 0);

    // Removing the plain file lets later tests, which share the home folder, create the presets
    // folder again.
    folder().deleteFile(); // later processors of this process must find the folder creatable
}

TEST_F (PresetFixture, DeletingLoadsTheNeighbour)
{
    for (const auto* name : { "A", "B", "C" })
        ASSERT_TRUE (pm.saveUserPreset (name));
    // Saving A, B and C puts them at 6, 7 and 8. Deleting A, which has a following preset, loads
    // B, the next one.
    pm.loadPreset (6); // A
    ASSERT_TRUE (pm.deleteCurrentPreset());
    EXPECT_EQ (pm.getCurrentPresetName(), "B");
    EXPECT_FALSE (folder().getChildFile ("A.kqpreset").exists());

    pm.loadPreset (7); // C, the last
    // Deleting C, the last, loads B, the one before it.
    ASSERT_TRUE (pm.deleteCurrentPreset());
    EXPECT_EQ (pm.getCurrentPresetName(), "B");

    ASSERT_TRUE (pm.deleteCurrentPreset()); // the only user preset left
    // With no user preset left, the last factory preset (Smash) is loaded.
    EXPECT_EQ (pm.getCurrentPresetName(), "Smash");
    EXPECT_EQ (pm.getNumUserPresets(), 0);
    // Smash is a factory preset now, so there is no user preset to delete.
    EXPECT_FALSE (pm.deleteCurrentPreset());
}

TEST_F (PresetFixture, ImportReadsTolerantlyAndCopiesIntoTheFolder)
{
    // Another product of the same library, capitals in tag and extension, no name attribute.
    const auto foreign = write (outside ("Night Drive.KQPRESET"),
                                "<kqpreset format=\"7\" plugin=\"Other\"><loaded><PARAM id=\"ratio\" value=\"5\"/>"
                                "<NOTE text=\"carried along\"/></loaded></kqpreset>");
    messages();
    ASSERT_TRUE (pm.importPreset (foreign));
    EXPECT_EQ (messages(), 1);
    // With no name attribute, the name comes from the file name without its extension.
    EXPECT_EQ (pm.getCurrentPresetName(), "Night Drive");
    EXPECT_FLOAT_EQ (value ("ratio"), 5.0f);
    EXPECT_FLOAT_EQ (value ("threshold"), 0.0f); // unlisted: default
    const auto copy = folder().getChildFile ("Night Drive.kqpreset");
    ASSERT_TRUE (copy.existsAsFile());
    const auto copied = juce::parseXML (copy);
    // The copy is rewritten with this plugin's attribute and keeps elements it does not use, such
    // as NOTE.
    EXPECT_EQ (copied->getStringAttribute ("plugin"), "KSV Vantory");
    EXPECT_NE (copied->getChildByName ("LOADED")->getChildByName ("NOTE"), nullptr);
    EXPECT_TRUE (pm.isCurrentUserPresetListed());

    // The snapshot of a file spelled in lower case still serves the modified check and revert.
    EXPECT_FALSE (pm.isModified());
    set ("ratio", 9.0f);
    EXPECT_TRUE (pm.isModified());
    pm.revertToLoaded();
    EXPECT_FLOAT_EQ (value ("ratio"), 5.0f);

    // A file already in the folder is loaded, not written again.
    const auto modified = copy.getLastModificationTime();
    juce::Thread::sleep (20);
    set ("ratio", 2.0f);
    ASSERT_TRUE (pm.importPreset (copy));
    // Importing a file already in the folder loads it without writing it again. Its time is
    // unchanged, and ratio returns to the file's 5.
    EXPECT_EQ (copy.getLastModificationTime(), modified);
    EXPECT_FLOAT_EQ (value ("ratio"), 5.0f);

    // A file without the preset extension is refused.
    EXPECT_FALSE (pm.importPreset (write (outside ("x.xml"), preset ("name=\"x\"", ""))));
}

TEST_F (PresetFixture, BadFilesAreRefusedOrAppliedSafely)
{
    // Threshold is set to -6 first, so the check after the refused imports shows none of them
    // applied a value.
    set ("threshold", -6.0f);
    juce::MemoryBlock binary;
    for (int i = 0; i < 4096; ++i)
        binary.append ("\xff\xfe\x00\x80", 4);
    outside ("binary.kqpreset").replaceWithData (binary.getData(), binary.getSize());
    outside ("folder.kqpreset").createDirectory();

    // Files that must be refused: an empty file, binary bytes, truncated XML, invalid UTF-8, a
    // root with no LOADED, the wrong root tag, 400000 child elements, one element with 10000
    // attributes, a directory, and a missing file.
    const juce::File refused[] = {
        write (outside ("empty.kqpreset"), ""),
        outside ("binary.kqpreset"),
        write (outside ("truncated.kqpreset"), "<?xml version=\"1.0\"?><KQPRESET name=\"t\"><LOADED><PARAM id=\"ra"),
        write (outside ("utf8.kqpreset"), juce::String (preset ("name=\"u\"", "")).replace ("u", "\xff\xff")),
        write (outside ("noloaded.kqpreset"), "<KQPRESET name=\"n\"/>"),
        write (outside ("other.kqpreset"), "<PRESET><LOADED/></PRESET>"),
        write (outside ("huge.kqpreset"), preset ("name=\"h\"", juce::String::repeatedString ("<X/>", 400000))),
        write (outside ("attributes.kqpreset"),
               preset ("name=\"a\"", "<PARAM id=\"threshold\" value=\"-40\"" + manyAttributes (10000) + "/>")),
        outside ("folder.kqpreset"),
        outside ("missing.kqpreset"),
    };
    for (const auto& file : refused)
        EXPECT_FALSE (pm.importPreset (file)) << file.getFileName();
    EXPECT_FLOAT_EQ (value ("threshold"), -6.0f);
    // The refused files left nothing in the presets folder, neither copies nor folders.
    EXPECT_EQ (folder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    // Odd values: a parameter named twice takes the last, non-numbers read as 0,
    // out-of-range values are clamped, non-finite ones skipped.
    juce::String many;
    // Knee is listed 1000 times with values i % 24. The last one, 999 % 24 = 15, must win.
    for (int i = 0; i < 1000; ++i)
        many << "<PARAM id=\"knee\" value=\"" << (i % 24) << "\"/>";
    const auto odd =
        write (outside ("odd.kqpreset"), preset ("name=\"odd\"", many + "<PARAM id=\"attack\" value=\"-5\"/>"
                                                                        "<PARAM id=\"ratio\" value=\"abc\"/>"
                                                                        "<PARAM id=\"release\" value=\"1e400\"/>"
                                                                        "<PARAM id=\"threshold\" value=\"nan\"/>"
                                                                        "<PARAM id=\"makeup\" value=\"99\"/>"
                                                                        "<PARAM id=\"nosuch\" value=\"1\"/>"));
    ASSERT_TRUE (pm.importPreset (odd));
    EXPECT_FLOAT_EQ (value ("knee"), 999 % 24);
    // Attack -5 is clamped to its 0.1 lower end. "abc" reads as 0, which ratio clamps up to 1, and
    // makeup 99 clamps down to 24. Release 1e400, threshold nan and the unknown ID are only
    // required to leave every value finite.
    EXPECT_FLOAT_EQ (value ("attack"), 0.1f);
    EXPECT_FLOAT_EQ (value ("ratio"), 1.0f);
    EXPECT_FLOAT_EQ (value ("makeup"), 24.0f);
    for (auto* parameter : p.getParameters())
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
}

// A preset that cannot be read would stop the arrows on it for good: they go on to the
// nearest one in their direction that can be read.
TEST_F (PresetFixture, StepsGoOverPresetsThatCannotBeRead)
{
    ASSERT_TRUE (pm.saveUserPreset ("Real"));
    const auto real = folder().getChildFile ("Real.kqpreset").loadFileAsString();
    // Writes one of three unreadable contents, chosen by kind mod 3: empty, garbage bytes, or the
    // first half of a real preset.
    const auto breakFile = [&] (const juce::File& f, int kind)
    {
        const juce::String contents[] = { "", "\x01\x7f garbage <<", real.substring (0, real.length() / 2) };
        write (f, contents[kind % 3]);
    };

    // Beside the factory presets: garbage, an empty file, a truncated copy of a real
    // preset, and one deleted since the list was read.
    breakFile (folder().getChildFile ("Cut.kqpreset"), 2);
    breakFile (folder().getChildFile ("Empty.kqpreset"), 0);
    breakFile (folder().getChildFile ("Garbage.kqpreset"), 1);
    // "Gone" is saved and then its file is deleted behind the manager's back, so it stays listed
    // but cannot be read.
    ASSERT_TRUE (pm.saveUserPreset ("Gone"));
    folder().getChildFile ("Gone.kqpreset").deleteFile();
    // In name order the user presets are Cut 6, Empty 7, Garbage 8, Gone 9 and Real 10, so Real is
    // the only readable one after the factory presets.
    ASSERT_EQ (pm.getPresetName (10), "Real");

    pm.loadPreset (5);
    messages();
    // From Smash (5), next passes over 6 to 9 to Real (10) and sends one message. Next from 10
    // wraps to Bus Glue. Previous from 0 wraps to Real, and previous from 10 passes back over 9 to
    // 6 to Smash.
    pm.loadNextPreset();
    EXPECT_EQ (pm.getCurrentPresetName(), "Real");
    EXPECT_EQ (messages(), 1);
    pm.loadNextPreset();
    EXPECT_EQ (pm.getCurrentPresetName(), "Bus Glue");
    pm.loadPreviousPreset();
    EXPECT_EQ (pm.getCurrentPresetName(), "Real");
    pm.loadPreviousPreset();
    EXPECT_EQ (pm.getCurrentPresetName(), "Smash");

    // Every kind of order of readable (r) and unreadable (x) files a ... d in a list of
    // their own, from each readable one and from none ('-'): where next and previous go.
    kq::PresetManager own (p.apvts, "Brindlecote", "KSV Vantory");
    struct Row
    {
        const char* files;
        char from, next, previous;
    };
    // Each row gives the file kinds, the start, and where next and previous land. For "rxxr" from
    // a, next skips b and c to d, and previous wraps to d. "xxxx" loads nothing in either
    // direction.
    const Row rows[] = {
        { "xrrr", '-', 'b', 'd' }, { "xrrr", 'b', 'c', 'd' }, { "xrrr", 'd', 'b', 'c' }, { "rxrr", 'a', 'c', 'd' },
        { "rxrr", 'c', 'd', 'a' }, { "rrrx", '-', 'a', 'c' }, { "rrrx", 'a', 'b', 'c' }, { "rrrx", 'c', 'a', 'b' },
        { "rxxr", 'a', 'd', 'd' }, { "rxxr", 'd', 'a', 'a' }, { "xrrx", '-', 'b', 'c' }, { "xrrx", 'b', 'c', 'c' },
        { "xrrx", 'c', 'b', 'b' }, { "xxrx", '-', 'c', 'c' }, { "xxrx", 'c', 'c', 'c' }, { "xxxx", '-', '-', '-' },
    };
    // '-' stands for no preset (index -1), and a to d map to indices 0 to 3.
    const auto position = [] (char letter) { return letter == '-' ? -1 : letter - 'a'; };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.files) + " from " + juce::String::charToString (row.from));
        folder().deleteRecursively();
        folder().createDirectory();
        for (int k = 0; k < 4; ++k)
        {
            const auto file =
                folder().getChildFile (juce::String::charToString ((juce::juce_wchar) ('a' + k)) + ".kqpreset");
            // A readable file is named after its file. An unreadable one uses kind k, so the kind
            // of breakage changes with its place in the list.
            if (row.files[k] == 'r')
                write (file, preset ("name=\"" + file.getFileNameWithoutExtension() + "\"", ""));
            else
                breakFile (file, k);
        }
        own.rescanUserPresets();

        for (const auto& [direction, expected] : { std::pair (1, row.next), std::pair (-1, row.previous) })
        {
            // Removing the preset record before each direction clears any earlier preset. Starting
            // from '-' then means nothing is loaded, since loadPreset(-1) loads nothing.
            p.apvts.state.removeChild (p.apvts.state.getChildWithName ("KQ_PRESET"), nullptr);
            own.loadPreset (position (row.from));
            ASSERT_EQ (own.getCurrentPresetIndex(), position (row.from));
            direction > 0 ? own.loadNextPreset() : own.loadPreviousPreset();
            EXPECT_EQ (own.getCurrentPresetIndex(), position (expected)) << (direction > 0 ? "next" : "previous");
            // A preset is loaded after the step unless no file in the list can be read.
            EXPECT_EQ (own.hasPresetLoaded(), expected != '-');
        }
    }
}

TEST_F (PresetFixture, ExportWritesTheCurrentValuesUnderTheChosenName)
{
    set ("ratio", 3.0f);
    // The chosen .txt extension is replaced with the preset one, and the name comes from the
    // chosen file name, "Chosen".
    const auto target = outside ("Chosen.txt");
    ASSERT_TRUE (pm.exportPreset (target));
    const auto written = outside ("Chosen.kqpreset");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (juce::parseXML (written)->getStringAttribute ("name"), "Chosen");

    pm.loadPreset (5);
    set ("threshold", -44.0f); // modified: exported with the change
    // With no extension given, one is added. A loaded preset keeps its own name, Smash, in the
    // export, and its changed threshold is written. Exporting adds nothing to the user list.
    ASSERT_TRUE (pm.exportPreset (outside ("Mine")));
    const auto xml = juce::parseXML (outside ("Mine.kqpreset"));
    EXPECT_EQ (xml->getStringAttribute ("name"), "Smash");
    EXPECT_DOUBLE_EQ (xml->getChildByName ("LOADED")->getChildElement (0)->getDoubleAttribute ("value"), -44.0);
    EXPECT_EQ (pm.getNumUserPresets(), 0);
}

TEST_F (PresetFixture, RestoredStateBringsTheCurrentPresetBack)
{
    pm.loadPreset (2); // Vocal Control
    set ("makeup", 9.0f);
    juce::MemoryBlock blob;
    // The saved state carries both the current preset and the changed makeup.
    p.getStateInformation (blob);

    KSVVantoryAudioProcessor restored;
    ChangeCounter counter;
    // Messages from construction are delivered before listening, so the count holds only what
    // restoring the state sends.
    restored.presetManager.dispatchPendingMessages();
    restored.presetManager.addChangeListener (&counter);
    restored.setStateInformation (blob.getData(), (int) blob.getSize());
    restored.presetManager.dispatchPendingMessages();
    EXPECT_EQ (counter.count, 1);
    EXPECT_EQ (restored.presetManager.getCurrentPresetName(), "Vocal Control");
    EXPECT_EQ (restored.presetManager.getCurrentPresetIndex(), 2);
    // The restored preset is current and still counts as modified. A revert brings makeup back to
    // Vocal Control's 4.
    EXPECT_TRUE (restored.presetManager.isModified());
    restored.presetManager.revertToLoaded();
    EXPECT_FLOAT_EQ (restored.getCurrentSettings().makeup, 4.0f);
    restored.presetManager.removeChangeListener (&counter);
}

// The presets folder sits in the per-user settings folder, which follows an absolute
// $XDG_CONFIG_HOME; without one it is ~/.config, and when that cannot be made, the
// documents folder.
TEST (PresetFolder, FollowsXdgConfigHomeThenFallsBack)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    // Appends the three-level presets path to a settings base folder.
    const auto presetsIn = [] (const juce::File& base)
    { return base.getChildFile ("Brindlecote/KSV Vantory/Presets"); };
    const auto elsewhere = home.getChildFile ("elsewhere");
    const auto blocked = home.getChildFile ("blocked"); // a plain file: no folder can be made inside it
    ASSERT_TRUE (blocked.replaceWithText ("not a folder"));
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);

    // Rows: an absolute setting is used as the base; unset gives ~/.config; a relative setting is
    // ignored in favour of ~/.config; a plain file as the base falls back to the documents folder.
    const std::pair<std::optional<std::string>, juce::File> rows[] = {
        { elsewhere.getFullPathName().toStdString(), presetsIn (elsewhere) },
        { std::nullopt, presetsIn (home.getChildFile (".config")) },
        { std::string ("relative/config"), presetsIn (home.getChildFile (".config")) },
        { blocked.getFullPathName().toStdString(), presetsIn (documents) },
    };
    for (const auto& [configHome, expected] : rows)
    {
        // Each row builds a new processor with the setting in force and checks its folder, which
        // must also have been created.
        const vtest::ScopedConfigHome config (configHome);
        KSVVantoryAudioProcessor p;
        EXPECT_EQ (p.presetManager.getPresetFolder(), expected) << configHome.value_or ("(unset)");
        EXPECT_TRUE (expected.isDirectory());
    }

    // Removes what the rows made, so later tests in this process find the home as before.
    elsewhere.deleteRecursively();
    blocked.deleteFile();
    documents.getChildFile ("Brindlecote").deleteRecursively();
}
