#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

namespace vtest
{
// Points HOME and the XDG folders at a fresh directory for the life of the test
// process, so that no test ever reads or writes the real user's files.
class TemporaryHome
{
public:
    TemporaryHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantory-home-XXXXXX").string();
        if (mkdtemp (pattern.data()) == nullptr)
            std::abort();
        path = pattern;
        setenv ("HOME", path.c_str(), 1);
        setenv ("XDG_CONFIG_HOME", (path / ".config").c_str(), 1);
        setenv ("XDG_DATA_HOME", (path / ".local/share").c_str(), 1);
        unsetenv ("XDG_DOCUMENTS_DIR");
    }

    ~TemporaryHome()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    const std::filesystem::path& get() const { return path; }

private:
    std::filesystem::path path;
};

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
} // namespace vtest
