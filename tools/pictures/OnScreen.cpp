// The pictures grabbed from the X server's screen, as the user sees them: every step of
// the guided tour, and the header strip with its menus, dialogs and product card. The 2x
// pictures need a screen of 2120 x 1280 or more.

#include "tools/pictures/Pictures.h"

#include "editor/PluginEditor.h"
#include "support/EditorSettings.h"
#include "tests/MessageLoop.h"
#include "tests/ScreenGrab.h"
#include "tests/editor/DrumLoopCapture.h"
#include "tests/editor/TourTestSupport.h"

namespace pictures
{
namespace
{
// Lets the window's lamps and glows finish their fades, then grabs an area of the screen.
bool grabAfterTheFades (const juce::File& file, juce::Rectangle<int> area, int fadeMilliseconds)
{
    vtest::pump (fadeMilliseconds);
    return vtest::grabScreen (file, area) || failed ("cannot grab the screen into " + file.getFullPathName());
}
} // namespace

// tour-1x-step1.png ... tour-2x-step9.png, over a drum loop's picture, as a user who
// captured something first would see them.
bool writeTourSteps (const juce::File& folder)
{
    edtest::DrumLoopCapture capture { 940 };
    bool written = true;
    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
        edtest::forgetTourSeen();
        edtest::EditorWindow w (capture.processor);
        w.show();
        if (! vtest::pumpUntil ([&] { return w.tourRuns(); }, 2000))
        {
            written = failed ("the tour did not start");
            break;
        }
        for (int step = 0; step < 9 && written; ++step)
        {
            w.tour().goToStep (step);
            vtest::pumpUntil ([&] { return ! w.tour().isTimerRunning(); }, 3000);
            const auto file =
                folder.getChildFile ("tour-" + juce::String (scale, 0) + "x-step" + juce::String (step + 1) + ".png");
            const juce::Rectangle<int> window (juce::roundToInt (1060 * scale), juce::roundToInt (640 * scale));
            written = grabAfterTheFades (file, window, 600); // the NEXT lamp's
        }
        if (! written)
            break;
    }
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    return written;
}

// The header strip alone, the preset menu, the transfer menu, the save-as box, the
// failure box and the product card over the window: <name>@1x.png and <name>@2x.png.
bool writeHeaderStrip (const juce::File& folder)
{
    KSVVantoryAudioProcessor processor;
    auto& presets = processor.presetManager;
    const auto set = [&processor] (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    const auto saveUserPreset = [&presets] (const juce::String& name)
    {
        const bool saved = presets.saveUserPreset (name);
        vtest::deliverPendingMessages();
        return saved || failed ("cannot save the preset " + name);
    };
    const auto presetsFolder = presets.getPresetFolder();
    presetsFolder.createDirectory();
    presets.rescanUserPresets();
    vtest::deliverPendingMessages();

    if (! saveUserPreset ("Warm Vocal") || ! saveUserPreset ("Tight Drums"))
        return false;
    presets.loadPreset (2);
    set ("threshold", -30.0f);

    bool written = true;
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
        if (bar == nullptr)
        {
            written = failed ("the window has no header strip");
            break;
        }
        const auto button = [bar] (const char* id) -> juce::Button&
        { return dynamic_cast<juce::Button&> (*bar->findChildWithID (id)); };
        vtest::pumpUntil ([] { return juce::Process::isForegroundProcess(); });
        vtest::pump (300);

        const auto window = juce::Rectangle<int> (0, 0, 1060, 640) * scale;
        const auto shot = [&] (const char* name, juce::Rectangle<int> area)
        {
            const auto file = folder.getChildFile (juce::String (name) + "@" + juce::String (scale) + "x.png");
            written = grabAfterTheFades (file, area, 400) && written;
        };
        const auto closeDialog = []
        {
            if (auto* d = juce::Component::getCurrentlyModalComponent())
                d->exitModalState (0);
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
        closeDialog();

        // The failure box: the presets folder is a plain file.
        written = saveUserPreset ("Warm Vocal") && written;
        presetsFolder.deleteRecursively();
        presetsFolder.replaceWithText ({});
        button ("save").triggerClick();
        shot ("save-failed", window);
        closeDialog();
        presetsFolder.deleteFile();
        presetsFolder.createDirectory();

        button ("settings").triggerClick();
        shot ("info-panel", window);

        presets.loadPreset (2);
        set ("threshold", -30.0f);
        vtest::pump (100);
    }
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    return written;
}
} // namespace pictures
