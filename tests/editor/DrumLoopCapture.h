#pragma once

// A drum loop recorded through the real processor, and the results its engine publishes:
// what the capture display shows in the editor. Used by the editor's tests, the pictures
// (tools/pictures) and the display's benchmark.

#include "processor/PluginProcessor.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

namespace edtest
{
class DrumLoopCapture
{
public:
    static constexpr double sampleRate = 48000.0;
    static constexpr double seconds = 8.0; // four bars at 120 BPM

    /** Records the loop with a compressor that works on the kick and the snare. */
    explicit DrumLoopCapture (int columns)
    {
        processor.prepareToPlay (sampleRate, blockSize);
        set ("threshold", -22.0f);
        set ("ratio", 4.0f);
        set ("attack", 8.0f);
        set ("release", 90.0f);
        set ("knee", 4.0f);
        processor.engine.setColumns (columns);

        processor.startCapture(); // no play head: recording starts with the first block
        const int total = (int) (seconds * sampleRate);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < total; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto [left, right] = sampleAt (start + i);
                block.setSample (0, i, left);
                block.setSample (1, i, right);
            }
            processor.processBlock (block, midi);
        }
        processor.stopCapture();
    }

    /** The engine's result for a view ((0, 0): the whole capture) once it is published; not ready on time-out. */
    SimulationResult resultFor (int viewStart, int viewLength)
    {
        const vsim::SimulationEngine::ScopedViewer watching (processor.engine); // as the display's window
        processor.engine.setView (viewStart, viewLength);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        SimulationResult r;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (processor.engine.getLatestResult (r) && r.viewStart == viewStart &&
                r.viewLength == (viewLength > 0 ? viewLength : r.numSamples))
                return r;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return {};
    }

    KSVVantoryAudioProcessor processor;

private:
    static constexpr int blockSize = 512;

    void set (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Kick on 1 and 3 with a pickup before 3, snare on 2 and 4, closed hats on the eighths and an
    // open hat at the end of each bar; the hats sit a little to the right.
    std::pair<float, float> sampleAt (int n)
    {
        const double t = n / sampleRate;
        const double sixteenth = 60.0 / 120.0 / 4.0;
        const int step = (int) (t / sixteenth) % 16;
        const double since = std::fmod (t, sixteenth);

        double kick = 0.0, snare = 0.0, hat = 0.0;
        auto sinceHit = [&] (int hitStep) { return (step - hitStep) * sixteenth + since; };
        for (const int hitStep : { 0, 7, 8 })
            if (step >= hitStep && sinceHit (hitStep) < 0.4)
            {
                const double s = sinceHit (hitStep);
                const double phase =
                    2.0 * juce::MathConstants<double>::pi * (50.0 * s + 2.2 * (1.0 - std::exp (-s / 0.025)));
                kick = (hitStep == 7 ? 0.55 : 0.9) * std::exp (-s / 0.11) * std::sin (phase);
            }
        for (const int hitStep : { 4, 12 })
            if (step >= hitStep && sinceHit (hitStep) < 0.3)
            {
                const double s = sinceHit (hitStep);
                snare = std::exp (-s / 0.07) *
                        (0.45 * noise() + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 190.0 * s));
            }
        const bool openHat = step == 14;
        if (step % 2 == 0 || openHat)
            hat = (openHat ? 0.16 : 0.11) * std::exp (-since / (openHat ? 0.12 : 0.018)) * (noise() - lastNoise);
        lastNoise = noise();

        const double mono = kick + snare;
        return { (float) std::tanh (mono + 0.7 * hat), (float) std::tanh (mono + 1.0 * hat) };
    }

    double noise() // xorshift32 in [-1, 1): the same on every machine
    {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return (double) (rng >> 8) * (2.0 / 16777216.0) - 1.0;
    }

    std::uint32_t rng = 0x1234abcdu;
    double lastNoise = 0.0;
};
} // namespace edtest
