/*
 * Checks the parameter layout the processor shows the host against a fixed table: its order, IDs,
 * names, ranges, steps, labels and defaults, then the detector choice. It also checks the
 * logarithmic ranges vsim::makeLogRange builds and how steps snap set values. Last, it confirms
 * that getCurrentSettings reads each field from its own parameter. The helpers set values through
 * normalised 0..1 positions, as a host does, and read back the plain values stored in the
 * processor's state.
 */
#include "tests/ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// One row per float parameter, giving its expected ID, display name, range start and end, step
// interval, default and unit label.
struct ParameterRow
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
    const char* label;
};

// The host sees exactly this table, in this order.
const ParameterRow parameterTable[] = {
    { "threshold", "Threshold", -60.0f, 0.0f, 0.1f, 0.0f, "dB" },
    { "ratio", "Ratio", 1.0f, 20.0f, 0.01f, 1.0f, ":1" },
    { "knee", "Knee", 0.0f, 24.0f, 0.1f, 0.0f, "dB" },
    { "attack", "Attack", 0.1f, 200.0f, 0.0f, 0.1f, "ms" },
    { "release", "Release", 5.0f, 2000.0f, 0.0f, 5.0f, "ms" },
    { "lookahead", "Lookahead", 0.0f, 20.0f, 0.01f, 0.0f, "ms" },
    { "sidechain", "Sidechain HPF", 20.0f, 500.0f, 0.0f, 20.0f, "Hz" },
    { "makeup", "Makeup", 0.0f, 24.0f, 0.1f, 0.0f, "dB" },
};

// Reads the plain value, in the parameter's own units, that the state holds for the ID.
float stored (KSVVantoryAudioProcessor& p, const char* id) { return p.apvts.getRawParameterValue (id)->load(); }

// Sets the value by its normalised 0..1 position through the same call a host uses, so range
// snapping applies.
void setNormalised (KSVVantoryAudioProcessor& p, const char* id, float normalised)
{
    p.apvts.getParameter (id)->setValueNotifyingHost (normalised);
}
} // namespace

TEST (Parameters, HostSeesTheTableInOrder)
{
    KSVVantoryAudioProcessor p;
    const auto& params = p.getParameters();
    // Nine parameters: the eight float rows in table order, then the detector choice at index 8.
    ASSERT_EQ (params.size(), 9);

    for (int i = 0; i < 8; ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);
        auto* param = dynamic_cast<juce::AudioParameterFloat*> (params[i]);
        ASSERT_NE (param, nullptr);
        EXPECT_EQ (param->getParameterID(), row.id);
        EXPECT_EQ (param->getVersionHint(), 1);
        EXPECT_EQ (param->getName (100), row.name);
        EXPECT_EQ (param->getLabel(), row.label);
        EXPECT_EQ (param->range.start, row.start);
        EXPECT_EQ (param->range.end, row.end);
        // Attack, release and sidechain have interval 0 and so stay continuous. The other rows
        // step in 0.1 or 0.01.
        EXPECT_EQ (param->range.interval, row.interval);
        // The skew is 1 even for the ranges that map logarithmically, so that mapping does not
        // come from the skew.
        EXPECT_EQ (param->range.skew, 1.0f);
        EXPECT_FALSE (param->range.symmetricSkew);
        EXPECT_EQ (param->get(), row.defaultValue);
        // The default is checked twice: once as the value the parameter holds now, and once by
        // turning its normalised default back into a value.
        EXPECT_EQ (param->convertFrom0to1 (static_cast<juce::RangedAudioParameter*> (param)->getDefaultValue()),
                   row.defaultValue);
        EXPECT_TRUE (param->isAutomatable());
    }

    auto* detector = dynamic_cast<juce::AudioParameterChoice*> (params[8]);
    ASSERT_NE (detector, nullptr);
    EXPECT_EQ (detector->getParameterID(), "detector");
    EXPECT_EQ (detector->getVersionHint(), 1);
    EXPECT_EQ (detector->getName (100), "Detector");
    EXPECT_EQ (detector->choices, (juce::StringArray { "Peak", "RMS" }));
    EXPECT_EQ (detector->getIndex(), 0);
    EXPECT_EQ (detector->getLabel(), "");
}

TEST (Parameters, IdsAreOneStableArray)
{
    const auto* ids = parameterIDs();
    // Two calls return the same pointer, so the IDs come from one array rather than being built on
    // each call.
    EXPECT_EQ (ids, parameterIDs());
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (ids[i], parameterTable[i].id);
    EXPECT_EQ (ids[8], "detector");
}

TEST (Parameters, LogRangeMapsEndsAndGeometricMean)
{
    struct Point
    {
        float lo, hi, value, normalised;
    };
    // The midpoint of a log range is the geometric mean of its ends. For 5..2000 that is √10000 =
    // 100, and for 20..500 it is also √10000 = 100, so both map to 0.5.
    const Point points[] = {
        { 0.1f, 200.0f, 0.1f, 0.0f },
        { 0.1f, 200.0f, 200.0f, 1.0f },
        { 5.0f, 2000.0f, 100.0f, 0.5f },
        { 20.0f, 500.0f, 500.0f, 1.0f },
        { 20.0f, 500.0f, 100.0f, 0.5f },
        { 20.0f, 500.0f, 20.0f, 0.0f },
        { 0.1f, 200.0f, std::sqrt (0.1f * 200.0f), 0.5f },
    };
    for (const auto& pt : points)
    {
        const auto range = vsim::makeLogRange (pt.lo, pt.hi);
        EXPECT_NEAR (range.convertTo0to1 (pt.value), pt.normalised, 1e-6f)
            << pt.lo << ".." << pt.hi << " @ " << pt.value;
        EXPECT_NEAR (range.convertFrom0to1 (pt.normalised), pt.value, pt.value * 1e-6f);
        EXPECT_EQ (range.interval, 0.0f);
    }

    const auto attack = vsim::makeLogRange (0.1f, 200.0f);
    EXPECT_EQ (attack.convertFrom0to1 (0.0f), 0.1f); // exact at both ends
    EXPECT_EQ (attack.convertFrom0to1 (1.0f), 200.0f);
    EXPECT_EQ (attack.convertFrom0to1 (-0.5f), 0.1f); // the framework clamps the position
    EXPECT_EQ (attack.convertFrom0to1 (1.5f), 200.0f);
    // The midpoint of the attack range is √(0.1 · 200) = √20 ≈ 4.472136.
    EXPECT_NEAR (attack.convertFrom0to1 (0.5f), 4.472136f, 1e-5f);
}

TEST (Parameters, StepsSnapLinearValuesOnly)
{
    KSVVantoryAudioProcessor p;
    // The position (-17.96 + 60) / 60 ≈ 0.7007 gives -17.96, which the 0.1 step snaps to -18.0.
    setNormalised (p, "threshold", (-17.96f + 60.0f) / 60.0f);
    EXPECT_FLOAT_EQ (stored (p, "threshold"), -18.0f);

    const auto attackRange = p.apvts.getParameterRange ("attack");
    // Attack has interval 0, so 7.3 comes back without snapping and differs only by float rounding
    // through the log mapping.
    setNormalised (p, "attack", attackRange.convertTo0to1 (7.3f));
    EXPECT_NEAR (stored (p, "attack"), 7.3f, 1e-5f);
}

TEST (Parameters, CurrentSettingsFollowTheLiveValues)
{
    KSVVantoryAudioProcessor p;
    // Before anything is set, every field matches the table defaults, and the detector is 0, the
    // first choice.
    const auto s = p.getCurrentSettings();
    EXPECT_EQ (s.threshold, 0.0f);
    EXPECT_EQ (s.ratio, 1.0f);
    EXPECT_EQ (s.knee, 0.0f);
    EXPECT_EQ (s.attack, 0.1f);
    EXPECT_EQ (s.release, 5.0f);
    EXPECT_EQ (s.lookahead, 0.0f);
    EXPECT_EQ (s.sidechain, 20.0f);
    EXPECT_EQ (s.makeup, 0.0f);
    EXPECT_EQ (s.detector, 0);

    // Every field follows its own parameter: nine distinct values.
    const std::pair<const char*, float> values[] = {
        { "threshold", -21.5f }, { "ratio", 3.5f },      { "knee", 7.5f },   { "attack", 12.0f }, { "release", 250.0f },
        { "lookahead", 4.5f },   { "sidechain", 90.0f }, { "makeup", 5.5f }, { "detector", 1.0f }
    };
    // Each value is turned into a position by its own parameter's range, so log ranges and the
    // detector choice (1.0 → the second choice) map correctly.
    for (const auto& [id, value] : values)
        setNormalised (p, id, p.apvts.getParameterRange (id).convertTo0to1 (value));
    const auto changed = p.getCurrentSettings();
    EXPECT_EQ (changed.threshold, -21.5f);
    EXPECT_EQ (changed.ratio, 3.5f);
    EXPECT_EQ (changed.knee, 7.5f);
    // Attack, release and sidechain go through the log mapping, which adds rounding, so they are
    // compared within a tolerance. The linear ones come back exact.
    EXPECT_NEAR (changed.attack, 12.0f, 1e-4f);
    EXPECT_NEAR (changed.release, 250.0f, 1e-3f);
    EXPECT_EQ (changed.lookahead, 4.5f);
    EXPECT_NEAR (changed.sidechain, 90.0f, 1e-3f);
    EXPECT_EQ (changed.makeup, 5.5f);
    EXPECT_EQ (changed.detector, 1);
}
