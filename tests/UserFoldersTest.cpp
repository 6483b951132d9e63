#include "support/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Sets XDG_CONFIG_HOME (or unsets it for nullopt) and puts the old value back.
class ScopedConfigHome
{
public:
    explicit ScopedConfigHome (const std::optional<std::string>& value)
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        if (value)
            setenv ("XDG_CONFIG_HOME", value->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

    ~ScopedConfigHome()
    {
        if (previous)
            setenv ("XDG_CONFIG_HOME", previous->c_str(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
    }

private:
    std::optional<std::string> previous;
};

juce::File homeConfig()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}
} // namespace

TEST (UserConfigFolder, FollowsAnAbsoluteXdgConfigHome)
{
    const ScopedConfigHome config (std::string ("/tmp/vantory-xdg-elsewhere"));
    EXPECT_EQ (support::userConfigFolder(), juce::File ("/tmp/vantory-xdg-elsewhere"));
}

TEST (UserConfigFolder, FallsBackToDotConfigWhenUnsetEmptyOrNotAbsolute)
{
    for (const std::optional<std::string>& value :
         { std::optional<std::string>(), std::optional<std::string> (""),
           std::optional<std::string> ("relative/config"), std::optional<std::string> ("~/config") })
    {
        const ScopedConfigHome config (value);
        EXPECT_EQ (support::userConfigFolder(), homeConfig()) << (value ? *value : "(unset)");
    }
}
