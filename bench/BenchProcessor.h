#pragma once

#include "bench/BenchCapture.h"
#include "processor/PluginProcessor.h"

namespace vsim::bench
{
// Plays the capture through the processor's audio path in blocks of 512, as a
// host would, and reports whether the processor holds it as a finished capture.
inline bool recordCapture (KSVVantoryAudioProcessor& p, const BenchCapture& capture)
{
    p.prepareToPlay (capture.sampleRate, 512);
    p.startCapture();
    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int start = 0; start < capture.numSamples(); start += 512)
    {
        const int len = std::min (512, capture.numSamples() - start);
        block.setSize (2, len, false, false, true);
        block.copyFrom (0, 0, capture.left.data() + start, len);
        block.copyFrom (1, 0, capture.right.data() + start, len);
        p.processBlock (block, midi);
    }
    if (p.getCaptureState() != KSVVantoryAudioProcessor::captured)
        p.stopCapture();
    return p.getCaptureState() == KSVVantoryAudioProcessor::captured;
}
} // namespace vsim::bench
