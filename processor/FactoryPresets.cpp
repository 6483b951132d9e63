/*
 * Builds the fixed list of factory presets, each a display name paired with parameter values keyed
 * by identifiers that match the CompressorSettings fields.
 */
#include "processor/FactoryPresets.h"

// Values are in the settings' real units (dB, ratio N, ms, Hz), with "detector" 1.0 meaning RMS.
// Each preset lists only the parameters it sets: "Smash", for example, names no knee, lookahead or
// sidechain.
std::vector<kq::FactoryPreset> makeFactoryPresets()
{
    // clang-format off
    return {
        { "Bus Glue",      { { "threshold", -18.0f }, { "ratio", 2.0f }, { "knee", 6.0f }, { "attack", 30.0f },
                             { "release", 150.0f }, { "sidechain", 80.0f }, { "makeup", 2.0f }, { "detector", 1.0f } } },
        { "Drum Punch",    { { "threshold", -20.0f }, { "ratio", 4.0f }, { "knee", 3.0f }, { "attack", 15.0f },
                             { "release", 80.0f }, { "makeup", 4.0f } } },
        { "Vocal Control", { { "threshold", -24.0f }, { "ratio", 3.0f }, { "knee", 6.0f }, { "attack", 5.0f },
                             { "release", 100.0f }, { "sidechain", 100.0f }, { "makeup", 4.0f } } },
        { "Bass Even",     { { "threshold", -22.0f }, { "ratio", 4.0f }, { "knee", 6.0f }, { "attack", 20.0f },
                             { "release", 200.0f }, { "makeup", 3.0f }, { "detector", 1.0f } } },
        { "Peak Catch",    { { "threshold", -8.0f }, { "ratio", 8.0f }, { "knee", 2.0f }, { "attack", 0.3f },
                             { "release", 60.0f }, { "lookahead", 2.0f }, { "makeup", 2.0f } } },
        { "Smash",         { { "threshold", -30.0f }, { "ratio", 10.0f }, { "attack", 1.0f }, { "release", 50.0f },
                             { "makeup", 10.0f } } },
    };
    // clang-format on
}
