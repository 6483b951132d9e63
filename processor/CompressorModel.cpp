#include "processor/CompressorModel.h"

#include "processor/SimulationKernel.h"

namespace vsim
{
namespace
{
// One-pole coefficient for a time constant in ms. The floors (1 us, 1e-6 samples)
// keep it finite for any input; reaching them means an instant response.
float smoothingCoef (float timeMs, double sampleRate)
{
    const float seconds = std::max (timeMs * 0.001f, 0.000001f);
    const double samples = std::max (static_cast<double> (seconds) * sampleRate, 0.000001);
    return static_cast<float> (std::exp (-1.0 / samples));
}
} // namespace

float CompressorState::computeGain (float levelDb) const
{
    return detail::gainCurve (levelDb - settings.threshold, slope, knee);
}

float CompressorState::step (float left, float right)
{
    if (highPassOn)
    {
        left = detail::filterSample (highPass[0], left);
        right = detail::filterSample (highPass[1], right);
    }
    float level = detail::peakLevel (left, right);
    if (rmsMode)
        level = detail::rmsLevel (meanSquare, rmsCoef, level);
    const float target = computeGain (detail::levelToDb (level + detail::silenceOffset));
    envelope = detail::smoothEnvelope (envelope, target, attackCoef, releaseCoef);
    return envelope;
}

float CompressorState::outputGain() const { return detail::envelopeGain (envelope) * makeupGain; }

void prepareCompressor (CompressorState& state, const CompressorSettings& settings, double sampleRate)
{
    state.settings = settings;
    state.attackCoef = smoothingCoef (settings.attack, sampleRate);
    state.releaseCoef = smoothingCoef (settings.release, sampleRate);
    state.makeupGain = settings.makeup == 0.0f ? 1.0f : std::exp (settings.makeup * detail::dbToLog);
    state.slope = 1.0f / std::max (settings.ratio, 1.0f) - 1.0f;
    state.knee = std::max (settings.knee, 0.0f);
    state.rmsMode = settings.detector == 1;

    // 10 ms averaging; the constant is the float 0.01 widened, as the coefficient has always been.
    const double rmsSamples = std::max (sampleRate * static_cast<double> (0.01f), 0.000001);
    state.rmsCoef = static_cast<float> (std::exp (-1.0 / rmsSamples));
    state.meanSquare = 0.0f;

    // 20 Hz is the bottom of the control and means "off".
    state.highPassOn = settings.sidechain > 20.0f;
    if (state.highPassOn)
        for (Biquad& section : state.highPass)
            designHighPass (section, sampleRate, settings.sidechain, 0.70710677f);

    for (Biquad& section : state.highPass)
        section.z1 = section.z2 = 0.0;
    state.envelope = 0.0f;
}

void designHighPass (Biquad& filter, double sampleRate, float frequency, float q)
{
    const double w = static_cast<double> (frequency) * 6.283185307179586 / sampleRate;
    const double c = std::cos (w);
    const double s = std::sin (w);
    const double alpha = s / (2.0 * static_cast<double> (q));
    const double a0 = 1.0 + alpha;
    filter.b0 = (1.0 + c) * 0.5 / a0;
    filter.b1 = -(1.0 + c) / a0;
    filter.b2 = (1.0 + c) * 0.5 / a0;
    filter.a1 = -2.0 * c / a0;
    filter.a2 = (1.0 - alpha) / a0;
}

int lookaheadSamples (float lookaheadMs, double sampleRate, int numSamples)
{
    // std::round takes halves away from zero. The comparisons run in double so
    // that huge or NaN values never reach the int conversion.
    const double samples = std::round (static_cast<double> (lookaheadMs) * 0.001 * sampleRate);
    if (! (samples > 0.0))
        return 0;
    const int longest = std::max (numSamples - 1, 0);
    return samples >= static_cast<double> (longest) ? longest : static_cast<int> (samples);
}

float measureMaxReduction (const float* left, const float* right, int numSamples, double sampleRate,
                           const CompressorSettings& settings)
{
    CompressorState state;
    prepareCompressor (state, settings, sampleRate);
    const int lookahead = lookaheadSamples (settings.lookahead, sampleRate, numSamples);
    if (numSamples < 1)
        return 0.0f;
    return deepestEnvelope (state, left, right, numSamples, lookahead);
}

} // namespace vsim
