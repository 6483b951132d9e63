#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/CompressorSettings.h"

// What SUGGEST measures of a finished capture.
struct CaptureAnalysis
{
    bool valid = false;     // at least one 10 ms window reaches -70 dBFS
    float peakDb = -100.0f; // highest absolute sample of either channel, dBFS
    int windowCount = 0;    // 10 ms windows whose peak reaches -70 dBFS
};

// The settings SUGGEST proposes, with the deepest gain they give over the capture.
struct Suggestion
{
    CompressorSettings settings;
    float deepestGainDb = 0.0f;
    bool detectorKept = false; // the caller's detector was used
    bool valid = false;
};

namespace vsim
{
class DetectorLevels;

CaptureAnalysis analyseCapture (const juce::AudioBuffer<float>& capture, int numSamples, double sampleRate);

// detectorChoice -1 lets the track type choose the detector; 0 or 1 is used as given.
Suggestion suggestSettings (const juce::AudioBuffer<float>& capture, int numSamples, double sampleRate,
                            const CaptureAnalysis& analysis, int trackType, int goal, int detectorChoice);

// The same, with the capture's detector levels kept in `levels` (computed there
// unless they are those of the suggested detector already).
Suggestion suggestSettings (const juce::AudioBuffer<float>& capture, int numSamples, double sampleRate,
                            const CaptureAnalysis& analysis, int trackType, int goal, int detectorChoice,
                            DetectorLevels& levels);
} // namespace vsim
