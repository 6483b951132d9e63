#include "brand/DesktopOpener.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace kq
{
namespace
{
// xdg-open may stay until the program it starts is closed. Each one is kept until it has
// ended and then reaped, so that it leaves no defunct process: a timer asks every 200 ms
// (isRunning reaps an ended child without waiting) while any is left, and stops when none
// is. Those still running at shutdown are let go.
class LaunchedOpeners final : public juce::DeletedAtShutdown, private juce::Timer
{
public:
    ~LaunchedOpeners() override
    {
        stopTimer();
        clearSingletonInstance();
    }

    bool launch (const juce::String& target)
    {
        auto process = std::make_unique<juce::ChildProcess>();
        if (! process->start (juce::StringArray { "xdg-open", target }, 0))
            return false;
        running.push_back (std::move (process));
        if (! isTimerRunning())
            startTimer (200);
        return true;
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (LaunchedOpeners)

private:
    void timerCallback() override
    {
        running.erase (std::remove_if (running.begin(), running.end(), [] (auto& p) { return ! p->isRunning(); }),
                       running.end());
        if (running.empty())
            stopTimer();
    }

    std::vector<std::unique_ptr<juce::ChildProcess>> running;
};

JUCE_IMPLEMENT_SINGLETON (LaunchedOpeners)

bool isRegularFileOrFolder (const juce::File& file)
{
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    return std::filesystem::is_regular_file (path, error) || std::filesystem::is_directory (path, error);
}

bool launch (const juce::String& target)
{
    // A leading '-' would be read as an option of xdg-open.
    if (target.isEmpty() || target.startsWithChar ('-'))
        return false;
    return LaunchedOpeners::getInstance()->launch (target);
}
} // namespace

bool openWithDesktop (const juce::File& fileOrFolder)
{
    return fileOrFolder != juce::File() && isRegularFileOrFolder (fileOrFolder) &&
           launch (fileOrFolder.getFullPathName());
}

bool openWithDesktop (const juce::URL& address) { return address.isWellFormed() && launch (address.toString (true)); }

bool revealWithDesktop (const juce::File& fileOrFolder)
{
    if (fileOrFolder.isDirectory())
        return openWithDesktop (fileOrFolder);
    return isRegularFileOrFolder (fileOrFolder) && openWithDesktop (fileOrFolder.getParentDirectory());
}
} // namespace kq
