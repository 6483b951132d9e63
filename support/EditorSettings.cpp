#include "support/EditorSettings.h"

#include "support/UntrustedXml.h"
#include "support/UserFolders.h"

juce::File editorSettingsFile()
{
    return support::userConfigFolder().getChildFile ("Brindlecote").getChildFile ("KSV Vantory.settings");
}

namespace
{
// Far beyond what this file ever holds; anything larger is not ours.
constexpr juce::int64 maxSettingsBytes = 1 << 20;

// Whether the file holds anything but the plain XML that a settings file is written as.
// One that cannot be opened does not count: the framework cannot read it either.
bool holdsForeignText (const juce::File& file)
{
    if (file.getSize() > maxSettingsBytes)
        return true;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, maxSettingsBytes);
    const auto xml = support::parseUntrustedXml (static_cast<const char*> (bytes.getData()), bytes.getSize());
    return xml == nullptr || ! xml->hasTagName ("PROPERTIES");
}
} // namespace

std::unique_ptr<juce::PropertiesFile> openEditorSettings (const juce::File& file)
{
    // The file is named here, so the framework reads only the options for loading and
    // saving, and their defaults are what it needs: XML, saved 3 s after a change, key
    // case kept, no process lock.
    const juce::PropertiesFile::Options options;

    if (file.existsAsFile() && holdsForeignText (file))
    {
        const auto aside = file.getSiblingFile (file.getFileName() + ".broken");
        if (! file.moveFileTo (aside))
            return std::make_unique<juce::PropertiesFile> (juce::File(), options);
    }

    return std::make_unique<juce::PropertiesFile> (file, options);
}

juce::PropertiesFile& getEditorSettings()
{
    static const auto settings = openEditorSettings (editorSettingsFile());
    return *settings;
}
