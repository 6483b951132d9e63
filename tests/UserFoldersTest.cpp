/*
 * Checks that support::userConfigFolder uses the config-home variable only when it holds an
 * absolute path, and otherwise falls back to .config in the user's home; each case sets the
 * variable for its own scope through vtest::ScopedConfigHome.
 */
#include "support/UserFolders.h"
#include "tests/TestHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
// The expected fallback folder, built the same way for every case.
juce::File homeConfig()
{
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
}
} // namespace

TEST (UserConfigFolder, FollowsAnAbsoluteXdgConfigHome)
{
    const vtest::ScopedConfigHome config (std::string ("/tmp/vantory-xdg-elsewhere"));
    EXPECT_EQ (support::userConfigFolder(), juce::File ("/tmp/vantory-xdg-elsewhere"));
}

TEST (UserConfigFolder, FallsBackToDotConfigWhenUnsetEmptyOrNotAbsolute)
{
    // An empty optional stands for an unset variable; "~/config" counts as not absolute because no
    // tilde expansion is expected.
    for (const std::optional<std::string>& value :
         { std::optional<std::string>(), std::optional<std::string> (""),
           std::optional<std::string> ("relative/config"), std::optional<std::string> ("~/config") })
    {
        const vtest::ScopedConfigHome config (value);
        // The streamed value names the failing case, with "(unset)" for the empty optional.
        EXPECT_EQ (support::userConfigFolder(), homeConfig()) << (value ? *value : "(unset)");
    }
}
