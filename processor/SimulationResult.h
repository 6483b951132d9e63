#pragma once

// One published picture of a simulation pass: per display column the range of
// the input, of the simulated output and of the smoothed gain in dB. A plain
// value: the engine publishes it, the editor and its display keep copies.

#include "processor/CompressorSettings.h"

#include <vector>

struct SimulationResult
{
    bool ready = false;
    int columns = 0;
    int numSamples = 0;
    int viewStart = 0;
    int viewLength = 0;
    double sampleRate = 44100.0;
    CompressorSettings settings;
    std::vector<float> inMin, inMax;
    std::vector<float> outMin, outMax;
    std::vector<float> grMin, grMax;
    float peakReductionDb = 0.0f;

    // Sets every trace to `newColumns` zeros; the vectors keep their capacity.
    void resize (int newColumns);
};
