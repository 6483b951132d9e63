#pragma once

#include "processor/CompressorModel.h"

// Block kernels that run the compressor model over a capture. They produce
// bit for bit what stepping CompressorState sample by sample produces, only
// faster: the detector levels are computed ahead (and kept, DetectorLevels.h),
// the gain curve of a block runs in lanes, and only the envelope recursion is
// left serial.
namespace vsim
{

// Destinations of the per-column traces, each with room for `columns` floats.
struct ColumnTraces
{
    float* inMin = nullptr;
    float* inMax = nullptr;
    float* outMin = nullptr;
    float* outMax = nullptr;
    float* grMin = nullptr;
    float* grMax = nullptr;
};

// Asked before every column and before every block of warm-up samples;
// returning true abandons the pass.
using StopPredicate = bool (*) (void* context);

class DetectorLevels;

// One simulation pass over a prepared state: warm-up over samples 0 ... viewStart-1,
// then `columns` columns over the view. Column j covers
// [viewStart + viewLength*j/columns, viewStart + viewLength*(j+1)/columns).
// The detector's work comes from `levels`, selected for the state's settings over
// this capture; those still missing up to the end of the view are computed along
// the way. Requires 0 <= viewStart, 1 <= columns <= viewLength and
// viewStart + viewLength <= levels.size(). The state's envelope runs on; its
// detector, whose work the levels hold, is left alone.
// Returns false, with the traces partly written and `peak` untouched, when
// shouldStop (may be null) asked to stop. Allocates nothing.
bool simulatePass (CompressorState& state, const float* left, const float* right, DetectorLevels& levels, int viewStart,
                   int viewLength, int columns, const ColumnTraces& traces, float& peak, StopPredicate shouldStop,
                   void* stopContext);

// Lowest envelope over the whole capture from a prepared state (0 when it never
// reduces); requires numSamples >= 1 and 0 <= lookahead < numSamples.
float deepestEnvelope (CompressorState& state, const float* left, const float* right, int numSamples, int lookahead);

} // namespace vsim
