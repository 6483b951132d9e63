#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace kq
{
struct PresetValue
{
    juce::String paramID;
    float value = 0.0f; // real units, not normalised
};

struct FactoryPreset
{
    juce::String name;
    std::vector<PresetValue> values; // parameters left out take their defaults
};

/** What an import did: true when the file held a preset, which is now current. */
struct ImportResult
{
    bool applied = false;
    bool copied = false; // its copy is in the presets folder
    explicit operator bool() const noexcept { return applied; }
};

// The maker's preset library: factory presets in memory, user presets as
// ".kqpreset" files in one per-user folder, and a record of the current preset
// ("KQ_PRESET") inside the parameter state, so it travels with the saved state.
// Message thread only.
class PresetManager : public juce::ChangeBroadcaster, private juce::ValueTree::Listener
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& companyName,
                   const juce::String& pluginName);
    ~PresetManager() override;

    void setFactoryPresets (std::vector<FactoryPreset> presets);

    int getNumFactoryPresets() const;
    int getNumUserPresets() const;
    juce::File getPresetFolder() const;

    // Positions 0 ... F-1 are the factory presets, F ... F+U-1 the user files.
    juce::String getPresetName (int index) const;
    /** The user file at a position; the empty file for a factory preset or outside the list. */
    juce::File getPresetFile (int index) const;
    int getCurrentPresetIndex() const;
    juce::String getCurrentPresetName() const;
    bool hasPresetLoaded() const;
    bool isUserPresetLoaded() const;
    bool isCurrentUserPresetListed() const;
    bool isModified() const;

    /** False when there is no preset at that position or its file cannot be read:
        then nothing changes. */
    bool loadPreset (int index);
    // Both step over presets that cannot be read.
    void loadNextPreset();
    void loadPreviousPreset();
    void revertToLoaded();

    void rescanUserPresets();
    bool saveUserPreset (const juce::String& name);
    bool overwriteCurrentPreset();
    bool deleteCurrentPreset();
    ImportResult importPreset (const juce::File& file);
    bool exportPreset (const juce::File& file);

    // The file that saving under a name writes: its legal file name in the presets folder.
    juce::File fileForName (const juce::String& name) const;
    /** The file that importing this one writes; the empty file when it holds no preset
        that can be read. */
    juce::File importDestination (const juce::File& file) const;

private:
    using Reader = std::function<juce::ValueTree (const juce::File&, juce::String&)>;

    static juce::File defaultPresetFolder (const juce::String& companyName, const juce::String& pluginName);
    Reader readerFor (const juce::File& file) const;
    juce::ValueTree readPreset (const juce::File& file, juce::String& name) const;
    bool writePreset (const juce::File& target, const juce::String& name, const juce::ValueTree& snapshot) const;

    juce::Array<juce::RangedAudioParameter*> getManagedParameters() const;
    juce::ValueTree captureState() const;
    juce::ValueTree buildFactoryState (const FactoryPreset& preset) const;
    void applyState (const juce::ValueTree& snapshot);
    void setCurrentPreset (const juce::String& name, bool isFactory, const juce::ValueTree& snapshot);
    juce::ValueTree getRecord() const;
    void stepPreset (int direction);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeRedirected (juce::ValueTree& tree) override;

    juce::AudioProcessorValueTreeState& apvts;
    juce::String company;
    juce::String plugin;
    juce::File presetFolder;
    std::vector<FactoryPreset> factoryPresets;
    juce::Array<juce::File> userPresets;
    bool loading = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};
} // namespace kq
