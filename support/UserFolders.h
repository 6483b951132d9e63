#pragma once

#include <juce_core/juce_core.h>

namespace support
{
// Where per-user settings live on Linux: $XDG_CONFIG_HOME when it holds an absolute
// path, else ~/.config. JUCE 7 puts a PropertiesFile under ~/<folderName> and its
// application data folder is always ~/.config; both deliverables go through here
// instead, so the program and the plug-in find the same files.
juce::File userConfigFolder();
} // namespace support
