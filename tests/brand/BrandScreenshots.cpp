// Not a check: opens the effect's window under the X server and saves what the screen
// shows, to look at: the header strip, the preset menu, the transfer menu, the save-as
// box, the failure box and the product card, at 1x and 2x.
//
//   VANTORY_BRAND_SHOTS=/tmp/shots xvfb-run -a -s "-screen 0 2400x1600x24" vantory_brand_gui_tests
//       --gtest_also_run_disabled_tests --gtest_filter='*Screenshots*'

#include "editor/PluginEditor.h"
#include "tests/brand/BrandTestSupport.h"
#include "tests/ScreenGrab.h"

#include <gtest/gtest.h>

using vtest::pump;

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
        getEditorSettings().setValue ("tourSeen", true); // the tour would cover the window
        KSVVantoryAudioProcessorEditor editor (processor);
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.toFront (true);
        juce::Component* bar = nullptr;
        for (auto* child : editor.getChildren())
            if (dynamic_cast<kq::BrandBar*> (child) != nullptr)
                bar = child;
        ASSERT_NE (bar, nullptr);
        const auto button = [bar] (const char* id) -> juce::Button&
        { return dynamic_cast<juce::Button&> (*bar->findChildWithID (id)); };
        vtest::pumpUntil ([] { return juce::Process::isForegroundProcess(); });
        pump (300);

        const auto window = juce::Rectangle<int> (0, 0, 1060, 640) * scale;
        const auto shot = [&] (const char* name, juce::Rectangle<int> area)
        {
            pump (400);
            EXPECT_TRUE (
                vtest::grabScreen (shots.getChildFile (juce::String (name) + "@" + juce::String (scale) + "x.png"), area))
                << name;
        };

        shot ("bar", juce::Rectangle<int> (0, 0, 1060, 46) * scale);

        button ("pill").triggerClick();
        shot ("preset-menu", window);
        juce::PopupMenu::dismissAllActiveMenus();

        button ("transfer").triggerClick();
        shot ("transfer-menu", window);
        juce::PopupMenu::dismissAllActiveMenus();

        presets.loadPreset (0);
        button ("save").triggerClick();
        shot ("save-as", window);
        if (auto* d = juce::Component::getCurrentlyModalComponent())
            d->exitModalState (0);

        // The failure box: the presets folder is a plain file.
        saveUserPreset ("Warm Vocal");
        folder().deleteRecursively();
        folder().replaceWithText ({});
        button ("save").triggerClick();
        shot ("save-failed", window);
        if (auto* d = juce::Component::getCurrentlyModalComponent())
            d->exitModalState (0);
        folder().deleteFile();
        folder().createDirectory();

        button ("settings").triggerClick();
        shot ("info-panel", window);

        presets.loadPreset (2);
        set ("threshold", -30.0f);
        pump (100);
    }
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}
