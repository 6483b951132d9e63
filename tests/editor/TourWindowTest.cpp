// The guided tour in a real window under Xvfb, where showing and keyboard focus matter:
// the start that waits for the window to show, keys and clicks through the window's own
// event routing, the finish that the next window remembers, and pictures of every step.

#include "editor/PluginEditor.h"
#include "tests/editor/DrumLoopCapture.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/TourTestSupport.h"
#include "tests/MessageLoop.h"
#include "tests/ScreenGrab.h"

#include <gtest/gtest.h>

#include <functional>

using edtest::buttonOf;
using edtest::overlayOf;

namespace
{
// The editor in a window of its own at the screen's top left, as a host would show it.
struct EditorWindow
{
    std::unique_ptr<KSVVantoryAudioProcessorEditor> editor;

    explicit EditorWindow (KSVVantoryAudioProcessor& processor)
        : editor (std::make_unique<KSVVantoryAudioProcessorEditor> (processor))
    {
    }

    ~EditorWindow() { editor->removeFromDesktop(); }

    void show()
    {
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        editor->grabKeyboardFocus();
    }

    TourOverlay& tour() { return overlayOf (*editor); }

    bool tourRuns() { return tour().isShowing(); }

    // A key as the window's peer hands it on; whether some component used it.
    bool press (int key, juce::ModifierKeys mods = {})
    {
        return editor->getPeer()->handleKeyPress (juce::KeyPress (key, mods, 0));
    }

    // A click of the left button at a point of the editor, through the window's peer.
    void clickAt (juce::Point<int> at)
    {
        auto* peer = editor->getPeer();
        const auto position = peer->getComponent().getLocalPoint (editor.get(), at).toFloat();
        const auto time = juce::Time::getCurrentTime().toMilliseconds();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                juce::MouseInputSource::defaultPressure, 0.0f, time);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position,
                                juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f,
                                time + 1);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                                juce::MouseInputSource::defaultPressure, 0.0f, time + 2);
        vtest::deliverPendingMessages(); // a button's click arrives as a message
    }

    void click (juce::Button& button) { clickAt (editor->getLocalArea (&button, button.getLocalBounds()).getCentre()); }
};

struct TourWindow : testing::Test
{
    KSVVantoryAudioProcessor processor;

    void SetUp() override { edtest::forgetTourSeen(); }

    // Opens a window and waits for the tour to start by itself.
    std::unique_ptr<EditorWindow> openWithTour()
    {
        auto w = std::make_unique<EditorWindow> (processor);
        w->show();
        EXPECT_TRUE (vtest::pumpUntil ([&] { return w->tourRuns(); }, 2000));
        return w;
    }
};
} // namespace

//==============================================================================
// Not a check: with VANTORY_SCREENSHOTS set to a folder, every step of the tour at 1x and
// 2x, grabbed from the screen there; the 2x pictures need a screen of 2120 x 1280 or more:
//
//   VANTORY_SCREENSHOTS=/tmp/shots xvfb-run -a -s "-screen 0 2400x1400x24" vantory_editor_gui_tests
TEST_F (TourWindow, PicturesOfEveryStep)
{
    const juce::File folder (juce::SystemStats::getEnvironmentVariable ("VANTORY_SCREENSHOTS", {}));
    if (folder == juce::File())
        GTEST_SKIP() << "set VANTORY_SCREENSHOTS to the folder to write into";
    ASSERT_TRUE (folder.createDirectory());

    // Over a drum loop's picture, as a user who captured something first would see it.
    edtest::DrumLoopCapture capture { 940 };
    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Desktop::getInstance().setGlobalScaleFactor (scale);
        edtest::forgetTourSeen();
        auto w = std::make_unique<EditorWindow> (capture.processor);
        w->show();
        ASSERT_TRUE (vtest::pumpUntil ([&] { return w->tourRuns(); }, 2000));
        for (int step = 0; step < 9; ++step)
        {
            w->tour().goToStep (step);
            vtest::pumpUntil ([&] { return ! w->tour().isTimerRunning(); }, 3000);
            vtest::pump (600); // the NEXT lamp's fade
            const auto file =
                folder.getChildFile ("tour-" + juce::String (scale, 0) + "x-step" + juce::String (step + 1) + ".png");
            const juce::Rectangle<int> window (juce::roundToInt (1060 * scale), juce::roundToInt (640 * scale));
            EXPECT_TRUE (vtest::grabScreen (file, window)) << file.getFullPathName();
        }
    }
    juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
}

TEST_F (TourWindow, StartsOnceTheWindowShowsAndGivesUpAfterThirtyOneChecks)
{
    // Neither is on the screen at first; one shows after a second, the other after the
    // last check, 6.2 s after it was opened.
    EditorWindow early (processor), late (processor);
    vtest::pump (1000);
    EXPECT_FALSE (early.tour().isVisible());
    early.show();
    ASSERT_TRUE (vtest::pumpUntil ([&] { return early.tourRuns(); }, 400));
    EXPECT_EQ (early.tour().getCurrentStep(), 0);
    EXPECT_TRUE (early.tour().hasKeyboardFocus (false));

    vtest::pump (5800);
    late.show();
    vtest::pump (600);
    EXPECT_FALSE (late.tour().isVisible());
    EXPECT_FALSE (edtest::tourSeen()); // the next window tries again
}

TEST_F (TourWindow, KeysDriveTheTourAndNeverReachTheEditor)
{
    auto w = openWithTour();
    struct Counter : juce::KeyListener
    {
        int keys = 0;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override { return ++keys, false; }
    } editorKeys;
    w->editor->addKeyListener (&editorKeys);

    using K = juce::KeyPress;
    EXPECT_TRUE (w->press (K::rightKey));
    EXPECT_TRUE (w->press (K::returnKey));
    EXPECT_TRUE (w->press (K::spaceKey));
    EXPECT_TRUE (w->press (K::leftKey));
    EXPECT_EQ (w->tour().getCurrentStep(), 2);

    for (const auto mods :
         { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        for (const int key : { K::rightKey, K::returnKey, K::spaceKey, K::leftKey, K::escapeKey })
            EXPECT_TRUE (w->press (key, mods));
    for (const int key : { (int) 'a', (int) 'z', K::upKey, K::tabKey, K::deleteKey })
        EXPECT_TRUE (w->press (key));
    EXPECT_EQ (w->tour().getCurrentStep(), 2);
    EXPECT_TRUE (w->tour().hasKeyboardFocus (false)); // Tab did not move the focus either

    // After a click on a button the keys still belong to the tour: Return is NEXT, not
    // the button clicked last.
    w->click (buttonOf (w->tour(), "BACK"));
    EXPECT_EQ (w->tour().getCurrentStep(), 1);
    EXPECT_TRUE (w->press (K::returnKey));
    EXPECT_EQ (w->tour().getCurrentStep(), 2);

    EXPECT_TRUE (w->press (K::escapeKey));
    EXPECT_FALSE (w->tour().isVisible());
    EXPECT_EQ (editorKeys.keys, 0);
    w->editor->removeKeyListener (&editorKeys);
}

TEST_F (TourWindow, KeepsTheKeysWhenItsWindowBecomesActiveAfterTheStart)
{
    // As in the standalone program: the editor inside a top-level window, which takes the
    // keyboard focus for itself when it becomes active (here: after the tour has started).
    KSVVantoryAudioProcessorEditor editor (processor);
    juce::DocumentWindow window ("KSV Vantory", juce::Colours::black, 0, true);
    window.setContentNonOwned (&editor, true);
    window.setVisible (true);
    auto& tour = overlayOf (editor);
    ASSERT_TRUE (vtest::pumpUntil ([&] { return tour.isShowing(); }, 2000));

    window.grabKeyboardFocus();
    EXPECT_TRUE (tour.hasKeyboardFocus (false));
    EXPECT_TRUE (window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (tour.isVisible());

    // Once the tour has gone, the window keeps what it takes.
    window.grabKeyboardFocus();
    EXPECT_TRUE (window.hasKeyboardFocus (false));
    window.clearContentComponent();
}

TEST_F (TourWindow, ClicksOnTheDimmedAreaOrInsideTheHighlightDoNothing)
{
    auto w = openWithTour();
    w->press (juce::KeyPress::rightKey); // the highlight around CAPTURE and the status
    const auto threshold = processor.apvts.getRawParameterValue ("threshold")->load();

    w->clickAt ({ 112, 131 }); // CAPTURE, inside the highlight
    w->clickAt ({ 115, 500 }); // the THRESHOLD knob, dimmed
    w->clickAt ({ 870, 82 });  // PEAK, dimmed
    EXPECT_EQ (processor.getCaptureState(), KSVVantoryAudioProcessor::idle);
    EXPECT_EQ (processor.apvts.getRawParameterValue ("threshold")->load(), threshold);
    EXPECT_TRUE (processor.getDetectorAuto());
    EXPECT_EQ (w->tour().getCurrentStep(), 1);

    // The card's own buttons work.
    w->click (buttonOf (w->tour(), "NEXT"));
    EXPECT_EQ (w->tour().getCurrentStep(), 2);
}

TEST_F (TourWindow, EveryEndingIsRememberedByTheNextWindow)
{
    const std::pair<const char*, std::function<void (EditorWindow&)>> endings[] = {
        { "SKIP", [] (EditorWindow& w) { w.click (buttonOf (w.tour(), "SKIP")); } },
        { "Escape", [] (EditorWindow& w) { w.press (juce::KeyPress::escapeKey); } },
        { "DONE",
          [] (EditorWindow& w)
          {
              for (int i = 0; i < 8; ++i)
                  w.click (buttonOf (w.tour(), "NEXT"));
              w.click (buttonOf (w.tour(), "DONE"));
          } },
    };
    for (const auto& [name, end] : endings)
    {
        SCOPED_TRACE (name);
        edtest::forgetTourSeen();
        {
            auto w = openWithTour();
            end (*w);
            EXPECT_FALSE (w->tour().isVisible());
            EXPECT_TRUE (edtest::tourSeen());
        }
        EditorWindow next (processor);
        next.show();
        vtest::pump (700);
        EXPECT_FALSE (next.tour().isVisible());
    }
}

TEST_F (TourWindow, HowToRestartsTheTourWithTheKeyboard)
{
    auto w = openWithTour();
    w->press (juce::KeyPress::escapeKey);
    w->clickAt ({ 686, 82 }); // HOW TO
    ASSERT_TRUE (w->tourRuns());
    EXPECT_EQ (w->tour().getCurrentStep(), 0);
    EXPECT_TRUE (w->tour().hasKeyboardFocus (false));
    EXPECT_TRUE (w->press (juce::KeyPress::rightKey));
    EXPECT_EQ (w->tour().getCurrentStep(), 1);
}

TEST_F (TourWindow, WindowClosedBeforeTheStartIsLeftAlone)
{
    {
        EditorWindow w (processor);
        w.show();
    }
    // The closed window's check was due before the first one of a window opened after it:
    // once that window's tour runs, the closed one has gone without remembering anything.
    auto next = openWithTour();
    ASSERT_TRUE (next->tourRuns());
    EXPECT_EQ (next->tour().getCurrentStep(), 0);
    EXPECT_FALSE (edtest::tourSeen());
}

TEST_F (TourWindow, GlideLeavesNoTrailOnTheScreen)
{
    auto w = openWithTour();
    w->press (juce::KeyPress::rightKey);
    ASSERT_TRUE (vtest::pumpUntil ([&] { return ! w->tour().isTimerRunning(); }, 3000));
    w->press (juce::KeyPress::rightKey); // from CAPTURE to the display: the ring travels
    ASSERT_TRUE (vtest::pumpUntil ([&] { return ! w->tour().isTimerRunning(); }, 3000));
    vtest::pump (300); // the last paint

    // The screen, repainted tick by tick only where the ring and the card changed, shows
    // the bright amber of one whole paint and no more: no piece of the ring's outline is
    // left on the way.
    const juce::TemporaryFile grab (".png");
    ASSERT_TRUE (vtest::grabScreen (grab.getFile(), w->editor->getScreenBounds()));
    const auto screen = juce::ImageFileFormat::loadFrom (grab.getFile());
    const auto whole = w->editor->createComponentSnapshot (w->editor->getLocalBounds(), true, 1.0f);
    ASSERT_EQ (screen.getBounds(), whole.getBounds());
    const auto amber = [] (juce::Colour c) { return c.getRed() - c.getBlue() > 100; };
    int differing = 0;
    for (int y = 0; y < whole.getHeight(); ++y)
        for (int x = 0; x < whole.getWidth(); ++x)
            if (amber (screen.getPixelAt (x, y)) != amber (whole.getPixelAt (x, y)))
                ++differing;
    EXPECT_LT (differing, 10);
}
