// The editor's settings file: where it lives, what survives a round trip, and what a
// broken or unreadable file turns into.

#include "support/EditorSettings.h"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
juce::MemoryBlock bytesOf (const char* text) { return { text, std::strlen (text) }; }

struct EditorSettings : testing::Test
{
    // In the test's temporary home, which goes with the test process.
    const juce::File folder =
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("editor-settings");
    juce::File file;

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        file = folder.getChildFile ("KSV Vantory.settings");
    }

    void TearDown() override
    {
        folder.setReadOnly (false, true);
        folder.deleteRecursively();
    }

    juce::File asideFile() const { return file.getSiblingFile ("KSV Vantory.settings.broken"); }
};
} // namespace

TEST_F (EditorSettings, LivesInTheUsersConfigFolder)
{
    const juce::File config (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {}));
    EXPECT_EQ (editorSettingsFile(), config.getChildFile ("Brindlecote/KSV Vantory.settings"));
    EXPECT_EQ (getEditorSettings().getFile(), editorSettingsFile());
}

TEST_F (EditorSettings, TourSeenSurvivesAReopen)
{
    {
        const auto settings = openEditorSettings (file);
        EXPECT_FALSE (settings->getBoolValue ("tourSeen", false));
        settings->setValue ("tourSeen", true);
        ASSERT_TRUE (settings->saveIfNeeded());
    }
    EXPECT_TRUE (openEditorSettings (file)->getBoolValue ("tourSeen", false));
    EXPECT_FALSE (asideFile().exists());
}

TEST_F (EditorSettings, BrokenFileReadsAsEmptyAndIsKeptAside)
{
    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "truncated", bytesOf ("<PROPERTIES><VALUE name=\"tourSeen\" val=\"1\"") },
        { "another root", bytesOf ("<SETTINGS><VALUE name=\"tourSeen\" val=\"1\"/></SETTINGS>") },
        { "binary", bytesOf ("PROP\xff\xff\xff\x7f") }, // the binary format's magic, a huge count
        { "invalid UTF-8", bytesOf ("<PROPERTIES>\xc3</PROPERTIES>") },
        { "external entity",
          bytesOf ("<!DOCTYPE p [<!ENTITY e SYSTEM \"/etc/passwd\">]><PROPERTIES>&e;</PROPERTIES>") },
    };

    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        asideFile().deleteFile();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto settings = openEditorSettings (file);
        EXPECT_EQ (settings->getAllProperties().size(), 0);
        EXPECT_EQ (settings->getFile(), file);

        // The user's bytes are kept, and the next save writes a good file in their place.
        juce::MemoryBlock kept;
        ASSERT_TRUE (asideFile().loadFileAsData (kept));
        EXPECT_EQ (kept, bytes);
        settings->setValue ("tourSeen", true);
        ASSERT_TRUE (settings->saveIfNeeded());
        EXPECT_TRUE (openEditorSettings (file)->getBoolValue ("tourSeen", false));
    }
}

TEST_F (EditorSettings, FileThatCannotBeReadOrPutAsideReadsAsEmpty)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";

    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES><VALUE name=\"tourSeen\" val=\"1\"/></PROPERTIES>"));
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0), 0);
    EXPECT_FALSE (openEditorSettings (file)->getBoolValue ("tourSeen", false));
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    // A broken file in a folder that cannot change: empty, in memory only, the file untouched.
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES"));
    ASSERT_TRUE (folder.setReadOnly (true));
    const auto settings = openEditorSettings (file);
    EXPECT_EQ (settings->getAllProperties().size(), 0);
    settings->setValue ("tourSeen", true);
    EXPECT_FALSE (settings->saveIfNeeded());
    EXPECT_EQ (file.loadFileAsString(), "<PROPERTIES");
}
