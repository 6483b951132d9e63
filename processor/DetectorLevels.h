#pragma once

#include "processor/CompressorModel.h"

#include <vector>

namespace vsim
{
// The detector level in dB of every sample of a capture, for one set of settings:
// all that a measurement computes before the gain curve. Between the SUGGEST
// search's measurements only the threshold changes, so the levels are computed
// once and each measurement replays just the gain curve and the envelope, with
// the very operations of CompressorState::step.
class DetectorLevels
{
public:
    // Allocates numSamples floats (numSamples >= 1).
    void compute (const float* left, const float* right, int numSamples, double sampleRate,
                  const CompressorSettings& settings);

    // For eight thresholds at once, whether measureMaxReduction, for the settings
    // `state` was prepared with but that threshold, reports a reduction of more
    // than `reduction` dB (a positive amount, as SUGGEST's goals ask for). One
    // sweep over the levels: the independent envelopes overlap their latency, as
    // a single one cannot.
    static constexpr int sweepWidth = 8;
    void exceedsReduction (const CompressorState& state, const float (&thresholds)[sweepWidth], float reduction,
                           bool (&exceeds)[sweepWidth]) const;

    // Runs the model with output gain over the capture, as a final pass does:
    // returns the deepest envelope and sets outPeak to the highest |gain x sample|.
    float runWithOutput (CompressorState& state, const float* left, const float* right, float& outPeak) const;

private:
    std::vector<float> levelsDb;
};
} // namespace vsim
