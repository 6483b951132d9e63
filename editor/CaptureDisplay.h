#pragma once

// The editor's picture of the capture: the gain-reduction strip on top, the input and
// simulated-output envelopes with the threshold lines below, time ticks and range, pins
// and a hover readout. It keeps its own copy of the engine's result, so painting never
// takes the engine's lock, and it never simulates: zoom and pan only report the view
// the user chose through onViewChanged, and the engine's next result shows it.

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/SimulationResult.h"

#include <functional>
#include <vector>

class CaptureDisplay : public juce::Component
{
public:
    /** What the display knows about one column. */
    struct Readout
    {
        bool valid = false;
        int column = 0;
        int sample = 0;
        double seconds = 0.0;
        float inDb = -100.0f;
        float outDb = -100.0f;
        float gainDb = 0.0f;
        float outPeak = 0.0f; // linear
    };

    CaptureDisplay();
    ~CaptureDisplay() override;

    /** Takes a copy of the result; a result of another capture length resets the window. */
    void setResult (const SimulationResult& r);
    /** Back to the empty state: no result, no pins, the whole capture. */
    void clear();
    void setThreshold (float dB);
    /** The title and hint shown without a result; repaints only when either changes. */
    void setEmptyText (const juce::String& title, const juce::String& hint);

    /** The column count to ask the engine for: one per pixel of the waveform, at least 64. */
    int getNumColumns() const;

    /** Back to the whole capture; the picture follows with the engine's next result. */
    void resetZoom();
    bool isZoomed() const;
    void clearPins();
    int getNumPins() const;

    /** The view the user chose (start, length); (0, 0) means the whole capture. */
    std::function<void (int start, int length)> onViewChanged;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    //==============================================================================
    // Read-only views for tests.
    Readout readoutAt (int column) const;
    /** The column under an x position, or -1 outside the waveform or without a result. */
    int columnAt (int x) const;
    const std::vector<int>& getPins() const noexcept { return pins; }
    juce::Rectangle<int> getGainArea() const noexcept { return gainArea; }
    juce::Rectangle<int> getWaveArea() const noexcept { return waveArea; }

    /** "-inf" at -99.5 dB and below, else one decimal and " dB". */
    static juce::String formatDb (float dB);
    /** Minutes, a colon and seconds with three decimals: 75.25 s reads 1:15.250. */
    static juce::String formatTime (double seconds);
    /** The zoom factor and the window's length: "4.5x  |  2.50 s window". */
    static juce::String formatZoom (int numSamples, int viewLength, double sampleRate);
    /** A sample count in seconds; a rate of 0 or below counts as no time at all. */
    static double secondsOf (double samples, double sampleRate);

private:
    // Geometry of the picture; all of it reads the current result and areas.
    float stripRange() const;
    float gainY (float dB) const;
    float amplitudeY (float amplitude) const;
    float columnCentre (int column) const;
    int sampleOfColumn (int column) const;
    int columnOfSample (int sample) const; // -1 outside the view
    int pinIndexAt (int x) const;
    bool hasPicture() const;

    void resetWindow();

    void drawEmptyState (juce::Graphics&) const;
    void drawGainStrip (juce::Graphics&) const;
    void drawWaveform (juce::Graphics&) const;
    void drawStripScale (juce::Graphics&) const;
    void drawHeader (juce::Graphics&) const;
    void drawMarker (juce::Graphics&, const Readout&, bool isPin) const;
    void drawReadoutBox (juce::Graphics&, const Readout&) const;

    SimulationResult result;
    float threshold = -18.0f;
    juce::String emptyTitle { "NOTHING CAPTURED YET" };
    juce::String emptyHint { "Hit CAPTURE, then play your track. KSV Vantory records up to 60 seconds and shows you "
                             "what the compressor would have done to it." };
    juce::Rectangle<int> gainArea;
    juce::Rectangle<int> waveArea;
    int zoomStart = 0;
    int zoomLength = 0; // 0: the whole capture
    int hoverX = -1;
    bool hovering = false;
    std::vector<int> pins; // sample positions in the capture, in the order they were added
    bool mouseIsDown = false;
    int downX = 0;
    int downZoomStart = 0;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CaptureDisplay)
};
