#pragma once

#include "processor/CompressorModel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Deterministic music-like stereo capture for benchmarks: a slowly phrased,
// vibrato-modulated tone with a few harmonics, plus decaying noise bursts at
// irregular intervals (drum-like hits), so that a compressor spends time both
// below and above a typical threshold.
namespace vsim::bench
{

struct BenchCapture
{
    double sampleRate = 48000.0;
    std::vector<float> left;
    std::vector<float> right;

    int numSamples() const { return static_cast<int> (left.size()); }
};

inline BenchCapture makeBenchCapture (double seconds = 60.0, double sampleRate = 48000.0,
                                      std::uint32_t seed = 0x5EED1234u)
{
    BenchCapture capture;
    capture.sampleRate = sampleRate;
    const auto n = static_cast<std::size_t> (seconds * sampleRate);
    capture.left.resize (n);
    capture.right.resize (n);

    std::uint32_t rng = seed;
    auto uniform = [&rng] { // xorshift32 in [0, 1): identical on every platform
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return static_cast<double> (rng >> 8) * (1.0 / 16777216.0);
    };

    const double twoPi = 6.283185307179586;
    double phase = 0.0;
    double burst = 0.0;      // current burst amplitude
    double burstDecay = 1.0; // per-sample decay factor
    auto nextBurst = static_cast<std::size_t> (0.1 * sampleRate);

    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        // Phrases: level swells between about -34 and -10 dBFS every 8 s.
        const double phrase = 0.02 + 0.3 * (0.5 - 0.5 * std::cos (twoPi * t / 8.0));
        const double frequency = 220.0 * (1.0 + 0.01 * std::sin (twoPi * 5.0 * t));
        phase += twoPi * frequency / sampleRate;
        if (phase > twoPi)
            phase -= twoPi;
        const double tone =
            phrase * (std::sin (phase) + 0.5 * std::sin (2.0 * phase) + 0.25 * std::sin (3.0 * phase)) / 1.75;

        if (i == nextBurst)
        {
            burst = 0.3 + 0.6 * uniform();
            const double tau = (0.03 + 0.12 * uniform()) * sampleRate;
            burstDecay = std::exp (-1.0 / tau);
            nextBurst = i + static_cast<std::size_t> ((0.25 + 0.5 * uniform()) * sampleRate);
        }
        const double noiseL = burst * (2.0 * uniform() - 1.0);
        const double noiseR = burst * (2.0 * uniform() - 1.0);
        burst *= burstDecay;

        capture.left[i] = static_cast<float> (0.6 * tone + 0.4 * noiseL);
        capture.right[i] = static_cast<float> (0.5 * tone + 0.5 * noiseR);
    }
    return capture;
}

// The plain per-sample loop of a pass over the whole capture, one step() and one
// outputGain() per sample: the baseline that the fast kernels are measured against.
// traces holds inMin, inMax, outMin, outMax, grMin and grMax, `columns` floats each.
inline void plainPass (const BenchCapture& c, const CompressorSettings& settings, int columns, float* traces)
{
    const int n = c.numSamples();
    const int lookahead = lookaheadSamples (settings.lookahead, c.sampleRate, n);
    CompressorState model;
    prepareCompressor (model, settings, c.sampleRate);
    for (int j = 0; j < columns; ++j)
    {
        const int p0 = static_cast<int> (static_cast<long long> (n) * j / columns);
        const int p1 = static_cast<int> (static_cast<long long> (n) * (j + 1) / columns);
        float inMin = 0.0f, inMax = 0.0f, outMin = 0.0f, outMax = 0.0f, grMin = 0.0f, grMax = -1000.0f;
        for (int p = p0; p < p1; ++p)
        {
            const float a = c.left[static_cast<std::size_t> (p)];
            const float b = c.right[static_cast<std::size_t> (p)];
            inMin = std::min (inMin, std::min (a, b));
            inMax = std::max (inMax, std::max (a, b));
            const auto d = static_cast<std::size_t> (std::min (p + lookahead, n - 1));
            const float e = model.step (c.left[d], c.right[d]);
            const float g = model.outputGain();
            outMin = std::min (outMin, std::min (a * g, b * g));
            outMax = std::max (outMax, std::max (a * g, b * g));
            grMin = std::min (grMin, e);
            grMax = std::max (grMax, e);
        }
        const float column[6] = { inMin, inMax, outMin, outMax, grMin, std::min (grMax, 0.0f) };
        for (int trace = 0; trace < 6; ++trace)
            traces[trace * columns + j] = column[trace];
    }
}

} // namespace vsim::bench
