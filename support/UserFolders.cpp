#include "support/UserFolders.h"

namespace support
{
juce::File userConfigFolder()
{
    // XDG says to ignore a relative value, and "~" is a shell's expansion, not a path.
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    if (configured.startsWithChar ('/'))
        return juce::File (configured);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}
} // namespace support
