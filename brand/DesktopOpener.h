#pragma once

// Opens files, folders and web addresses with the desktop's handlers. The framework's
// own calls (File::startAsProcess, File::revealToUser, URL::launchInDefaultBrowser)
// run "/bin/sh -c" with the path pasted into the command, and run a file that is
// executable: a manual named like x$(touch y).pdf would run touch. These start
// xdg-open directly with the target as its one argument, so no shell ever reads a
// name, and they hand over only a regular file or a folder that exists. xdg-open gets
// /dev/null for its standard input and output and no other descriptor of the host's, and
// is no child of the host's, so nothing of it waits to be reaped. Message thread only.

#include <juce_core/juce_core.h>

namespace kq
{
/** Opens an existing regular file or folder in the program the desktop has for it;
    false when there is no such file or folder, or xdg-open could not be started. */
bool openWithDesktop (const juce::File& fileOrFolder);

/** Opens a well-formed web address in the default browser; false when it is not one,
    or xdg-open could not be started. */
bool openWithDesktop (const juce::URL& address);

/** Shows an existing folder in the file manager; for an existing file, the folder
    that holds it. A missing one shows nothing (false), as does one that xdg-open could
    not be started for. */
bool revealWithDesktop (const juce::File& fileOrFolder);
} // namespace kq
