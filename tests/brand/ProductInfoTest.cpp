// The product card's content: the manual lookup, the links and the footer, and how
// paths are shown.

#include "brand/InfoPanel.h"
#include "brand/ProductInfo.h"

#include <gtest/gtest.h>

namespace
{
/** A fresh folder that is removed with the test, in the test process's own home (tests/TestHome.h):
    test processes run in parallel, and a shared temporary folder would race for the same name. */
struct ScratchFolder
{
    // A unique name under home, created with the object and removed with everything in it, so each
    // case starts from an empty folder.
    juce::File folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getNonexistentChildFile ("vantory-brand", {}, false);
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    // Creates any parent folders first, so a path such as "zz.pdf/inner.pdf" makes a folder named
    // like a manual.
    juce::File file (const juce::String& path) const
    {
        auto f = folder.getChildFile (path);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("%PDF-1.4");
        return f;
    }
};

// The per-user folder that makeProductInfo looks in for a manual. It is the real one in home,
// which is why the product test clears it before and after.
juce::File userManuals()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory)
        .getChildFile (".config/Brindlecote/KSV Vantory");
}
} // namespace

// Sorting is by full path without regard to case, so "B.pdf" comes after "a.pdf" and is taken,
// while "c.txt" never matches the wildcard.
TEST (ManualLookup, TakesTheFileWhosePathSortsLastIgnoringCase)
{
    struct Case
    {
        std::vector<const char*> files;
        const char* expected; // nullptr: none
    };
    const Case cases[] = {
        { { "a.pdf", "B.pdf", "c.txt" }, "B.pdf" },              // capitals do not sort first
        { { "guide.pdf", "z.PDF" }, "z.PDF" },                   // the wildcard ignores case
        { { "guide.pdf", "._zz.pdf", ".zz.pdf" }, "guide.pdf" }, // "._" and hidden files are skipped
        { { "readme.txt", "zz.pdf/inner.pdf" }, nullptr },       // a folder is no manual, nor what it holds
        { {}, nullptr },
    };
    for (const auto& c : cases)
    {
        ScratchFolder scratch;
        for (auto* name : c.files)
            scratch.file (name);
        // Only files directly in the folder are candidates. A missing folder gives an empty File,
        // as the last check shows.
        const auto found = kq::lastMatchingFile (scratch.folder, "*.pdf");
        EXPECT_EQ (found, c.expected ? scratch.folder.getChildFile (c.expected) : juce::File())
            << (c.expected ? c.expected : "none");
    }
    EXPECT_EQ (kq::lastMatchingFile (juce::File ("/nonexistent/vantory"), "*.pdf"), juce::File());
}

// All three checks fit one rule: the first candidate whose company and product subfolder exists,
// or else the first candidate. The machine-wide folder wins again as soon as it exists, even
// though only the user folder holds a manual.
TEST (ManualLookup, MachineWideFolderComesFirstEvenWithoutAManual)
{
    ScratchFolder common, user;
    const auto commonFolder = common.folder.getChildFile ("Brindlecote/KSV Vantory");
    const auto userFolder = user.folder.getChildFile ("Brindlecote/KSV Vantory");

    // Neither exists: the first candidate.
    EXPECT_EQ (kq::manualFolder ("KSV Vantory", { common.folder, user.folder }), commonFolder);

    user.file ("Brindlecote/KSV Vantory/manual.pdf");
    EXPECT_EQ (kq::manualFolder ("KSV Vantory", { common.folder, user.folder }), userFolder);

    commonFolder.createDirectory();
    EXPECT_EQ (kq::manualFolder ("KSV Vantory", { common.folder, user.folder }), commonFolder);
}

TEST (ProductInfo, LinksTheWebsiteAndTheManualOrWhereToGetIt)
{
    // A machine-wide product folder would be chosen ahead of the user's, so the test cannot
    // control which manual is found.
    if (juce::File ("/opt/Brindlecote/KSV Vantory").exists())
        GTEST_SKIP() << "a manual folder is installed on this machine";
    userManuals().deleteRecursively();

    const auto withoutManual = kq::makeProductInfo ("KSV Vantory", "0.2.0", "See your compression before you commit");
    EXPECT_EQ (withoutManual.name, "KSV Vantory");
    EXPECT_EQ (withoutManual.version, "0.2.0");
    EXPECT_EQ (withoutManual.company, "Brindlecote");
    EXPECT_EQ (withoutManual.tagline, "See your compression before you commit");
    EXPECT_EQ (withoutManual.footer, juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 Brindlecote")));
    ASSERT_EQ (withoutManual.links.size(), 2u);

    const auto& website = withoutManual.links[0];
    EXPECT_EQ (website.label, "Website");
    EXPECT_EQ (website.detail, "brindlecote.example");
    EXPECT_EQ (website.url.toString (true), "https://brindlecote.example");
    EXPECT_EQ (website.file, juce::File());

    // Without a manual, the second link points at the website and carries no file.
    const auto& download = withoutManual.links[1];
    EXPECT_EQ (download.label, "Manual");
    EXPECT_EQ (download.detail, "Download from brindlecote.example");
    EXPECT_EQ (download.url.toString (true), "https://brindlecote.example");
    EXPECT_EQ (download.file, juce::File());

    const auto manual = userManuals().getChildFile ("KSV Vantory Manual.pdf");
    userManuals().createDirectory();
    manual.replaceWithText ("%PDF-1.4");
    // With a PDF in the user folder, the link carries the file and its name as detail, and the URL
    // is left empty.
    const auto withManual = kq::makeProductInfo ("KSV Vantory", "0.2.0", {});
    ASSERT_EQ (withManual.links.size(), 2u);
    EXPECT_EQ (withManual.links[1].label, "Manual");
    EXPECT_EQ (withManual.links[1].detail, "KSV Vantory Manual.pdf");
    EXPECT_EQ (withManual.links[1].file, manual);
    EXPECT_FALSE (withManual.links[1].url.isWellFormed());
    userManuals().deleteRecursively();
}

TEST (ProductInfo, PathsInsideTheHomeFolderStartWithATilde)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    EXPECT_EQ (kq::pathForDisplay (home.getChildFile (".config/Brindlecote/KSV Vantory/Presets")),
               "~/.config/Brindlecote/KSV Vantory/Presets");
    EXPECT_EQ (kq::pathForDisplay (home), "~");
    EXPECT_EQ (kq::pathForDisplay (juce::File ("/srv/presets")), "/srv/presets");

    // A sibling whose name merely starts with the home folder's name is not inside it.
    const auto sibling = juce::File (home.getFullPathName() + "2/presets");
    EXPECT_EQ (kq::pathForDisplay (sibling), sibling.getFullPathName());
}
