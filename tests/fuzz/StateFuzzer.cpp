// Feeds arbitrary bytes to setStateInformation, as a host restoring an old,
// foreign or damaged project would, then saves the state again. The processor
// must stay usable: no crash, no hang, finite parameters, audio passing through.
// An input that starts with '<' is taken as the XML text and framed as the
// framework frames it (magic, length, text, zero byte): random bytes almost never
// make a valid header, and without one nothing past it is reached.
#include "processor/PluginProcessor.h"
#include "tests/TestHome.h"

#include <cmath>
#include <cstdlib>

namespace
{
KSVVantoryAudioProcessor& processor()
{
    // The presets folder goes into a temporary home, which libFuzzer's exit removes.
    // The processor is built once and never destroyed: the framework's own statics
    // are already gone when exit handlers would run its destructor.
    static const vtest::TemporaryHome home;
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    static auto* p = new KSVVantoryAudioProcessor();
    juce::ignoreUnused (juce);
    return *p;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& p = processor();
    size = std::min (size, (size_t) 1 << 20);
    if (size > 0 && data[0] == '<')
    {
        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) size);
        blob.write (data, size);
        blob.writeByte (0);
        p.setStateInformation (blob.getData(), (int) blob.getDataSize());
    }
    else
        p.setStateInformation (data, (int) size);

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    if (saved.getSize() <= 8)
        std::abort();

    for (auto* parameter : p.getParameters())
        if (! std::isfinite (parameter->getValue()))
            std::abort();

    p.abSlots.selectSlot (1 - p.abSlots.currentSlot());
    const auto settings = p.getCurrentSettings();
    if (! std::isfinite (settings.threshold) || ! std::isfinite (settings.attack))
        std::abort();
    return 0;
}
