// Stands in for xdg-open in the opener tests. It writes what it was given to the file
// that VANTORY_FAKE_OPENER_LOG names: a line per argument, and to the same name with
// ".fds" a line per open descriptor with what it leads to. A program rather than a
// script, so that no shell's own descriptors mix with the ones it was handed. The log
// comes last, under its name at once, so that a reader never sees half of it.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

int main (int argc, char** argv)
{
    const char* log = std::getenv ("VANTORY_FAKE_OPENER_LOG");
    if (log == nullptr)
        return 2;

    // Looked at before this program opens anything of its own.
    std::string descriptors;
    rlimit limit {};
    const long highest = getrlimit (RLIMIT_NOFILE, &limit) == 0 ? (long) limit.rlim_cur : 1024;
    for (int fd = 0; fd < highest && fd < 65536; ++fd)
    {
        if (fcntl (fd, F_GETFD) == -1)
            continue;
        char target[4096] = {};
        const auto link = "/proc/self/fd/" + std::to_string (fd);
        const auto length = readlink (link.c_str(), target, sizeof (target) - 1);
        descriptors += std::to_string (fd) + " " + (length > 0 ? std::string (target, (size_t) length) : "?") + "\n";
    }

    std::string arguments;
    for (int i = 1; i < argc; ++i)
        arguments += std::string (argv[i]) + "\n";

    const auto write = [] (const std::string& path, const std::string& text)
    {
        const auto part = path + ".part";
        if (auto* file = std::fopen (part.c_str(), "w"))
        {
            std::fputs (text.c_str(), file);
            std::fclose (file);
            std::rename (part.c_str(), path.c_str());
        }
    };
    write (std::string (log) + ".fds", descriptors);
    write (log, arguments);
    return 0;
}
