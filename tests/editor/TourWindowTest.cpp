// The guided tour in a real window under Xvfb, where showing and keyboard focus matter:
// the start that waits for the window to show, keys and clicks through the window's own
// event routing, the finish that the next window remembers, and a glide without a trail.

#include "editor/PluginEditor.h"
#include "tests/editor/TourTestSupport.h"
#include "tests/MessageLoop.h"
#include "tests/ScreenGrab.h"

#include <gtest/gtest.h>

#include <functional>

using edtest::buttonOf;
using edtest::EditorWindow;
using edtest::overlayOf;

namespace
{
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
