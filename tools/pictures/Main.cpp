// vantory_pictures: writes pictures of the editor to look at, at 1x and 2x, into a folder.
//
//   vantory_pictures FOLDER [widgets] [display] [window] [header] [tour]
//
// Without names it writes them all, each kind in a process of its own. "header" and
// "tour" are grabbed from the screen and need an X server of 2120 x 1280 or more (README:
// "Make the pictures"); the others are drawn off the screen. It runs in a home folder of
// its own, since it saves presets and changes the window's settings.

#include "tools/pictures/Pictures.h"

#include "tests/TestHome.h"
#include "tests/XErrors.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace pictures
{
bool failed (const juce::String& what)
{
    std::fprintf (stderr, "vantory_pictures: %s\n", what.toRawUTF8());
    return false;
}
} // namespace pictures

namespace
{
int usage()
{
    std::fprintf (stderr, "usage: vantory_pictures FOLDER [widgets] [display] [window] [header] [tour]\n");
    return 2;
}

// Runs this program once for each kind of picture, so that each starts as on a fresh
// start: the windows, caches and fades of one kind leave the next kind's pictures alone.
bool writeEachInAProcessOfItsOwn (const juce::File& folder, const juce::StringArray& kinds)
{
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    bool written = true;
    for (const auto& kind : kinds)
    {
        juce::ChildProcess writer;
        if (! writer.start (juce::StringArray { self, folder.getFullPathName(), kind }, juce::ChildProcess::wantStdErr))
            return pictures::failed ("cannot start " + self);
        std::fputs (writer.readAllProcessOutput().toRawUTF8(), stderr);
        written = writer.waitForProcessToFinish (-1) && writer.getExitCode() == 0 && written;
    }
    return written;
}
} // namespace

int main (int argc, char** argv)
{
    using Writer = std::function<bool (const juce::File&)>;
    const std::vector<std::pair<juce::String, Writer>> writers = {
        { "widgets", pictures::writeWidgets },     { "display", pictures::writeCaptureDisplay },
        { "window", pictures::writeWindowStates }, { "header", pictures::writeHeaderStrip },
        { "tour", pictures::writeTourSteps },
    };

    if (argc < 2)
        return usage();
    juce::StringArray chosen;
    for (int i = 2; i < argc; ++i)
    {
        const juce::String name (argv[i]);
        if (std::none_of (writers.begin(), writers.end(), [&] (const auto& w) { return w.first == name; }))
            return usage();
        chosen.add (name);
    }

    // Before the home folder changes: a relative folder is the caller's.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! folder.createDirectory())
    {
        pictures::failed ("cannot create " + folder.getFullPathName());
        return 1;
    }

    if (chosen.isEmpty())
    {
        juce::StringArray all;
        for (const auto& writer : writers)
            all.add (writer.first);
        return writeEachInAProcessOfItsOwn (folder, all) ? 0 : 1;
    }

    const vtest::TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    // Without a window manager, Xlib's default handler ends the process on the first
    // protocol error (the framework asks about atoms that only a window manager creates).
    vtest::ignoreXErrors();

    bool written = true;
    for (const auto& [name, write] : writers)
        if (chosen.contains (name))
            written = write (folder) && written;
    return written ? 0 : 1;
}
