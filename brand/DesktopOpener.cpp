#include "brand/DesktopOpener.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kq
{
namespace
{
bool isRegularFileOrFolder (const juce::File& file)
{
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    return std::filesystem::is_regular_file (path, error) || std::filesystem::is_directory (path, error);
}

// Where execvp would look for xdg-open, worked out before the fork: between fork and
// exec a child of a threaded process may only make calls that take no lock.
std::vector<std::string> openerPaths()
{
    const char* path = std::getenv ("PATH");
    const std::string folders = path != nullptr ? path : "/bin:/usr/bin";
    std::vector<std::string> paths;
    for (std::size_t begin = 0;;)
    {
        const auto end = folders.find (':', begin);
        const auto folder = folders.substr (begin, end == std::string::npos ? std::string::npos : end - begin);
        paths.push_back ((folder.empty() ? std::string (".") : folder) + "/xdg-open");
        if (end == std::string::npos)
            return paths;
        begin = end + 1;
    }
}

// A descriptor above the standard three, closed on exec; -1 stays -1. A host may run
// with one of the three closed, and the child puts /dev/null on all of them.
int aboveStandard (int fd)
{
    if (fd < 0 || fd > STDERR_FILENO)
        return fd;
    const int moved = fcntl (fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close (fd);
    return moved;
}

// Only the standard three reach xdg-open: every other descriptor of the host (devices,
// sockets, session files) is closed when it starts.
void closeOthersOnExec (int highestToClose)
{
    if (close_range (STDERR_FILENO + 1, ~0u, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    for (int fd = STDERR_FILENO + 1; fd <= highestToClose; ++fd)
        fcntl (fd, F_SETFD, FD_CLOEXEC);
}

[[noreturn]] void reportAndExit (int errorPipe, int error)
{
    [[maybe_unused]] const auto written = write (errorPipe, &error, sizeof (error));
    _exit (127);
}

// Starts xdg-open with the target as its one argument and reports whether it started.
// xdg-open may stay until the program it starts is closed, so it is not our child: a
// middle child starts it and ends at once, and is reaped here at once; xdg-open then
// belongs to init (or the session's reaper), and nothing is left for us to reap,
// whatever becomes of this process, its timers or its windows. The pipe carries a
// failed exec's errno; it closes on exec.
bool startOpener (const juce::String& target)
{
    const auto paths = openerPaths();
    const std::string argument = target.toStdString();
    char name[] = "xdg-open";
    char* const arguments[] = { name, const_cast<char*> (argument.c_str()), nullptr };

    rlimit limit {};
    const int highest =
        getrlimit (RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY ? (int) limit.rlim_cur - 1 : 1023;

    int ends[2] = { -1, -1 };
    if (pipe2 (ends, O_CLOEXEC) != 0)
        return false;
    const int readEnd = aboveStandard (ends[0]), writeEnd = aboveStandard (ends[1]);
    const int devNull = aboveStandard (open ("/dev/null", O_RDWR | O_CLOEXEC));
    const auto closeAll = [&]
    {
        for (const int fd : { readEnd, writeEnd, devNull })
            if (fd >= 0)
                close (fd);
    };
    if (readEnd < 0 || writeEnd < 0 || devNull < 0)
    {
        closeAll();
        return false;
    }

    const pid_t middle = fork();
    if (middle == 0)
    {
        const pid_t opener = fork();
        if (opener < 0)
            reportAndExit (writeEnd, errno);
        if (opener > 0)
            _exit (0);

        for (const int standard : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO })
            if (dup2 (devNull, standard) < 0)
                reportAndExit (writeEnd, errno);
        closeOthersOnExec (highest);
        int error = ENOENT;
        for (const auto& path : paths)
        {
            execv (path.c_str(), arguments);
            error = errno;
        }
        reportAndExit (writeEnd, error);
    }

    if (middle < 0)
    {
        closeAll();
        return false;
    }

    // ECHILD: a host that ignores SIGCHLD, or reaps every child itself, took it.
    while (waitpid (middle, nullptr, 0) < 0 && errno == EINTR)
    {
    }
    close (writeEnd);
    int error = 0;
    ssize_t got = 0;
    while ((got = read (readEnd, &error, sizeof (error))) < 0 && errno == EINTR)
    {
    }
    close (readEnd);
    close (devNull);
    return got == 0; // closed by the exec, with nothing written
}

bool launch (const juce::String& target)
{
    // A leading '-' would be read as an option of xdg-open.
    if (target.isEmpty() || target.startsWithChar ('-'))
        return false;
    return startOpener (target);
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
