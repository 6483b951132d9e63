#pragma once

// The editor's per-user settings file ("tourSeen"), shared by both deliverables.

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

// The editor's settings: one file for the process, opened on first use and kept until
// the process ends.
juce::PropertiesFile& getEditorSettings();

// <user config folder>/Brindlecote/KSV Vantory.settings.
juce::File editorSettingsFile();

// Opens a settings file. The framework's readers trust what they read, so a file that is
// not the plain XML that this file type writes is first renamed to "<name>.broken" (kept
// for the user, never read) and the settings start empty; when it cannot be renamed they
// start empty and are kept in memory only. A file that cannot be read also reads as empty.
std::unique_ptr<juce::PropertiesFile> openEditorSettings (const juce::File& file);
