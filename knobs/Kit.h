#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace ksv::knobs
{
// The parsed description of one knob kit. A Kit owns none of the bytes it points at:
// they live in the KitStore until the process ends, so a Kit copies and moves freely.
struct Kit
{
    struct Blob
    {
        const void* data = nullptr;
        juce::uint64 size = 0;
    };

    using Loader = std::function<Blob (const juce::String& fileName)>;
    using ResourceGetter = std::function<const char*(const char* resourceName, int& size)>;

    std::vector<Blob> darkFrames;
    std::vector<Blob> litFrames;
    Blob collarOff, collarOn;
    int frames = 0, frame_px = 0, canvas_px = 0, display_px = 0, segments = 0;
    float start_deg = -150.0f, end_deg = 150.0f;

    static Kit fromLoader (const juce::String& name, const Loader& loader);
    static Kit fromBinaryData (const juce::String& name, const ResourceGetter& getter);

    // Limits on what a manifest may ask for. A kit beyond them is a broken file, and
    // honouring it would exhaust memory or stall the painter, so values are clamped.
    static constexpr int maxFrames = 4096;
    static constexpr int maxPixels = 4096;
    static constexpr int maxSegments = 1024;
    static constexpr float maxDegrees = 360.0f;
    static constexpr size_t maxManifestBytes = 64 * 1024;
    static constexpr int maxManifestDepth = 32;
    // Members of one object: the framework's look-up of each new key walks the ones
    // before it, so very many members take quadratic time. A manifest has seven.
    static constexpr int maxManifestMembers = 256;
};

// A kit's file name and the key it is found under: '.' and '-' become '_'.
juce::String keyForFileName (const juce::String& fileName);

// The frame index as kit file names write it: at least three digits.
juce::String frameIndexText (int index);

// Process-wide store of kit folders, each read once and kept until the process ends.
class KitStore
{
public:
    using NameTable = std::map<juce::String, juce::MemoryBlock>;

    static Kit::ResourceGetter resources (const juce::String& kitName, const juce::File& fallbackFolder);
    static std::shared_ptr<const NameTable> loadFolder (const juce::File& folder);

    // A file larger than this is not a kit image; its entry stays empty.
    static constexpr juce::int64 maxFileBytes = 16 * 1024 * 1024;

    KitStore() = delete;
};

// The editor's kit, "ksv_knob_scallop_black_nologo", read from disk on the first call only.
Kit defaultKit();
} // namespace ksv::knobs
