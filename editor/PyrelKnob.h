#pragma once

#include "knobs/FilmstripKnob.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The value shown on a knob's cap: the number in amber, its unit in small capitals
// beneath. It takes no clicks, so a press on the cap drags the knob under it.
class KnobCapReadout : public juce::Component
{
public:
    KnobCapReadout();
    ~KnobCapReadout() override;

    void paint (juce::Graphics&) override;

    // The number's font height for a box boxWidth wide: the first of startHeight and the
    // heights below it in steps of 0.25 at which the number fits on one line, but never
    // below 7. Measured at the start and near the answer only, not at every step.
    static float fitNumberFontHeight (const juce::String& number, float boxWidth, float startHeight);

    juce::String number;
    juce::String unit;
    juce::Colour colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobCapReadout)
};

// One of the editor's parameter knobs: the filmstrip knob, its name beneath and the
// current value on its cap.
class PyrelKnob : public juce::Component, public juce::SettableTooltipClient
{
public:
    // Drags at one speed normally and at a finer one while Shift is held.
    class FineSlider : public ksv::knobs::FilmstripKnob
    {
    public:
        FineSlider();
        ~FineSlider() override;

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;

        int normalSensitivity = 260;
        int fineSensitivity = 2200;

    private:
        void chooseSensitivity (const juce::MouseEvent&);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FineSlider)
    };

    PyrelKnob (const juce::String& labelText, juce::Colour accent, bool hero);
    ~PyrelKnob() override;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // Shows the slider's current value text on the cap, split into number and unit.
    void refreshReadout();

    FineSlider slider;

private:
    juce::String label;
    KnobCapReadout readout;
    juce::Colour accentColour;
    juce::Rectangle<int> labelArea;
    int labelLines = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PyrelKnob)
};
