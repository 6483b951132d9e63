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
    juce::ScopedJuceInitialiser_GUI juce;
    KSVVantoryAudioProcessor processor;
    juce::File input;
};

Session& session()
{
    // Never the real user's presets. The home is a plain static, so libFuzzer's exit
    // removes it; the session is built once and never destroyed, because the
    // framework's own statics are already gone when exit handlers would run its
    // destructor.
    static const vtest::TemporaryHome home;
    static auto* s = new Session { {}, {}, juce::File (home.get().string()).getChildFile ("input.kqpreset") };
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

    // Each input meets an empty presets folder: copies left by earlier inputs would make
    // the runs depend on one another and slow every rescan down.
    for (const auto& copy : presets.getPresetFolder().findChildFiles (juce::File::findFiles, false))
        copy.deleteFile();
    presets.rescanUserPresets();
    return 0;
}
