// Feeds arbitrary bytes to the preset reader as a ".kqpreset" file to import:
// read, apply, copy into the presets folder. The processor must stay usable.
#include "processor/PluginProcessor.h"
#include "tests/TestHome.h"

#include <cmath>
#include <cstdlib>

namespace
{
struct Session
{
    vtest::TemporaryHome home; // never the real user's presets
    juce::ScopedJuceInitialiser_GUI juce;
    KSVVantoryAudioProcessor processor;
    juce::File input = juce::File (home.get().string()).getChildFile ("input.kqpreset");
};

// Built once and never destroyed: the framework's own statics are already gone
// when exit handlers would run a destructor.
Session& session()
{
    static auto* s = new Session();
    return *s;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& s = session();
    auto& presets = s.processor.presetManager;
    s.input.replaceWithData (data, size);

    presets.importPreset (s.input);
    presets.isModified();
    presets.loadNextPreset();
    presets.revertToLoaded();

    for (auto* parameter : s.processor.getParameters())
        if (! std::isfinite (parameter->getValue()))
            std::abort();
    return 0;
}
