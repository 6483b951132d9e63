// Files, folders and links open through xdg-open with the target as its one argument:
// no shell reads the name, and nothing is run because it is executable. The opener gets
// none of the host's descriptors, is nobody's child to reap, and one that cannot be
// started is reported as not opened.

#include "brand/DesktopOpener.h"
#include "brand/InfoPanel.h"
#include "tests/brand/BrandTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// An xdg-open of our own first on PATH (tests/brand/FakeOpener.cpp): it writes each
// argument it gets on a line, and its open descriptors. Its folder is in the test
// process's own home (tests/TestHome.h), since test processes run in parallel and would
// otherwise race for one name in the temporary folder.
struct FakeOpener : testing::Test
{
    juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getNonexistentChildFile ("vantory-opener", {}, false);
    juce::File log = root.getChildFile ("opened.txt");
    juce::File descriptorLog = root.getChildFile ("opened.txt.fds");
    juce::File work = root.getChildFile ("work");
    juce::String savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    juce::File savedDirectory = juce::File::getCurrentWorkingDirectory();

    void SetUp() override
    {
        const auto bin = root.getChildFile ("bin");
        bin.createDirectory();
        work.createDirectory();
        ASSERT_TRUE (juce::File (VANTORY_FAKE_OPENER).createSymbolicLink (bin.getChildFile ("xdg-open"), false));
        setenv ("VANTORY_FAKE_OPENER_LOG", log.getFullPathName().toRawUTF8(), 1);
        setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
        work.setAsCurrentWorkingDirectory();
    }

    void TearDown() override
    {
        setenv ("PATH", savedPath.toRawUTF8(), 1);
        unsetenv ("VANTORY_FAKE_OPENER_LOG");
        savedDirectory.setAsCurrentWorkingDirectory();
        root.deleteRecursively();
    }

    /** The arguments the opener got, once it has finished; empty when it never ran. A
        click arrives as a message, so the message loop runs meanwhile unless told not to. */
    juce::StringArray opened (int timeoutMilliseconds = 20000, bool runMessageLoop = true)
    {
        if (runMessageLoop)
            vtest::pumpUntil ([this] { return log.existsAsFile(); }, timeoutMilliseconds);
        for (int waited = 0; ! log.existsAsFile() && waited < timeoutMilliseconds; waited += 10)
            juce::Thread::sleep (10);
        juce::StringArray lines;
        log.readLines (lines);
        lines.removeEmptyStrings();
        log.deleteFile();
        return lines;
    }

    /** The descriptors the last opener had, each as "number target". */
    juce::StringArray openerDescriptors()
    {
        juce::StringArray lines;
        descriptorLog.readLines (lines);
        lines.removeEmptyStrings();
        return lines;
    }
};

/** The states (R, S, Z ...) of this process's children, running or defunct. */
std::string children()
{
    std::string states;
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream statFile (entry.getChildFile ("stat").getFullPathName().toStdString());
        std::string stat;
        std::getline (statFile, stat);
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const auto close = stat.rfind (')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf (stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == (long) getpid())
            states += state;
    }
    return states;
}
} // namespace

TEST_F (FakeOpener, NameThatAShellWouldExpandIsHandedOverAsIt)
{
    const auto manual = work.getChildFile ("x$(touch pwned).pdf");
    manual.replaceWithText ("%PDF-1.4");
    ASSERT_TRUE (kq::openWithDesktop (manual));
    EXPECT_EQ (opened(), juce::StringArray (manual.getFullPathName()));
    EXPECT_FALSE (work.getChildFile ("pwned").exists());
    EXPECT_FALSE (root.getChildFile ("pwned").exists());
}

TEST_F (FakeOpener, ExecutableFileIsOpenedNotRun)
{
    const auto manual = work.getChildFile ("manual.pdf");
    manual.replaceWithText ("#!/bin/sh\ntouch '" + work.getChildFile ("ran").getFullPathName() + "'\n", false, false,
                            "\n");
    manual.setExecutePermission (true);
    ASSERT_TRUE (kq::openWithDesktop (manual));
    EXPECT_EQ (opened(), juce::StringArray (manual.getFullPathName()));
    EXPECT_FALSE (work.getChildFile ("ran").exists());
}

TEST_F (FakeOpener, OnlyExistingFilesAndFoldersAreHandedOver)
{
    EXPECT_FALSE (kq::openWithDesktop (work.getChildFile ("missing.pdf")));
    EXPECT_FALSE (kq::openWithDesktop (juce::File()));
    EXPECT_FALSE (kq::openWithDesktop (juce::URL()));
    EXPECT_FALSE (kq::revealWithDesktop (work.getChildFile ("missing")));
    EXPECT_TRUE (opened (300).isEmpty());

    ASSERT_TRUE (kq::openWithDesktop (work));
    EXPECT_EQ (opened(), juce::StringArray (work.getFullPathName()));

    // Revealing a file shows the folder that holds it.
    const auto file = work.getChildFile ("preset.kqpreset");
    file.replaceWithText ("<KQPRESET/>");
    ASSERT_TRUE (kq::revealWithDesktop (file));
    EXPECT_EQ (opened(), juce::StringArray (work.getFullPathName()));

    ASSERT_TRUE (kq::openWithDesktop (juce::URL ("https://brindlecote.example")));
    EXPECT_EQ (opened(), juce::StringArray ("https://brindlecote.example"));
}

TEST_F (FakeOpener, CardRowsOpenTheManualAndTheFolderThroughIt)
{
    const auto manual = work.getChildFile ("x$(touch pwned).pdf");
    manual.replaceWithText ("%PDF-1.4");
    const auto presets = work.getChildFile ("not yet/Presets");

    kq::ProductInfo info;
    info.links.push_back ({ "Manual", manual.getFileName(), {}, manual });
    kq::InfoPanel panel (info, kq::BrandTheme(), {}, presets, {});
    panel.setSize (1060, 640);

    auto rows = panel.getChildren();
    auto* manualRow = dynamic_cast<kq::InfoPanel::Row*> (rows[0]);
    auto* folderRow = dynamic_cast<kq::InfoPanel::Row*> (rows[1]);
    ASSERT_NE (manualRow, nullptr);
    ASSERT_NE (folderRow, nullptr);

    manualRow->triggerClick();
    EXPECT_EQ (opened(), juce::StringArray (manual.getFullPathName()));
    EXPECT_FALSE (work.getChildFile ("pwned").exists());

    // The folder row makes a missing presets folder first.
    folderRow->triggerClick();
    EXPECT_EQ (opened(), juce::StringArray (presets.getFullPathName()));
    EXPECT_TRUE (presets.isDirectory());
}

TEST_F (FakeOpener, LogoOpensTheMakersAddress)
{
    KSVVantoryAudioProcessor processor;
    brandtest::BarHost host (processor);
    auto& logo = host.child<juce::Button> ("logo");
    EXPECT_EQ (logo.getTooltip(), "brindlecote.example");
    logo.triggerClick();
    EXPECT_EQ (opened(), juce::StringArray ("https://brindlecote.example"));
}

TEST_F (FakeOpener, NothingIsLeftToReapWithoutAMessageLoop)
{
    // As in a host whose run loop has taken over from the framework's, with no window open.
    const auto manual = work.getChildFile ("manual.pdf");
    manual.replaceWithText ("%PDF-1.4");
    const auto openedWithoutMessageLoop = [this] { return opened (20000, false); };
    for (int round = 0; round < 3; ++round)
    {
        ASSERT_TRUE (kq::openWithDesktop (juce::URL ("https://brindlecote.example")));
        EXPECT_FALSE (openedWithoutMessageLoop().isEmpty());
        ASSERT_TRUE (kq::openWithDesktop (manual));
        EXPECT_FALSE (openedWithoutMessageLoop().isEmpty());
        ASSERT_TRUE (kq::revealWithDesktop (work));
        EXPECT_FALSE (openedWithoutMessageLoop().isEmpty());
    }
    EXPECT_EQ (children(), "");
}

TEST_F (FakeOpener, OpenerGetsNothingOfTheHostsButDevNullOnItsStandardThree)
{
    // A descriptor of the host's that is not closed on exec, as a device or a session file.
    const int hostFile = open (work.getFullPathName().toRawUTF8(), O_RDONLY);
    ASSERT_GE (hostFile, 0);
    ASSERT_TRUE (kq::openWithDesktop (juce::URL ("https://brindlecote.example")));
    EXPECT_EQ (opened(), juce::StringArray ("https://brindlecote.example"));
    EXPECT_EQ (openerDescriptors().joinIntoString (", "), "0 /dev/null, 1 /dev/null, 2 /dev/null");
    close (hostFile);
}

TEST_F (FakeOpener, WithoutXdgOpenNothingStartsAndEachCallSaysSo)
{
    const auto manual = work.getChildFile ("manual.pdf");
    manual.replaceWithText ("%PDF-1.4");
    const std::pair<const char*, std::function<bool()>> openings[] = {
        { "address", [] { return kq::openWithDesktop (juce::URL ("https://brindlecote.example")); } },
        { "file", [&] { return kq::openWithDesktop (manual); } },
        { "folder", [&] { return kq::revealWithDesktop (work); } },
    };
    setenv ("PATH", "/nonexistent", 1);
    for (const auto& [what, open] : openings)
        EXPECT_FALSE (open()) << what;
    EXPECT_TRUE (opened (300).isEmpty());
    EXPECT_EQ (children(), "");
}
