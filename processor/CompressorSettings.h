#pragma once

// One set of simulated-compressor settings in real units. Copied by value into
// every simulation pass, every SUGGEST measurement and every published result.
// The defaults are the record's own (a typical starting point) and differ from
// the parameters' defaults, which describe a compressor that does nothing.
struct CompressorSettings
{
    float threshold = -18.0f; // dB
    float ratio = 4.0f;       // N for N:1
    float knee = 0.0f;        // dB, full knee width
    float attack = 10.0f;     // ms
    float release = 100.0f;   // ms
    float lookahead = 0.0f;   // ms
    float sidechain = 20.0f;  // Hz, detector high-pass corner; 20 or below is off
    float makeup = 0.0f;      // dB
    int detector = 0;         // 0 peak, 1 RMS
};
