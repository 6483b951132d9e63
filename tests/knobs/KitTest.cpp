/*
 * Tests how a kit is read and where its bytes come from. Kit::fromLoader asks a loader for a
 * manifest named after the kit, then for each frame's dark and lit image and the two collars. It
 * clamps every manifest value and falls back to defaults when the manifest is unusable.
 * Kit::fromBinaryData does the same through resource keys, with dots and dashes turned into
 * underscores. KitStore reads a folder once into a table keyed the same way, and resources() takes
 * a primary folder beside the program, or the fallback if the primary is missing. Because the
 * store never forgets a path, every folder name here is made unique.
 */
#include "knobs/Kit.h"

#include <gtest/gtest.h>

#include <map>

using ksv::knobs::Kit;
using ksv::knobs::KitStore;

namespace
{
// A loader over an in-memory folder that records every name it is asked for.
struct FakeFolder
{
    // Maps each file name to its content; load serves its Blobs straight from these strings.
    std::map<juce::String, std::string> files;
    // Records every name asked for, in order, including names that are missing.
    juce::StringArray requests;

    Kit load (const juce::String& name)
    {
        return Kit::fromLoader (name,
                                [this] (const juce::String& fileName)
                                {
                                    requests.add (fileName);
                                    const auto found = files.find (fileName);

                                    if (found == files.end())
                                        return Kit::Blob {};

                                    return Kit::Blob { found->second.data(), (juce::uint64) found->second.size() };
                                });
    }
};

// The folder holds only the manifest, so every image request comes back empty.
Kit kitWithManifest (const std::string& manifest)
{
    FakeFolder folder;
    folder.files["k.json"] = manifest;
    return folder.load ("k");
}

juce::String uniqueName (const char* prefix)
{
    // The random 64-bit hex suffix keeps runs and parallel test processes apart.
    return prefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
}

// A folder of its own under the temporary folder, removed again afterwards. Its path
// is never reused: the store remembers every path it has read.
struct TempFolder
{
    juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (uniqueName ("ksv_kit_test_"));

    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& content) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (content);
        return file;
    }
};

juce::String contentOf (const KitStore::NameTable& table, const juce::String& key)
{
    const auto found = table.find (key);
    // Absence is marked by "<absent>", distinct from any written content; content is shown as
    // text.
    return found == table.end() ? juce::String ("<absent>") : found->second.toString();
}

juce::String lookUp (const Kit::ResourceGetter& getter, const char* key)
{
    // Size starts at -1 so the result shows what the getter wrote. A null answer is rendered as,
    // for example, "<null:0>".
    int size = -1;
    const auto* data = getter (key, size);
    return data == nullptr ? juce::String ("<null:" + juce::String (size) + ">") : juce::String::fromUTF8 (data, size);
}
} // namespace

TEST (KitNames, KeyReplacesDotsAndDashesOnly)
{
    // Only '.' and '-' become '_'; case, spaces and '+' are left as they are.
    EXPECT_EQ (ksv::knobs::keyForFileName ("ksv_knob-a.b_dark_000.png"), "ksv_knob_a_b_dark_000_png");
    EXPECT_EQ (ksv::knobs::keyForFileName ("Kit.JSON"), "Kit_JSON");
    EXPECT_EQ (ksv::knobs::keyForFileName ("a b+c"), "a b+c");
}

TEST (KitNames, FrameIndexHasAtLeastThreeDigits)
{
    // Indices are zero-padded to three digits, and wider numbers are printed in full.
    const std::pair<int, const char*> cases[] { { 0, "000" },   { 7, "007" },     { 42, "042" },
                                                { 999, "999" }, { 1000, "1000" }, { 12345, "12345" } };

    for (const auto& [index, text] : cases)
        EXPECT_EQ (ksv::knobs::frameIndexText (index), text) << index;
}

TEST (KitFromLoader, AsksForEveryFileInOrder)
{
    FakeFolder folder;
    folder.files["k.json"] = R"({"frames": 2, "frame_px": 90, "canvas_px": 120, "display_px": 60,
                                 "segments": 21, "start_deg": -140.5, "end_deg": 140.5})";
    folder.files["k_dark_000.png"] = "d0";
    folder.files["k_lit_000.png"] = "l0";
    folder.files["k_collar_on.png"] = "on";

    const auto kit = folder.load ("k");

    // The manifest comes first, then the dark and lit images alternate per frame, then collar off
    // and collar on. Missing files are still requested.
    EXPECT_EQ (folder.requests.joinIntoString (" "),
               "k.json k_dark_000.png k_lit_000.png k_dark_001.png k_lit_001.png k_collar_off.png k_collar_on.png");
    EXPECT_EQ (kit.frames, 2);
    EXPECT_EQ (kit.frame_px, 90);
    EXPECT_EQ (kit.canvas_px, 120);
    EXPECT_EQ (kit.display_px, 60);
    EXPECT_EQ (kit.segments, 21);
    EXPECT_FLOAT_EQ (kit.start_deg, -140.5f);
    EXPECT_FLOAT_EQ (kit.end_deg, 140.5f);

    // The second position's files are missing: its entries are there, but empty.
    ASSERT_EQ (kit.darkFrames.size(), 2u);
    ASSERT_EQ (kit.litFrames.size(), 2u);
    // "d0" and "on" are 2 bytes each.
    EXPECT_EQ (kit.darkFrames[0].size, 2u);
    EXPECT_EQ (kit.darkFrames[1].data, nullptr);
    EXPECT_EQ (kit.litFrames[1].size, 0u);
    EXPECT_EQ (kit.collarOff.data, nullptr);
    EXPECT_EQ (kit.collarOn.size, 2u);
}

TEST (KitFromLoader, FrameThousandHasFourDigits)
{
    FakeFolder folder;
    // 1001 frames gives indices 0 to 1000. The last four requests are dark_1000, lit_1000 and then
    // the two collars.
    folder.files["k.json"] = R"({"frames": 1001})";
    const auto kit = folder.load ("k");

    EXPECT_EQ (kit.darkFrames.size(), 1001u);
    EXPECT_TRUE (folder.requests.contains ("k_dark_999.png"));
    EXPECT_EQ (folder.requests[folder.requests.size() - 4], "k_dark_1000.png");
    EXPECT_EQ (folder.requests[folder.requests.size() - 3], "k_lit_1000.png");
}

TEST (KitFromLoader, UnusableManifestsGiveTheDefaults)
{
    // These cover empty, malformed, truncated and non-object manifests, an empty object, null, and
    // stray leading bytes 0xff 0xfe. Each gives zero counts, no frames, and the -150 / 150 default
    // angles.
    const char* manifests[] { "",   "not json", "{\"frames\": 3",         "[1, 2, 3]", "42", "\"text\"",
                              "{}", "null",     "\xff\xfe{\"frames\": 3}" };

    for (const auto* manifest : manifests)
    {
        const auto kit = kitWithManifest (manifest);
        EXPECT_EQ (kit.frames, 0) << manifest;
        EXPECT_EQ (kit.segments, 0) << manifest;
        EXPECT_EQ (kit.canvas_px, 0) << manifest;
        EXPECT_FLOAT_EQ (kit.start_deg, -150.0f) << manifest;
        EXPECT_FLOAT_EQ (kit.end_deg, 150.0f) << manifest;
        EXPECT_TRUE (kit.darkFrames.empty()) << manifest;
    }

    FakeFolder noManifest;
    EXPECT_EQ (noManifest.load ("k").frames, 0);
}

// A broken manifest must neither exhaust memory nor hand the painter sizes it cannot
// honour: what is read is clamped to sane limits.
TEST (KitFromLoader, AbsurdValuesAreClamped)
{
    struct Case
    {
        std::string manifest;
        int frames, framePx, canvasPx, segments;
        float startDeg, endDeg;
    };

    // "frames" 3 and further members up to count in all.
    const auto withMembers = [] (int count)
    {
        std::string manifest = R"({"frames": 3)";
        for (int i = 1; i < count; ++i)
            manifest += ", \"m" + std::to_string (i) + "\": 0";
        return manifest + "}";
    };

    // The int maximum clamps to maxFrames and negatives clamp to 0. Arrays, objects and
    // non-numeric text give 0, while true gives 1. Numeric text is read, so "12" gives 12 and 3.9
    // truncates to 3. Infinite angles keep the defaults, but "x" as an angle gives 0. Wherever the
    // whole manifest is refused, even "frames": 3 is lost. maxManifestMembers members pass, and
    // one more is refused.
    const Case cases[] {
        { R"({"frames": 2147483647})", Kit::maxFrames, 0, 0, 0, -150.0f, 150.0f },
        { R"({"frames": 99999999999, "segments": 9999999999})", Kit::maxFrames, 0, 0, Kit::maxSegments, -150.0f,
          150.0f },
        { R"({"frames": 1e300, "frame_px": -1e300})", Kit::maxFrames, 0, 0, 0, -150.0f, 150.0f },
        { R"({"frames": -5, "frame_px": -100, "canvas_px": -2147483648})", 0, 0, 0, 0, -150.0f, 150.0f },
        { R"({"frame_px": 2147483647, "canvas_px": 65536})", 0, Kit::maxPixels, Kit::maxPixels, 0, -150.0f, 150.0f },
        { R"({"frames": "abc", "frame_px": [1, 2], "canvas_px": {"a": 1}, "segments": true})", 0, 0, 0, 1, -150.0f,
          150.0f },
        { R"({"frames": "12", "frame_px": 3.9, "canvas_px": "-7"})", 12, 3, 0, 0, -150.0f, 150.0f },
        { R"({"start_deg": 1e999, "end_deg": -1e999})", 0, 0, 0, 0, -150.0f, 150.0f },
        { R"({"start_deg": -100000, "end_deg": 100000})", 0, 0, 0, 0, -Kit::maxDegrees, Kit::maxDegrees },
        { R"({"start_deg": "-90", "end_deg": "x"})", 0, 0, 0, 0, -90.0f, 0.0f },
        // Found by fuzzing: after a minus sign the framework's parser reads a quoted run of digits as a number.
        { R"({"frames": 3, "start_deg": -"00000000000000000000000000000000000008246591317673974898"})", 0, 0, 0, 0,
          -150.0f, 150.0f },
        { R"({"frames": -x})", 0, 0, 0, 0, -150.0f, 150.0f },
        { R"({"frames": 3, "start_deg": -)", 0, 0, 0, 0, -150.0f, 150.0f },
        { R"({"frames": 3, "start_deg": -90, "end_deg": 1e-5})", 3, 0, 0, 0, -90.0f, 0.00001f },
        // Text whose exponent the framework's number reader would overflow on: refused before it reads it.
        { R"({"frames": "1e30047483647", "segments": " 2E+9999999999", "start_deg": "-1e30047483647"})", 0, 0, 0, 0,
          -150.0f, 150.0f },
        // Nesting and digit runs that the framework's parser cannot take safely.
        { "{\"frames\": 3, \"x\": " + std::string (1000, '[') + "}", 0, 0, 0, 0, -150.0f, 150.0f },
        { R"({"frames": 3, "x": 1234567890123456789012345})", 0, 0, 0, 0, -150.0f, 150.0f },
        { "{\"frames\": 3, \"pad\": \"" + std::string (Kit::maxManifestBytes, ' ') + "\"}", 0, 0, 0, 0, -150.0f,
          150.0f },
        // The framework's parser takes quadratic time over the members of one object.
        { withMembers (Kit::maxManifestMembers), 3, 0, 0, 0, -150.0f, 150.0f },
        { withMembers (Kit::maxManifestMembers + 1), 0, 0, 0, 0, -150.0f, 150.0f },
        // Brackets and digits inside strings are text, not structure.
        { R"({"frames": 3, "note": "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[ 12345678901234567890123 \" ["})", 3, 0, 0, 0,
          -150.0f, 150.0f },
    };

    for (const auto& c : cases)
    {
        const auto kit = kitWithManifest (c.manifest);
        const auto shown = c.manifest.substr (0, 80);
        EXPECT_EQ (kit.frames, c.frames) << shown;
        EXPECT_EQ (kit.frame_px, c.framePx) << shown;
        EXPECT_EQ (kit.canvas_px, c.canvasPx) << shown;
        EXPECT_EQ (kit.segments, c.segments) << shown;
        EXPECT_FLOAT_EQ (kit.start_deg, c.startDeg) << shown;
        EXPECT_FLOAT_EQ (kit.end_deg, c.endDeg) << shown;
        // The two frame lists always have exactly frames entries each, whatever the manifest held.
        EXPECT_EQ (kit.darkFrames.size(), (size_t) kit.frames) << shown;
        EXPECT_EQ (kit.litFrames.size(), (size_t) kit.frames) << shown;
    }
}

TEST (KitFromBinaryData, LooksUpKeysAndDropsNonPositiveSizes)
{
    // sizeof − 1 leaves the terminating zero out of the manifest.
    static const char manifest[] = R"({"frames": 2})";
    static const char image[] = "png";
    juce::StringArray asked;

    // The name "my-kit.v2" becomes the key prefix my_kit_v2.
    const auto kit = Kit::fromBinaryData ("my-kit.v2",
                                          [&asked] (const char* key, int& size) -> const char*
                                          {
                                              asked.add (key);
                                              const juce::String name (key);

                                              if (name == "my_kit_v2_json")
                                              {
                                                  size = (int) sizeof (manifest) - 1;
                                                  return manifest;
                                              }

                                              if (name == "my_kit_v2_dark_000_png")
                                              {
                                                  size = 3;
                                                  return image;
                                              }

                                              // The lit image gets size -4 and every other name
                                              // gets 0. Both are non-positive, so the Blob is made
                                              // empty even though the pointer returned is not
                                              // null.
                                              size = name == "my_kit_v2_lit_000_png" ? -4 : 0;
                                              return image;
                                          });

    EXPECT_EQ (asked[0], "my_kit_v2_json");
    EXPECT_EQ (asked[1], "my_kit_v2_dark_000_png");
    EXPECT_EQ (asked[asked.size() - 1], "my_kit_v2_collar_on_png");
    ASSERT_EQ (kit.frames, 2);
    EXPECT_EQ (kit.darkFrames[0].size, 3u);
    EXPECT_EQ (kit.darkFrames[0].data, image);
    EXPECT_EQ (kit.litFrames[0].size, 0u);
}

TEST (KitStoreFolder, KeysAreCaseSensitiveAndMatchEitherSpelling)
{
    TempFolder temp;
    // "kit-dark.000.png" matches the underscore key, but "KIT_lit" keeps its case, so the
    // lowercase key is absent. ".hidden-file" is read too, which makes 4 entries in all.
    temp.write ("kit.json", "manifest");
    temp.write ("kit-dark.000.png", "dashes");
    temp.write ("KIT_lit_000.png", "upper");
    temp.write (".hidden-file", "hidden");

    const auto table = KitStore::loadFolder (temp.folder);
    ASSERT_NE (table, nullptr);

    EXPECT_EQ (contentOf (*table, "kit_json"), "manifest");
    EXPECT_EQ (contentOf (*table, "kit_dark_000_png"), "dashes");
    EXPECT_EQ (contentOf (*table, "kit_lit_000_png"), "<absent>");
    EXPECT_EQ (contentOf (*table, "KIT_lit_000_png"), "upper");
    EXPECT_EQ (contentOf (*table, "_hidden_file"), "hidden");
    EXPECT_EQ (table->size(), 4u);
}

TEST (KitStoreFolder, ReadsAFolderOnce)
{
    TempFolder temp;
    temp.write ("a.png", "first");

    const auto first = KitStore::loadFolder (temp.folder);
    temp.write ("a.png", "changed");
    temp.write ("b.png", "added");
    const auto second = KitStore::loadFolder (temp.folder);

    // The second call returns the same table and ignores the file that was changed and the file
    // that was added.
    EXPECT_EQ (first, second);
    EXPECT_EQ (contentOf (*second, "a_png"), "first");
    EXPECT_EQ (contentOf (*second, "b_png"), "<absent>");

    // A folder that is missing is remembered as empty, even once it appears.
    const auto missing = temp.folder.getChildFile ("later");
    EXPECT_TRUE (KitStore::loadFolder (missing)->empty());
    missing.createDirectory();
    missing.getChildFile ("c.png").replaceWithText ("late");
    EXPECT_TRUE (KitStore::loadFolder (missing)->empty());
}

TEST (KitStoreFolder, ClashingNamesKeepOneWholeFile)
{
    TempFolder temp;
    // Both names map to a_b_png. One file's whole content survives, but which one is not fixed.
    temp.write ("a-b.png", "dash");
    temp.write ("a.b.png", "dot");

    const auto table = KitStore::loadFolder (temp.folder);
    const auto content = contentOf (*table, "a_b_png");
    EXPECT_TRUE (content == "dash" || content == "dot") << content;
}

TEST (KitStoreFolder, LeavesOversizedFilesEmpty)
{
    TempFolder temp;
    temp.write ("small.png", "ok");

    {
        juce::FileOutputStream out (temp.folder.getChildFile ("huge.png"));
        ASSERT_TRUE (out.openedOk());
        // The file is one byte over maxFileBytes. Its key stays in the table, with empty content.
        ASSERT_TRUE (out.writeRepeatedByte (0, (size_t) KitStore::maxFileBytes + 1));
    }

    const auto table = KitStore::loadFolder (temp.folder);
    EXPECT_EQ (contentOf (*table, "small_png"), "ok");
    ASSERT_EQ (table->count ("huge_png"), 1u);
    EXPECT_EQ (table->at ("huge_png").getSize(), 0u);
}

//==============================================================================
// The primary folder sits beside the running program: the test program's folder, up
// one, then Resources/kits. Each test uses a kit name of its own, as the store never
// forgets a folder.
struct KitStoreChoice : public ::testing::Test
{
    // The path runs from the executable's folder, up one level, then into Resources/kits/name.
    static juce::File primaryFor (const juce::String& name)
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
            .getParentDirectory()
            .getParentDirectory()
            .getChildFile ("Resources/kits")
            .getChildFile (name);
    }

    juce::String name = uniqueName ("ksv_test_kit_");
    TempFolder fallback;

    // Only its own kit goes: the test processes run side by side, and one that took away
    // the shared kits folder while another was making its kit there would fail that one.
    ~KitStoreChoice() override { primaryFor (name).deleteRecursively(); }
};

TEST_F (KitStoreChoice, FallbackServesWhenPrimaryIsMissing)
{
    fallback.folder.getChildFile (name).createDirectory();
    fallback.write (name + "/" + name + ".json", "from fallback");

    // With no primary folder, lookups go to fallback/name. An unknown key gives null with size 0.
    const auto getter = KitStore::resources (name, fallback.folder);
    EXPECT_EQ (lookUp (getter, (name + "_json").toRawUTF8()), "from fallback");
    EXPECT_EQ (lookUp (getter, "nothing_png"), "<null:0>");
}

TEST_F (KitStoreChoice, PrimaryWinsEvenWhenEmpty)
{
    fallback.folder.getChildFile (name).createDirectory();
    fallback.write (name + "/" + name + ".json", "from fallback");
    // A primary folder that exists but is empty still shadows the fallback's manifest.
    ASSERT_TRUE (primaryFor (name).createDirectory());

    const auto getter = KitStore::resources (name, fallback.folder);
    EXPECT_EQ (lookUp (getter, (name + "_json").toRawUTF8()), "<null:0>");
}

TEST_F (KitStoreChoice, PrimaryIsReadWhenPresent)
{
    ASSERT_TRUE (primaryFor (name).createDirectory());
    primaryFor (name).getChildFile (name + ".json").replaceWithText ("from primary");

    const auto getter = KitStore::resources (name, fallback.folder);
    EXPECT_EQ (lookUp (getter, (name + "_json").toRawUTF8()), "from primary");
}

TEST_F (KitStoreChoice, NoFallbackLeavesAnEmptyKit)
{
    // An empty File as fallback, with no primary folder, gives a kit with no frames and the
    // default angles.
    const auto kit = Kit::fromBinaryData (name, KitStore::resources (name, juce::File()));
    EXPECT_EQ (kit.frames, 0);
    EXPECT_EQ (kit.collarOff.data, nullptr);
    EXPECT_FLOAT_EQ (kit.start_deg, -150.0f);
}
