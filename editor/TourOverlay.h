#pragma once

// The guided tour: an overlay over the whole editor that dims it, cuts a rounded hole
// around the control the current step talks about (the hole glides from one control to
// the next) and shows a callout card with the step's title and text, a step counter
// with dots, and SKIP, BACK and NEXT/DONE. It runs on the message thread.

#include "editor/LampButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <vector>

class TourOverlay : public juce::Component, public juce::Timer
{
public:
    struct Step
    {
        juce::String title; // shown in upper case
        juce::String text;
        // The area to highlight, in the editor's (and so the overlay's) coordinates; asked
        // afresh whenever the step is shown or the overlay resized. Empty: no highlight.
        std::function<juce::Rectangle<int>()> target;
    };

    // SKIP and BACK: a bare word that lights up under the mouse.
    class TextLink : public juce::Button
    {
    public:
        explicit TextLink (const juce::String& text);
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextLink)
    };

    explicit TourOverlay (std::vector<Step> steps);
    ~TourOverlay() override;

    // Takes every click, on the dimmed area and inside the highlight alike.
    void mouseDown (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusLost (FocusChangeType) override;
    void resized() override;
    void timerCallback() override;

    /** Shows the overlay at step 1 with the keyboard focus; restarts a tour that runs. */
    void start();
    /** Shows a step; an index past the last ends the tour, one before the first does nothing. */
    void goToStep (int index);
    /** The target of a step grown by 6 on every side, and kept 1 px inside the overlay;
        empty when the step has none. */
    juce::Rectangle<float> getStepTarget (int index) const;
    /** Places the callout card, its pointer and its buttons for the current step. */
    void layoutCallout();

    int getCurrentStep() const noexcept { return currentStep; }
    juce::Rectangle<float> getShownRect() const noexcept { return shownRect; }
    juce::Rectangle<float> getTargetRect() const noexcept { return targetRect; }
    juce::Rectangle<float> getCalloutRect() const noexcept { return calloutRect; }
    /** The pointer triangle: left and right corner of its base, then its tip; all zero
        when the callout has no pointer. */
    std::array<juce::Point<float>, 3> getPointer() const noexcept { return { pointerLeft, pointerRight, pointerTip }; }
    float getCalloutAlpha() const noexcept { return calloutAlpha; }
    /** "STEP n OF m", the card's counter. */
    juce::String getStepCounterText() const;
    /** The height of the current step's text, as laid out in the callout. */
    float getTextHeight() const noexcept { return bodyHeight; }

    /** Called when the tour ends by SKIP, Escape or DONE. */
    std::function<void()> onFinish;

private:
    void finish();
    void setCalloutAlpha (float alpha);
    juce::Path cardPath() const;
    juce::Rectangle<int> cardArea() const;

    std::vector<Step> steps;
    int currentStep = 0;
    juce::Rectangle<float> shownRect, targetRect, calloutRect;
    juce::Point<float> pointerLeft, pointerRight, pointerTip;
    float calloutAlpha = 0.0f;
    LampButton nextButton { "NEXT", false };
    TextLink backButton { "BACK" };
    TextLink skipButton { "SKIP" };

    // The current step's text laid out once per layout, so that it is drawn exactly as it
    // was measured.
    juce::GlyphArrangement bodyGlyphs;
    float bodyHeight = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TourOverlay)
};
