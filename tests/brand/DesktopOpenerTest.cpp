// Files, folders and links open through xdg-open with the target as its one argument:
// no shell reads the name, and nothing is run because it is executable.

#include "brand/DesktopOpener.h"
#include "brand/InfoPanel.h"
#include "tests/brand/BrandTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
// An xdg-open of our own first on PATH: it writes each argument it gets on a line. Its
// folder is in the test process's own home (tests/TestHome.h), since test processes run
// in parallel and would otherwise race for one name in the temporary folder.
struct FakeOpener : testing::Test
{
    juce::File root = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                          .getNonexistentChildFile ("vantory-opener", {}, false);
    juce::File log = root.getChildFile ("opened.txt");
    juce::File work = root.getChildFile ("work");
    juce::String savedPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
    juce::File savedDirectory = juce::File::getCurrentWorkingDirectory();

    void SetUp() override
    {
        const auto bin = root.getChildFile ("bin");
        bin.createDirectory();
        work.createDirectory();
        const auto script = bin.getChildFile ("xdg-open");
        script.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log.getFullPathName() +
                                    ".part'; done\nmv '" + log.getFullPathName() + ".part' '" + log.getFullPathName() +
                                    "'\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
        work.setAsCurrentWorkingDirectory();
    }

    void TearDown() override
    {
        setenv ("PATH", savedPath.toRawUTF8(), 1);
        savedDirectory.setAsCurrentWorkingDirectory();
        root.deleteRecursively();
    }

    /** The arguments the opener got, once it has finished; empty when it never ran. */
    juce::StringArray opened (int timeoutMilliseconds = 20000)
    {
        vtest::pumpUntil ([this] { return log.existsAsFile(); }, timeoutMilliseconds);
        juce::StringArray lines;
        log.readLines (lines);
        lines.removeEmptyStrings();
        log.deleteFile();
        return lines;
    }
};

/** The states (R, S, Z ...) of this process's xdg-open children, running or defunct. */
std::string openerChildren()
{
    std::string states;
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
    {
        std::ifstream statFile (entry.getChildFile ("stat").getFullPathName().toStdString());
        std::string stat;
        std::getline (statFile, stat);
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const auto open = stat.find ('('), close = stat.rfind (')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf (stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 && parent == (long) getpid() &&
            stat.substr (open + 1, close - open - 1) == "xdg-open")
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

TEST_F (FakeOpener, EveryOpenerIsReapedWhenItEnds)
{
    const auto manual = work.getChildFile ("manual.pdf");
    manual.replaceWithText ("%PDF-1.4");
    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE (kq::openWithDesktop (juce::URL ("https://brindlecote.example")));
        EXPECT_FALSE (opened().isEmpty());
        ASSERT_TRUE (kq::openWithDesktop (manual));
        EXPECT_FALSE (opened().isEmpty());
        ASSERT_TRUE (kq::revealWithDesktop (work));
        EXPECT_FALSE (opened().isEmpty());
    }
    // Not one left behind, running or defunct, without a further opening to prompt it.
    EXPECT_TRUE (vtest::pumpUntil ([] { return openerChildren().empty(); })) << openerChildren();
}
