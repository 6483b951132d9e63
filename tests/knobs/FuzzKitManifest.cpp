// libFuzzer target: any bytes as a kit manifest must give a kit within the limits,
// without crashing, hanging or asking for unbounded memory.

#include "knobs/Kit.h"

#include <cmath>
#include <cstdlib>

// Serves the fuzz bytes as the manifest and a tiny dummy image for every other name. It then
// aborts, which the fuzzer reports as a crash, if any field leaves its limit.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using ksv::knobs::Kit;
    static const char image[] = "img";

    const auto kit = Kit::fromLoader ("k",
                                      [data, size] (const juce::String& fileName)
                                      {
                                          if (fileName == "k.json")
                                              return Kit::Blob { data, (juce::uint64) size };

                                          return Kit::Blob { image, sizeof (image) };
                                      });

    // Checks that a value is inside the inclusive range 0 to hi.
    const auto within = [] (int v, int hi) { return v >= 0 && v <= hi; };

    // The two frame lists must have exactly frames entries each, and both angles must be finite
    // with magnitude at most maxDegrees.
    if (! within (kit.frames, Kit::maxFrames) || ! within (kit.frame_px, Kit::maxPixels) ||
        ! within (kit.canvas_px, Kit::maxPixels) || ! within (kit.display_px, Kit::maxPixels) ||
        ! within (kit.segments, Kit::maxSegments) || kit.darkFrames.size() != (size_t) kit.frames ||
        kit.litFrames.size() != (size_t) kit.frames || ! std::isfinite (kit.start_deg) ||
        ! std::isfinite (kit.end_deg) || std::abs (kit.start_deg) > Kit::maxDegrees ||
        std::abs (kit.end_deg) > Kit::maxDegrees)
        std::abort();

    return 0;
}
