// Not a check: puts the header strip in an editor-sized window under the X server and
// saves what the screen shows, to look at: the bar, the preset menu, the transfer menu,
// the save-as box and the product card, at 1x and 2x.
//
//   VANTORY_BRAND_SHOTS=/tmp/shots xvfb-run -a -s "-screen 0 2400x1600x24" vantory_brand_gui_tests
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "tests/brand/BrandTestSupport.h"

#include <gtest/gtest.h>

using brandtest::BarHost;
using brandtest::pump;

namespace
{
bool grabScreen (const juce::File& file, juce::Rectangle<int> area)
{
    juce::ChildProcess import;
    if (! import.start (juce::StringArray { "import", "-window", "root", "-crop",
                                            juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) +
                                                "+" + juce::String (area.getX()) + "+" + juce::String (area.getY()),
                                            "+repage", file.getFullPathName() }))
        return false;
    return import.waitForProcessToFinish (20000) && import.getExitCode() == 0;
}
} // namespace

struct BrandScreenshots : brandtest::PresetsTest
{
};

TEST_F (BrandScreenshots, DISABLED_WritesThePictures)
{
    const juce::File shots (juce::SystemStats::getEnvironmentVariable ("VANTORY_BRAND_SHOTS", {}));
    if (shots == juce::File())
        GTEST_SKIP() << "set VANTORY_BRAND_SHOTS to the folder to write";
    shots.createDirectory();

    saveUserPreset ("Warm Vocal");
    saveUserPreset ("Tight Drums");
    presets.loadPreset (2);
    set ("threshold", -30.0f);

    for (const int scale : { 1, 2 })
    {
        juce::Desktop::getInstance().setGlobalScaleFactor ((float) scale);
        BarHost host (processor);
        host.setTopLeftPosition (0, 0);
        host.addToDesktop (0);
        host.setVisible (true);
        host.toFront (true);
        brandtest::pumpUntil ([] { return juce::Process::isForegroundProcess(); });
        pump (300);

        const auto window = juce::Rectangle<int> (0, 0, 1060, 640) * scale;
        const auto shot = [&] (const char* name, juce::Rectangle<int> area)
        {
            pump (400);
            EXPECT_TRUE (
                grabScreen (shots.getChildFile (juce::String (name) + "@" + juce::String (scale) + "x.png"), area))
                << name;
        };

        shot ("bar", juce::Rectangle<int> (0, 0, 1060, 46) * scale);

        host.child<juce::Button> ("pill").triggerClick();
        shot ("preset-menu", window);
        juce::PopupMenu::dismissAllActiveMenus();

        host.child<juce::Button> ("transfer").triggerClick();
        shot ("transfer-menu", window);
        juce::PopupMenu::dismissAllActiveMenus();

        presets.loadPreset (0);
        host.child<juce::Button> ("save").triggerClick();
        shot ("save-as", window);
        if (auto* d = juce::Component::getCurrentlyModalComponent())
            d->exitModalState (0);

        // The failure box: the presets folder is a plain file.
        saveUserPreset ("Warm Vocal");
        folder().deleteRecursively();
        folder().replaceWithText ({});
        host.child<juce::Button> ("save").triggerClick();
        shot ("save-failed", window);
        if (auto* d = juce::Component::getCurrentlyModalComponent())
            d->exitModalState (0);
        folder().deleteFile();
        folder().createDirectory();

        host.child<juce::Button> ("settings").triggerClick();
        shot ("info-panel", window);

        presets.loadPreset (2);
        set ("threshold", -30.0f);
        pump (100);
    }
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}
