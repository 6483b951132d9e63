#include "processor/CaptureAnalysis.h"

#include "processor/DetectorLevels.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace vsim
{
namespace
{
struct TrackType
{
    float attack, knee, release, sidechain, lookahead;
    int detector;
};

// "Vocal", "Drums", "Bass", "Guitar / Keys", "Room / Overheads", "Full Mix", then the fallback.
constexpr TrackType trackTypes[] = {
    { 8.0f, 6.0f, 120.0f, 20.0f, 0.0f, 0 },   { 3.0f, 2.0f, 90.0f, 60.0f, 1.0f, 0 },
    { 20.0f, 4.0f, 180.0f, 20.0f, 0.0f, 0 },  { 10.0f, 6.0f, 140.0f, 20.0f, 0.0f, 0 },
    { 20.0f, 8.0f, 300.0f, 100.0f, 0.0f, 1 }, { 25.0f, 8.0f, 250.0f, 80.0f, 2.0f, 1 },
    { 10.0f, 6.0f, 150.0f, 20.0f, 0.0f, 0 },
};

struct Goal
{
    float ratio, targetReduction, attackFactor, releaseFactor;
};

// "Glue", "Control", then "Balance", which also stands for any other index.
constexpr Goal goals[] = {
    { 2.0f, 4.0f, 1.5f, 1.6f },
    { 4.5f, 10.0f, 0.6f, 0.8f },
    { 3.0f, 7.0f, 1.0f, 1.0f },
};

constexpr float silentPeak = 1e-7f;
constexpr float quietestWindowDb = -70.0f;
constexpr float nothingDb = -100.0f;
constexpr int bisectionSteps = 9;

float toDb (float level) { return level > silentPeak ? 20.0f * std::log10 (level) : nothingDb; }

// The running std::max (peak, std::max (|left[i]|, |right[i]|)) over begin ... end-1
// from 0, four samples at a time. std::max (a, b) is (a < b ? b : a), which maxps (b, a)
// computes to the bit, NaN included (a NaN on the left hides its right sample, and a NaN
// never wins). The running peaks never hold a NaN, so the lanes combine in any order.
float windowPeak (const float* left, const float* right, int begin, int end)
{
    const __m128 magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    __m128 peaks = _mm_setzero_ps();
    int i = begin;
    for (; i + 4 <= end; i += 4)
    {
        const __m128 l = _mm_and_ps (_mm_loadu_ps (left + i), magnitude);
        const __m128 r = _mm_and_ps (_mm_loadu_ps (right + i), magnitude);
        peaks = _mm_max_ps (_mm_max_ps (r, l), peaks);
    }
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, peaks);
    float peak = std::max ({ lanes[0], lanes[1], lanes[2], lanes[3] });
    for (; i < end; ++i)
        peak = std::max (peak, std::max (std::fabs (left[i]), std::fabs (right[i])));
    return peak;
}

const float* rightChannel (const juce::AudioBuffer<float>& capture)
{
    return capture.getReadPointer (capture.getNumChannels() > 1 ? 1 : 0);
}
} // namespace

CaptureAnalysis analyseCapture (const juce::AudioBuffer<float>& capture, int numSamples, double sampleRate)
{
    CaptureAnalysis result;
    if (numSamples <= 0 || capture.getNumChannels() <= 0 || sampleRate <= 0.0)
        return result;

    numSamples = std::min (numSamples, capture.getNumSamples());
    const float* left = capture.getReadPointer (0);
    const float* right = rightChannel (capture);
    const int window = std::max (1, (int) std::round (sampleRate * 0.01));

    float loudest = 0.0f;
    for (int start = 0; start < numSamples; start += window)
    {
        const int end = std::min (numSamples, start + window);
        const float peak = windowPeak (left, right, start, end);

        if (peak > silentPeak && 20.0f * std::log10 (peak) >= quietestWindowDb)
            ++result.windowCount;
        loudest = std::max (loudest, peak);
    }

    if (result.windowCount > 0)
    {
        result.valid = true;
        result.peakDb = toDb (loudest);
    }
    return result;
}

Suggestion suggestSettings (const juce::AudioBuffer<float>& capture, int numSamples, double sampleRate,
                            const CaptureAnalysis& analysis, int trackType, int goal, int detectorChoice)
{
    DetectorLevels levels;
    return suggestSettings (capture, numSamples, sampleRate, analysis, trackType, goal, detectorChoice, levels);
}

Suggestion suggestSettings (const juce::AudioBuffer<float>& capture, int numSamples, double sampleRate,
                            const CaptureAnalysis& analysis, int trackType, int goal, int detectorChoice,
                            DetectorLevels& levels)
{
    Suggestion result;
    numSamples = std::min (numSamples, capture.getNumSamples());
    if (! analysis.valid || numSamples <= 0 || capture.getNumChannels() <= 0)
        return result;

    const auto& type = trackTypes[trackType >= 0 && trackType < 6 ? trackType : 6];
    const auto& aim = goals[goal >= 0 && goal < 2 ? goal : 2];

    CompressorSettings settings;
    settings.ratio = aim.ratio;
    settings.knee = type.knee;
    settings.sidechain = type.sidechain;
    settings.lookahead = type.lookahead;
    settings.attack = juce::jlimit (0.1f, 200.0f, aim.attackFactor * type.attack);
    settings.release = juce::jlimit (5.0f, 2000.0f, aim.releaseFactor * type.release);
    settings.makeup = 0.0f;
    settings.detector = detectorChoice >= 0 ? detectorChoice : type.detector;

    const float* left = capture.getReadPointer (0);
    const float* right = rightChannel (capture);

    // The threshold is all that changes between the measurements.
    levels.select (left, right, numSamples, sampleRate, settings);
    levels.computeTo (numSamples);

    // Bisection over the threshold: a measurement that reduces more than the target
    // raises it (lo = mid); less, equal or not a number lowers it (hi = mid). The
    // thresholds that the next steps can try are measured in one sweep (a decision
    // tree three steps deep in eight lanes, four in sixteen), and the steps then
    // take their decisions from those measurements in order.
    CompressorState prepared;
    prepareCompressor (prepared, settings, sampleRate); // nothing here depends on the threshold
    int stepsPerSweep = 0; // a tree d steps deep has 2^d - 1 nodes, and a spare lane is left
    while ((2 << stepsPerSweep) <= DetectorLevels::sweepLanes())
        ++stepsPerSweep;
    const int nodesPerSweep = (1 << stepsPerSweep) - 1;

    float hi = 0.0f;
    float lo = -60.0f;
    const int sweptSteps = bisectionSteps - 1; // the last one goes with the final pass
    for (int step = 0; step < sweptSteps; step += stepsPerSweep)
    {
        // Node i of the decision tree has children 2i+1 (threshold lowered) and 2i+2 (raised).
        float nodeLo[DetectorLevels::sweepWidth] {}, nodeHi[DetectorLevels::sweepWidth] {};
        float thresholds[DetectorLevels::sweepWidth] {};
        nodeLo[0] = lo;
        nodeHi[0] = hi;
        for (int i = 0; i < nodesPerSweep; ++i)
        {
            const float mid = (nodeHi[i] + nodeLo[i]) * 0.5f;
            thresholds[i] = mid;
            if (2 * i + 2 < nodesPerSweep)
            {
                nodeLo[2 * i + 1] = nodeLo[i], nodeHi[2 * i + 1] = mid;
                nodeLo[2 * i + 2] = mid, nodeHi[2 * i + 2] = nodeHi[i];
            }
        }
        thresholds[nodesPerSweep] = thresholds[0]; // the spare lane

        bool exceeds[DetectorLevels::sweepWidth];
        levels.exceedsReduction (prepared, thresholds, aim.targetReduction, exceeds);

        for (int i = 0, depth = 0; depth < stepsPerSweep && step + depth < sweptSteps; ++depth)
        {
            const bool raise = exceeds[i];
            (raise ? lo : hi) = thresholds[i];
            i = 2 * i + (raise ? 2 : 1);
        }
    }

    // The last step's measurement and the final pass in one sweep: the final pass
    // runs for both thresholds the step can end at, and the step picks one.
    const float mid = (hi + lo) * 0.5f;
    const float thresholds[DetectorLevels::finalWidth] = { mid, juce::jlimit (-60.0f, 0.0f, (mid + lo) * 0.5f),
                                                           juce::jlimit (-60.0f, 0.0f, (hi + mid) * 0.5f), mid };
    float deepest[DetectorLevels::finalWidth], outPeaks[DetectorLevels::finalWidth];
    levels.runWithOutput (prepared, left, right, thresholds, deepest, outPeaks);
    const int chosen = -deepest[0] > aim.targetReduction ? 2 : 1;
    settings.threshold = thresholds[chosen];
    result.deepestGainDb = deepest[chosen];
    const float outPeak = outPeaks[chosen];

    settings.makeup = juce::jlimit (0.0f, 24.0f, analysis.peakDb - toDb (outPeak));
    result.settings = settings;
    result.detectorKept = detectorChoice >= 0;
    result.valid = true;
    return result;
}
} // namespace vsim
