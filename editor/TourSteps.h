#pragma once

// The guided tour's nine steps: each one's title, its text and the editor's controls
// that it frames.

#include "editor/TourOverlay.h"

#include <vector>

// The editor's controls that the steps frame. A step asks for their bounds whenever it
// is shown, so the components must outlive the tour.
struct TourTargets
{
    const juce::Component& captureButton;
    const juce::Component& statusLabel;
    const juce::Component& display;
    const juce::Component& fitButton;
    const juce::Component& clearPinsButton;
    const juce::Component& trackTypeBox;
    const juce::Component& suggestButton;
    std::vector<const juce::Component*> knobs;
    const juce::Component& autoButton;
    const juce::Component& rmsButton;
    const juce::Component& brandBar;
    const juce::Component& howToButton;
};

std::vector<TourOverlay::Step> makeTourSteps (const TourTargets& targets);
