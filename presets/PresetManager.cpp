/*
 * Keeps a plug-in's parameters in step with presets: factory presets given in code, then user
 * presets stored as .kqpreset files in a folder, all reached through one index with the factory
 * presets first. The current preset is recorded as a KQ_PRESET child of the parameter state. That
 * record holds the name, whether the preset is a factory one, and a LOADED snapshot of the values
 * it set. The current index, the displayed name and isModified are all worked out from that
 * record. Loading, reverting and importing set loading while they write, so the tree listener
 * sends change messages only for record changes made elsewhere.
 */
#include "presets/PresetManager.h"

#include "support/ParameterTree.h"
#include "support/UntrustedXml.h"
#include "support/UserFolders.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace kq
{
namespace
{
// The record is found by this exact type, and its snapshot by loadedType. support::paramType,
// idProperty and valueProperty name each entry in a snapshot.
const juce::Identifier presetType ("KQ_PRESET");
const juce::Identifier nameProperty ("name");
const juce::Identifier factoryProperty ("factory");
const juce::Identifier loadedType ("LOADED");
using support::idProperty;
using support::paramType;
using support::valueProperty;

// Filters the folder scan; readerFor compares it without regard to case.
const juce::String presetExtension (".kqpreset");

// A preset is a few kilobytes; anything far larger is not one of ours.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;

// Values read back from files are text; one that is no finite number is skipped.
bool readValue (const juce::ValueTree& child, float& value)
{
    const auto number = support::readFiniteNumber (child.getProperty (valueProperty));
    // Magnitudes above 1e30 are refused too, so the cast to float stays finite.
    if (! number || std::abs (*number) > 1.0e30)
        return false;
    value = (float) *number;
    return true;
}

// A file from anywhere: read with a size limit and parsed only when it is plain,
// well-formed XML (the framework's reader trusts its input).
std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    // The size is checked before reading and again on the bytes that were read, since the file may
    // change between the two.
    if (! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return {};
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes) || (juce::int64) bytes.getSize() > maxPresetFileBytes)
        return {};
    return support::parseUntrustedXml (static_cast<const char*> (bytes.getData()), bytes.getSize());
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& parameterTree, const juce::String& companyName,
                              const juce::String& pluginName)
    : apvts (parameterTree), company (companyName), plugin (pluginName),
      presetFolder (defaultPresetFolder (companyName, pluginName))
{
    // The user list is filled before the listener is added.
    rescanUserPresets();
    apvts.state.addListener (this);
}

PresetManager::~PresetManager() { apvts.state.removeListener (this); }

void PresetManager::setFactoryPresets (std::vector<FactoryPreset> presets)
{
    // Replacing factory presets shifts every user index. The current index follows along because
    // it is found again from the record's name.
    factoryPresets = std::move (presets);
    sendChangeMessage();
}

int PresetManager::getNumFactoryPresets() const { return (int) factoryPresets.size(); }
int PresetManager::getNumUserPresets() const { return userPresets.size(); }
juce::File PresetManager::getPresetFolder() const { return presetFolder; }

juce::String PresetManager::getPresetName (int index) const
{
    const int numFactory = getNumFactoryPresets();
    // Indices run through factory presets first and then user files. For example, with 3 factory
    // and 2 user presets, 0–2 are factory, 3–4 are user, and anything else gives an empty name.
    if (index >= 0 && index < numFactory)
        return factoryPresets[(size_t) index].name;
    if (index >= numFactory && index < numFactory + getNumUserPresets())
        return userPresets[index - numFactory].getFileNameWithoutExtension();
    return {};
}

juce::File PresetManager::getPresetFile (int index) const
{
    const int user = index - getNumFactoryPresets();
    // Factory indices and out-of-range indices give an empty File.
    return user >= 0 && user < getNumUserPresets() ? userPresets[user] : juce::File();
}

// Only reads: the bar asks 12 times a second, and a fresh state has no record until a
// preset is loaded, saved or restored. An absent record reads as an empty one.
juce::ValueTree PresetManager::getRecord() const { return apvts.state.getChildWithName (presetType); }

int PresetManager::getCurrentPresetIndex() const
{
    const auto record = getRecord();
    const auto name = record.getProperty (nameProperty).toString();
    // An absent record, or one with an empty name, means no current preset.
    if (name.isEmpty())
        return -1;

    // A factory preset is matched by name, and the first match wins.
    if ((bool) record.getProperty (factoryProperty))
    {
        for (size_t i = 0; i < factoryPresets.size(); ++i)
            if (factoryPresets[i].name == name)
                return (int) i;
        return -1;
    }

    // A user preset lives in the file that its name maps to, since the name may hold
    // characters that file names may not. A file placed by hand under the very name counts too.
    const auto mapped = fileForName (name).getFileName();
    // A mapped file name is tried first, then a file whose name is exactly the preset name.
    for (int j = 0; j < userPresets.size(); ++j)
        if (userPresets[j].getFileName() == mapped)
            return getNumFactoryPresets() + j;
    for (int j = 0; j < userPresets.size(); ++j)
        if (userPresets[j].getFileNameWithoutExtension() == name)
            return getNumFactoryPresets() + j;
    return -1;
}

juce::String PresetManager::getCurrentPresetName() const
{
    const auto name = getRecord().getProperty (nameProperty).toString();
    // The label falls back to "INIT" when nothing is recorded.
    return name.isEmpty() ? juce::String ("INIT") : name;
}

bool PresetManager::hasPresetLoaded() const { return getRecord().getProperty (nameProperty).toString().isNotEmpty(); }

bool PresetManager::isUserPresetLoaded() const
{
    return hasPresetLoaded() && ! (bool) getRecord().getProperty (factoryProperty);
}

bool PresetManager::isCurrentUserPresetListed() const
{
    // True only while the loaded user preset's file is still in the scanned list.
    return isUserPresetLoaded() && getCurrentPresetIndex() >= getNumFactoryPresets();
}

bool PresetManager::isModified() const
{
    // Values are compared in normalised form within 1e-5. Parameters not in the snapshot, and
    // entries whose value will not read, are not compared.
    const auto loaded = getRecord().getChildWithName (loadedType);
    if (! loaded.isValid())
        return false;

    for (const auto& child : loaded)
    {
        float value = 0.0f;
        auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString());
        if (parameter != nullptr && readValue (child, value) &&
            std::abs (parameter->convertTo0to1 (value) - parameter->getValue()) > 1e-5f)
            return true;
    }
    return false;
}

// A factory preset always loads. A user file that will not read returns false before any parameter
// is changed.
bool PresetManager::loadPreset (int index)
{
    const int numFactory = getNumFactoryPresets();
    if (index < 0 || index >= numFactory + getNumUserPresets())
        return false;

    // loading is set before any tree change, so the listener stays silent and a single change
    // message is sent at the end.
    const juce::ScopedValueSetter<bool> silence (loading, true);
    const support::ScopedTreeOperation operation (apvts);

    if (index < numFactory)
    {
        const auto& preset = factoryPresets[(size_t) index];
        const auto snapshot = buildFactoryState (preset);
        applyState (snapshot);
        setCurrentPreset (preset.name, true, snapshot);
    }
    else
    {
        juce::String name;
        const auto snapshot = readPreset (userPresets[index - numFactory], name);
        if (! snapshot.isValid())
            return false;
        applyState (snapshot);
        setCurrentPreset (name, false, snapshot);
    }

    sendChangeMessage();
    return true;
}

void PresetManager::loadNextPreset() { stepPreset (1); }
void PresetManager::loadPreviousPreset() { stepPreset (-1); }

void PresetManager::stepPreset (int direction)
{
    const int total = getNumFactoryPresets() + getNumUserPresets();
    if (total == 0)
        return;

    // Without a current preset, next starts at the first and previous at the last.
    const int current = getCurrentPresetIndex();
    // For example, with 5 presets and none current, next starts from 4 and lands on (4 + 1 + 5) %
    // 5 = 0, while previous starts from 0 and lands on 4. Adding total keeps the result
    // non-negative when direction is -1.
    int index = current >= 0 ? current : (direction > 0 ? total - 1 : 0);

    // A file that cannot be read would stop the arrows there: step over it, once round at most.
    for (int tried = 0; tried < total; ++tried)
    {
        index = (index + direction + total) % total;
        if (loadPreset (index))
            return;
    }
}

void PresetManager::revertToLoaded()
{
    // The loaded snapshot is applied again, and the record, including its name, is left as it is.
    const auto loaded = getRecord().getChildWithName (loadedType);
    if (! loaded.isValid())
        return;

    const juce::ScopedValueSetter<bool> silence (loading, true);
    const support::ScopedTreeOperation operation (apvts);
    applyState (loaded);
    sendChangeMessage();
}

juce::Array<juce::RangedAudioParameter*> PresetManager::getManagedParameters() const
{
    juce::Array<juce::RangedAudioParameter*> managed;
    // Only ranged parameters are managed: others are neither captured nor reset to defaults.
    for (auto* parameter : apvts.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            managed.add (ranged);
    return managed;
}

juce::ValueTree PresetManager::captureState() const
{
    // Values are stored in plain units, not normalised ones, as doubles.
    juce::ValueTree snapshot (loadedType);
    for (auto* parameter : getManagedParameters())
        snapshot.appendChild (
            juce::ValueTree (paramType,
                             { { idProperty, parameter->getParameterID() },
                               { valueProperty, (double) parameter->convertFrom0to1 (parameter->getValue()) } }),
            nullptr);
    return snapshot;
}

juce::ValueTree PresetManager::buildFactoryState (const FactoryPreset& preset) const
{
    juce::ValueTree snapshot (loadedType);
    // Entries with unknown IDs are dropped, and values are snapped to a legal value of the
    // parameter's range.
    for (const auto& entry : preset.values)
        if (auto* parameter = apvts.getParameter (entry.paramID))
            snapshot.appendChild (
                juce::ValueTree (
                    paramType,
                    { { idProperty, entry.paramID },
                      { valueProperty, (double) parameter->getNormalisableRange().snapToLegalValue (entry.value) } }),
                nullptr);
    return snapshot;
}

void PresetManager::applyState (const juce::ValueTree& snapshot)
{
    if (! snapshot.isValid())
        return;

    // Every ID listed counts, even one whose value later fails to read; such a parameter keeps its
    // current value.
    std::set<juce::String> listed;
    for (const auto& child : snapshot)
        listed.insert (child.getProperty (idProperty).toString());

    // Parameters absent from the snapshot go back to their defaults before the listed values are
    // set, so a preset that omits one never inherits the previous setting.
    for (auto* parameter : getManagedParameters())
        if (listed.count (parameter->getParameterID()) == 0)
            parameter->setValueNotifyingHost (parameter->getDefaultValue());

    for (const auto& child : snapshot)
    {
        float value = 0.0f;
        // Children of other types, and unreadable values, are skipped.
        if (! child.hasType (paramType) || ! readValue (child, value))
            continue;
        if (auto* parameter = apvts.getParameter (child.getProperty (idProperty).toString()))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

void PresetManager::setCurrentPreset (const juce::String& name, bool isFactory, const juce::ValueTree& snapshot)
{
    const support::ScopedTreeOperation operation (apvts);
    // The snapshot is stored as a deep copy, so later changes to the caller's tree cannot alter
    // the record. An empty name, as used after the last preset is deleted, makes hasPresetLoaded
    // false.
    auto record = apvts.state.getOrCreateChildWithName (presetType, nullptr);
    record.setProperty (nameProperty, name, nullptr);
    record.setProperty (factoryProperty, isFactory, nullptr);
    record.removeAllChildren (nullptr);
    if (snapshot.isValid())
        record.appendChild (snapshot.createCopy(), nullptr);
}

void PresetManager::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    // Only changes to the record itself matter here; property changes on other trees are ignored.
    if (! loading && tree.hasType (presetType))
        sendChangeMessage();
}

void PresetManager::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    if (! loading && child.hasType (presetType))
        sendChangeMessage();
}

void PresetManager::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (! loading && child.hasType (presetType))
        sendChangeMessage();
}

void PresetManager::valueTreeRedirected (juce::ValueTree&)
{
    // The whole state tree was replaced, so the record may differ completely.
    if (! loading)
        sendChangeMessage();
}

// ------------------------------------------------------------------ files

juce::File PresetManager::defaultPresetFolder (const juce::String& companyName, const juce::String& pluginName)
{
    // The per-user settings folder, which follows $XDG_CONFIG_HOME; JUCE 7's
    // application data folder on Linux is always ~/.config.
    const juce::File candidates[] {
        // The settings folder is tried first and the documents folder second.
        support::userConfigFolder().getChildFile (companyName).getChildFile (pluginName).getChildFile ("Presets"),
        juce::File::getSpecialLocation (juce::File::userDocumentsDirectory)
            .getChildFile (companyName)
            .getChildFile (pluginName)
            .getChildFile ("Presets"),
    };

    for (const auto& candidate : candidates)
    {
        // The first candidate that is a writable folder, or that can be created, is used.
        if (candidate.isDirectory() && candidate.hasWriteAccess())
            return candidate;
        if (! candidate.exists() && candidate.createDirectory().wasOk())
            return candidate;
    }
    // If neither works, the documents path is returned anyway, and saving later tries to create
    // it.
    return candidates[1];
}

void PresetManager::rescanUserPresets()
{
    // The list is emptied first, so a missing folder leaves no user presets.
    userPresets.clear();
    if (! presetFolder.isDirectory())
        return;

    for (const auto& entry :
         juce::RangedDirectoryIterator (presetFolder, false, "*" + presetExtension, juce::File::findFiles))
        userPresets.add (entry.getFile());

    // Full paths compared without regard to case, so both deliverables list alike.
    std::sort (userPresets.begin(), userPresets.end(),
               [] (const juce::File& a, const juce::File& b)
               { return a.getFullPathName().toUpperCase().compare (b.getFullPathName().toUpperCase()) < 0; });
}

juce::File PresetManager::fileForName (const juce::String& name) const
{
    // Joined by hand: getChildFile would take a name that starts with '~' for
    // another user's home folder, and so write outside the presets folder.
    return juce::File (presetFolder.getFullPathName() + juce::File::getSeparatorString() +
                       juce::File::createLegalFileName (name) + presetExtension);
}

PresetManager::Reader PresetManager::readerFor (const juce::File& file) const
{
    // Any other extension gives an empty reader, and readPreset then returns an invalid tree.
    if (! file.getFileExtension().equalsIgnoreCase (presetExtension))
        return {};

    return [] (const juce::File& source, juce::String& name) -> juce::ValueTree
    {
        const auto xml = parsePresetFile (source);
        // The root tag must be KQPRESET, in any case.
        if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("KQPRESET"))
            return {};

        // The name is taken from the attribute, or from the file name when the attribute is
        // absent.
        name = xml->hasAttribute ("name") ? xml->getStringAttribute ("name") : source.getFileNameWithoutExtension();

        // The tag's case is the file's, but the record finds its snapshot by the exact type.
        for (auto* child : xml->getChildIterator())
            if (child->getTagName().equalsIgnoreCase (loadedType.toString()))
            {
                juce::ValueTree snapshot (loadedType);
                // The children are copied into a tree of the exact type, whatever case the file's
                // tag used.
                snapshot.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*child), nullptr);
                return snapshot;
            }
        return {};
    };
}

juce::ValueTree PresetManager::readPreset (const juce::File& file, juce::String& name) const
{
    const auto reader = readerFor (file);
    return reader ? reader (file, name) : juce::ValueTree();
}

bool PresetManager::writePreset (const juce::File& target, const juce::String& name,
                                 const juce::ValueTree& snapshot) const
{
    // Only the name attribute and the LOADED child are read back by readerFor; the other
    // attributes are written but not checked on reading.
    juce::XmlElement root ("KQPRESET");
    root.setAttribute ("format", 1);
    root.setAttribute ("plugin", plugin);
    root.setAttribute ("company", company);
    root.setAttribute ("name", name);
    if (auto xml = snapshot.createXml())
        root.addChildElement (xml.release());
    return root.writeTo (target, {});
}

bool PresetManager::saveUserPreset (const juce::String& name)
{
    // Surrounding spaces are trimmed, so names that differ only in those spaces map to the same
    // file, and it is overwritten.
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;
    if (! presetFolder.isDirectory() && ! presetFolder.createDirectory().wasOk())
        return false;

    const auto target = fileForName (trimmed);
    const auto snapshot = captureState();
    if (! writePreset (target, trimmed, snapshot))
        return false;

    // The rescan happens before the record is set, so getCurrentPresetIndex finds the new file.
    rescanUserPresets();
    setCurrentPreset (trimmed, false, snapshot);
    sendChangeMessage();
    return true;
}

bool PresetManager::overwriteCurrentPreset()
{
    if (! isUserPresetLoaded())
        return false;
    // Writes to the file that the recorded name maps to.
    return saveUserPreset (getRecord().getProperty (nameProperty).toString());
}

bool PresetManager::deleteCurrentPreset()
{
    const int numFactory = getNumFactoryPresets();
    const int position = getCurrentPresetIndex();
    // Only a listed user preset can be deleted; factory presets return false.
    if (! isUserPresetLoaded() || position < numFactory)
        return false;

    const int j = position - numFactory;
    if (j >= getNumUserPresets() || ! userPresets[j].deleteFile())
        return false;

    rescanUserPresets();
    const int total = numFactory + getNumUserPresets();
    // The preset now at the deleted position is loaded, or the last one. For example, with 4
    // factory presets, deleting the third of 3 user presets leaves 6 in total, and jlimit(0, 5, 6)
    // picks 5. With no presets left, the record is cleared.
    if (total > 0)
        loadPreset (juce::jlimit (0, total - 1, numFactory + j));
    else
        setCurrentPreset ({}, false, {});

    sendChangeMessage();
    return true;
}

juce::File PresetManager::importDestination (const juce::File& file) const
{
    juce::String name;
    // Gives the file an import would write, or an empty File when the source will not read.
    return readPreset (file, name).isValid() ? fileForName (name) : juce::File();
}

ImportResult PresetManager::importPreset (const juce::File& file)
{
    juce::String name;
    const auto snapshot = readPreset (file, name);
    if (! snapshot.isValid())
        return {};

    // A failure to create the folder is not checked here; the write that follows simply fails and
    // copied is false.
    if (! presetFolder.isDirectory())
        presetFolder.createDirectory();

    // A failed copy does not stop the import.
    const auto destination = fileForName (name);
    // Importing a file that already sits at its own destination writes nothing.
    const bool copied = destination == file || writePreset (destination, name, snapshot);

    // The rescan comes before the record is set, so the current index can resolve to the copied
    // file.
    rescanUserPresets();
    {
        const juce::ScopedValueSetter<bool> silence (loading, true);
        const support::ScopedTreeOperation operation (apvts);
        applyState (snapshot);
        setCurrentPreset (name, false, snapshot);
    }
    sendChangeMessage();
    return { true, copied };
}

bool PresetManager::exportPreset (const juce::File& file)
{
    const auto recorded = getRecord().getProperty (nameProperty).toString();
    // The recorded name is used, or the target file's name when nothing is recorded.
    const auto name = recorded.isNotEmpty() ? recorded : file.getFileNameWithoutExtension();
    // The extension is always replaced with .kqpreset.
    return writePreset (file.withFileExtension (presetExtension), name, captureState());
}
} // namespace kq
