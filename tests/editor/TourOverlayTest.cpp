// The guided tour over the real editor and processor, without a window: the steps'
// highlights and callouts, the glide, the buttons and keys, the finish and what the
// overlay paints. The overlay's timer is ticked by hand.

#include "editor/PluginEditor.h"
#include "support/EditorSettings.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/TourTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using edtest::buttonOf;
using edtest::settle;

namespace
{
using Rect = juce::Rectangle<float>;

enum class Side
{
    centred,
    below,
    above
};

struct TourTest : testing::Test
{
    KSVVantoryAudioProcessor processor;
    KSVVantoryAudioProcessorEditor editor { processor };
    TourOverlay& tour = edtest::overlayOf (editor);

    void SetUp() override
    {
        editor.setVisible (true); // not on the desktop: the window's own start does not run
        edtest::forgetTourSeen();
        tour.start();
    }

    void goTo (int step)
    {
        tour.goToStep (step);
        settle (tour);
    }

    // Clicks a button as the framework would: only while it shows and is enabled.
    static void click (juce::Button& button)
    {
        ASSERT_TRUE (button.isVisible()) << button.getButtonText();
        ASSERT_TRUE (button.isEnabled()) << button.getButtonText();
        button.onClick();
    }

    // What the overlay draws over a white editor.
    juce::Image render()
    {
        auto image = edtest::filledImage (tour.getWidth(), tour.getHeight(), juce::Colours::white);
        juce::Graphics g (image);
        tour.paintEntireComponent (g, false);
        return image;
    }
};
} // namespace

//==============================================================================
TEST_F (TourTest, EveryStepFramesItsControlsAndKeepsItsCalloutInsideTheWindow)
{
    struct Case
    {
        const char* title;
        Rect highlight; // the controls' area grown by 6 for the ring
        Side side;
    };
    const Case cases[] = {
        { "Welcome to KSV Vantory", {}, Side::centred },
        { "Capture your track", { 46, 107, 575, 48 }, Side::below }, // CAPTURE and the status, grown by 4
        { "Read the picture", { 46, 204, 964, 210 }, Side::below },
        { "Inspect any moment", { 825, 111, 182, 40 }, Side::below },
        { "Get a starting point", { 124, 157, 354, 41 }, Side::below },
        { "Shape it by hand", { 54, 445, 942, 142 }, Side::above }, // all eight knobs
        { "Choose how it listens", { 820, 57, 184, 51 }, Side::below },
        { "Compare and keep", { 40, 1, 980, 47 }, Side::below }, // the header strip, kept inside the window
        { "You're ready", { 640, 61, 92, 43 }, Side::below },    // HOW TO
    };
    const Rect window (0, 0, 1060, 640);

    for (int i = 0; i < 9; ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.title);
        goTo (i);
        ASSERT_EQ (tour.getCurrentStep(), i);
        EXPECT_EQ (tour.getTargetRect(), c.highlight);
        EXPECT_EQ (tour.getShownRect(), c.highlight);
        EXPECT_EQ (tour.getStepCounterText(), "STEP " + juce::String (i + 1) + " OF 9");

        const auto card = tour.getCalloutRect();
        const auto [left, right, tip] = tour.getPointer();
        EXPECT_TRUE (window.reduced (14).contains (card)) << card.toString();
        EXPECT_FLOAT_EQ (card.getWidth(), 340.0f);
        EXPECT_FLOAT_EQ (card.getHeight(), tour.getTextHeight() + 112.0f);

        if (c.side == Side::centred)
        {
            EXPECT_FLOAT_EQ (card.getCentreX(), 530.0f);
            EXPECT_FLOAT_EQ (card.getCentreY(), 320.0f);
            EXPECT_EQ (tip, juce::Point<float>());
            EXPECT_EQ (left, right);
            continue;
        }

        // The pointer sits on the edge facing the highlight, under or over it, and its tip
        // reaches the highlight's glow (7 px around the ring).
        const bool below = c.side == Side::below;
        EXPECT_EQ (card.getY() > c.highlight.getBottom(), below);
        EXPECT_EQ (card.getBottom() < c.highlight.getY(), ! below);
        const float edge = below ? card.getY() : card.getBottom();
        EXPECT_FLOAT_EQ (left.y, right.y);
        EXPECT_FLOAT_EQ (right.x - left.x, 18.0f);
        EXPECT_NEAR (left.y, edge, 1.0f);
        EXPECT_FLOAT_EQ (std::abs (tip.y - edge), 10.0f);
        const float reach = below ? tip.y - c.highlight.getBottom() : c.highlight.getY() - tip.y;
        EXPECT_GT (reach, 0.0f);
        EXPECT_LE (reach, 7.0f);
        EXPECT_GE (tip.x, std::max (c.highlight.getX(), card.getX() + 20.0f));
        EXPECT_LE (tip.x, std::min (c.highlight.getRight(), card.getRight() - 20.0f));
        EXPECT_TRUE (window.contains (tip));
    }
}

TEST_F (TourTest, FirstStepShowsTheCardAloneWithBackDisabled)
{
    EXPECT_TRUE (tour.isVisible());
    EXPECT_EQ (tour.getBounds(), editor.getLocalBounds());
    EXPECT_EQ (tour.getStepCounterText(), "STEP 1 OF 9");
    EXPECT_TRUE (tour.getShownRect().isEmpty());
    EXPECT_FALSE (buttonOf (tour, "BACK").isEnabled());
    EXPECT_TRUE (buttonOf (tour, "SKIP").isVisible());
    EXPECT_TRUE (buttonOf (tour, "NEXT").getToggleState()); // its lamp is lit

    // Left on the first step stays there.
    EXPECT_TRUE (tour.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (tour.getCurrentStep(), 0);

    // The button row: SKIP at the left, NEXT at the right, BACK 6 px left of NEXT; 12 px
    // above the card's bottom.
    const auto card = tour.getCalloutRect().toNearestInt();
    const auto next = buttonOf (tour, "NEXT").getBounds();
    EXPECT_EQ (buttonOf (tour, "SKIP").getBounds(), juce::Rectangle<int> (card.getX() + 18, next.getY(), 52, 30));
    EXPECT_EQ (next, juce::Rectangle<int> (card.getRight() - 18 - 92, card.getBottom() - 42, 92, 30));
    EXPECT_EQ (buttonOf (tour, "BACK").getBounds(), next.withX (next.getX() - 66).withWidth (60));
}

TEST_F (TourTest, HighlightAppearsAtOnceThenGlidesToTheNextControl)
{
    click (buttonOf (tour, "NEXT"));
    EXPECT_EQ (tour.getCurrentStep(), 1);
    EXPECT_EQ (tour.getShownRect(), tour.getTargetRect()); // no glide from nothing
    EXPECT_TRUE (buttonOf (tour, "BACK").isEnabled());
    settle (tour);

    const auto from = tour.getShownRect();
    click (buttonOf (tour, "NEXT"));
    const auto to = tour.getTargetRect();
    ASSERT_NE (from, to);
    EXPECT_EQ (tour.getShownRect(), from);
    EXPECT_EQ (tour.getCalloutAlpha(), 0.0f);

    // Each edge covers 22 % of what is left at every tick and snaps on within 0.3 px; the
    // card fades in by 0.04 a tick while the highlight travels, by 0.16 once it is there.
    const auto edges = [] (Rect r) { return std::array<float, 4> { r.getX(), r.getY(), r.getRight(), r.getBottom() }; };
    int ticks = 0;
    while (tour.isTimerRunning() && ticks < 200)
    {
        const auto before = edges (tour.getShownRect());
        const float alphaBefore = tour.getCalloutAlpha();
        tour.timerCallback();
        ++ticks;
        const auto after = edges (tour.getShownRect());
        bool travelling = false;
        for (size_t e = 0; e < 4; ++e)
        {
            const float target = edges (to)[e], left = target - before[e];
            if (std::abs (left) > 0.3f)
            {
                travelling = true;
                EXPECT_NEAR (after[e], before[e] + 0.22f * left, 1e-3f) << "edge " << e << " tick " << ticks;
            }
            else
            {
                EXPECT_EQ (after[e], target) << "edge " << e << " tick " << ticks;
            }
        }
        if (alphaBefore < 1.0f)
        {
            EXPECT_NEAR (tour.getCalloutAlpha(), std::min (1.0f, alphaBefore + (travelling ? 0.04f : 0.16f)), 1e-5f);
        }
    }
    EXPECT_EQ (tour.getShownRect(), to);
    EXPECT_EQ (tour.getCalloutAlpha(), 1.0f);
    EXPECT_GT (ticks, 20); // it did glide
    for (const char* text : { "NEXT", "BACK", "SKIP" })
        EXPECT_EQ (buttonOf (tour, text).getAlpha(), 1.0f) << text;

    // A step back glides too, and the buttons start again from invisible.
    click (buttonOf (tour, "BACK"));
    EXPECT_EQ (tour.getCurrentStep(), 1);
    EXPECT_EQ (tour.getShownRect(), to);
    EXPECT_EQ (buttonOf (tour, "NEXT").getAlpha(), 0.0f);
}

TEST_F (TourTest, LastStepReadsDoneWithoutSkip)
{
    goTo (7);
    EXPECT_TRUE (buttonOf (tour, "SKIP").isVisible());
    click (buttonOf (tour, "NEXT"));
    EXPECT_EQ (tour.getStepCounterText(), "STEP 9 OF 9");
    EXPECT_FALSE (buttonOf (tour, "SKIP").isVisible());
    EXPECT_TRUE (buttonOf (tour, "BACK").isEnabled());
    EXPECT_TRUE (buttonOf (tour, "DONE").getToggleState());

    click (buttonOf (tour, "BACK"));
    EXPECT_TRUE (buttonOf (tour, "SKIP").isVisible());
    EXPECT_EQ (buttonOf (tour, "NEXT").getButtonText(), "NEXT");
}

TEST_F (TourTest, EveryWayOfEndingHidesTheTourAndRemembersIt)
{
    using K = juce::KeyPress;
    const auto key = [] (int code) { return [code] (TourTest& t) { EXPECT_TRUE (t.tour.keyPressed (K (code))); }; };
    const auto button = [] (const char* text) { return [text] (TourTest& t) { click (buttonOf (t.tour, text)); }; };
    struct Ending
    {
        const char* name;
        int step;
        std::function<void (TourTest&)> end;
    };
    const Ending endings[] = {
        { "SKIP", 3, button ("SKIP") },
        { "Escape", 3, key (K::escapeKey) },
        { "DONE", 8, button ("DONE") },
        { "Right on the last step", 8, key (K::rightKey) },
        { "Return on the last step", 8, key (K::returnKey) },
        { "Space on the last step", 8, key (K::spaceKey) },
    };
    for (const auto& ending : endings)
    {
        SCOPED_TRACE (ending.name);
        edtest::forgetTourSeen();
        tour.start();
        goTo (ending.step);
        ending.end (*this);
        EXPECT_FALSE (tour.isVisible());
        EXPECT_FALSE (tour.isTimerRunning());
        EXPECT_TRUE (edtest::tourSeen());
        // On disk too, for the next process.
        EXPECT_TRUE (openEditorSettings (editorSettingsFile())->getBoolValue ("tourSeen", false));
    }
}

TEST_F (TourTest, KeysStepThroughAndEveryOtherKeyIsSwallowed)
{
    using K = juce::KeyPress;
    const auto press = [this] (int key, juce::ModifierKeys mods = {})
    { EXPECT_TRUE (tour.keyPressed (K (key, mods, 0))) << K (key, mods, 0).getTextDescription(); };

    press (K::rightKey);
    press (K::returnKey);
    press (K::spaceKey);
    EXPECT_EQ (tour.getCurrentStep(), 3);
    press (K::leftKey);
    EXPECT_EQ (tour.getCurrentStep(), 2);

    // With Shift, Ctrl or Alt held the five keys do nothing; so does every other key.
    for (const auto mods :
         { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier })
        for (const int key : { K::rightKey, K::returnKey, K::spaceKey, K::leftKey, K::escapeKey })
            press (key, mods);
    for (const int key : { (int) 'a', K::upKey, K::downKey, K::tabKey, K::backspaceKey, K::F1Key })
        press (key);
    EXPECT_EQ (tour.getCurrentStep(), 2);
    EXPECT_TRUE (tour.isVisible());
    EXPECT_FALSE (edtest::tourSeen());
}

TEST_F (TourTest, HowToRestartsTheTourAtStepOne)
{
    goTo (4);
    tour.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_FALSE (tour.isVisible());

    auto* howTo = dynamic_cast<juce::Button*> (editor.getComponentAt (686, 82));
    ASSERT_NE (howTo, nullptr);
    ASSERT_EQ (howTo->getButtonText(), "HOW TO");
    click (*howTo);
    EXPECT_TRUE (tour.isVisible());
    EXPECT_EQ (tour.getCurrentStep(), 0);
    EXPECT_TRUE (tour.getShownRect().isEmpty());
    EXPECT_EQ (tour.getCalloutAlpha(), 0.0f);
    EXPECT_FALSE (howTo->getToggleState());

    // Starting while the tour runs also goes back to step 1.
    goTo (5);
    tour.start();
    EXPECT_EQ (tour.getCurrentStep(), 0);
}

TEST_F (TourTest, ClicksAnywhereOnTheOverlayAreTakenByIt)
{
    goTo (1); // the highlight around CAPTURE and the status
    for (const auto at : { juce::Point<int> (112, 131), juce::Point<int> (300, 131), juce::Point<int> (500, 300),
                           juce::Point<int> (115, 500), juce::Point<int> (1050, 630) })
        EXPECT_EQ (editor.getComponentAt (at), &tour) << at.toString();
}

TEST_F (TourTest, ResizeReaimsTheHighlightAtOnce)
{
    goTo (1);
    tour.goToStep (2);
    tour.timerCallback();
    ASSERT_NE (tour.getShownRect(), tour.getTargetRect());

    // The target is asked afresh: the display moved, and the highlight follows at once.
    juce::Component* display = nullptr;
    for (auto* child : editor.getChildren())
        if (dynamic_cast<CaptureDisplay*> (child) != nullptr)
            display = child;
    ASSERT_NE (display, nullptr);
    display->setBounds (display->getBounds().translated (0, 20));
    tour.setSize (1060, 660);
    const Rect moved (46, 224, 964, 210);
    EXPECT_EQ (tour.getTargetRect(), moved);
    EXPECT_EQ (tour.getShownRect(), moved);
    EXPECT_TRUE (Rect (14, 14, 1032, 632).contains (tour.getCalloutRect()));
}

TEST_F (TourTest, CompareStepFramesTheHeaderStripItself)
{
    juce::Component* strip = nullptr;
    for (auto* child : editor.getChildren())
        if (dynamic_cast<kq::BrandBar*> (child) != nullptr)
            strip = child;
    ASSERT_NE (strip, nullptr);

    goTo (7);
    EXPECT_EQ (tour.getTargetRect(), Rect (40, 1, 980, 47));
    strip->setBounds (strip->getBounds().translated (0, 100));
    tour.resized();
    EXPECT_EQ (tour.getTargetRect(), Rect (40, 98, 980, 50));
}

TEST_F (TourTest, DimsAroundAHoleAndDrawsTheCardAsOneOutlinedPiece)
{
    const auto dimmed = edtest::over (juce::Colours::white, juce::Colours::black.withAlpha (0.68f));

    // Step 1: everything dimmed, the card in the middle once it has faded in.
    settle (tour);
    auto image = render();
    EXPECT_TRUE (edtest::near (edtest::pixel (image, 20, 20), dimmed));
    EXPECT_TRUE (edtest::near (edtest::pixel (image, 530, 600), dimmed));
    const auto card = tour.getCalloutRect().toNearestInt();
    EXPECT_LT (edtest::pixel (image, card.getX() + 10, card.getCentreY()).getBrightness(), 0.2f); // its dark face

    // Step 2: a clear hole around CAPTURE and the status, ringed in amber.
    goTo (1);
    image = render();
    const auto hole = tour.getShownRect().toNearestInt();
    EXPECT_TRUE (edtest::near (edtest::pixel (image, hole.getCentreX(), hole.getCentreY()), juce::Colours::white));
    EXPECT_TRUE (edtest::near (edtest::pixel (image, hole.getX() + 8, hole.getY() + 3), juce::Colours::white));
    const auto ring = edtest::pixel (image, hole.getX(), hole.getCentreY());
    EXPECT_GT (ring.getRed(), ring.getBlue() + 60) << ring.toDisplayString (true);
    EXPECT_TRUE (edtest::near (edtest::pixel (image, hole.getX() - 12, hole.getCentreY()), dimmed));

    // The pointer grows out of the card: no edge line across its base, only along its sides.
    const auto [left, right, tip] = tour.getPointer();
    const int baseY = juce::roundToInt (tour.getCalloutRect().getY());
    for (int x = juce::roundToInt (left.x) + 5; x <= juce::roundToInt (right.x) - 5; ++x)
    {
        const auto c = edtest::pixel (image, x, baseY);
        EXPECT_LT (c.getRed() - c.getBlue(), 30) << "seam at " << x << ": " << c.toDisplayString (true);
    }
    int edge = 0;
    for (int x = juce::roundToInt (left.x); x <= juce::roundToInt (tip.x); ++x)
    {
        const auto c = edtest::pixel (image, x, baseY - 5);
        edge = std::max (edge, c.getRed() - c.getBlue());
    }
    EXPECT_GT (edge, 60);
}

TEST_F (TourTest, TextIsDrawnAtTheSizeItWasMeasuredAt)
{
    // Light grey ink of the body text on the dark card, between the title and the buttons.
    const auto isInk = [] (juce::Colour c) { return c.getSaturation() < 0.25f && c.getBrightness() > 0.45f; };

    for (int step = 0; step < 9; ++step)
    {
        SCOPED_TRACE (step + 1);
        goTo (step);
        const auto image = render();
        const auto card = tour.getCalloutRect();
        const int top = juce::roundToInt (card.getY() + 62.0f);
        const int buttons = buttonOf (tour, step == 8 ? "DONE" : "NEXT").getY();
        const float height = tour.getTextHeight();
        const float lineHeight = 13.5f;
        ASSERT_GE (height, lineHeight);
        ASSERT_LE (height, 8 * lineHeight);
        EXPECT_FLOAT_EQ (std::fmod (height, lineHeight), 0.0f); // whole lines of 13.5 px

        int lowestInk = -1;
        for (int y = top; y < buttons; ++y)
            for (int x = juce::roundToInt (card.getX() + 18.0f); x < juce::roundToInt (card.getRight() - 18.0f); ++x)
                if (isInk (edtest::pixel (image, x, y)))
                    lowestInk = y;

        // The last line has ink, and nothing is drawn below the text's measured bottom.
        EXPECT_GT (lowestInk, top + height - lineHeight);
        EXPECT_LE (lowestInk, top + height);
        // No ink left or right of the text column.
        for (int y = top; y < top + (int) height; ++y)
        {
            EXPECT_FALSE (isInk (edtest::pixel (image, juce::roundToInt (card.getX() + 12.0f), y)));
            EXPECT_FALSE (isInk (edtest::pixel (image, juce::roundToInt (card.getRight() - 10.0f), y)));
        }
    }
}
