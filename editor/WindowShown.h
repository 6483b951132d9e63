#pragma once

// Whether the window that holds a component is on the screen. A host may hide its window
// and keep the editor in it for the next opening (Ardour's close button does): our own
// window stays mapped but becomes unviewable with the host's around it, and no event
// tells us so. So this asks the X server four times a second, one round trip each (the
// window's map state, which is viewable only while every window around it is mapped),
// and reports each change. A component in no window yet counts as shown (a host puts
// the editor into one at once), and so does one whose window cannot be asked about:
// a system without X11, or a window that has just gone.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class WindowShown final : private juce::Timer
{
public:
    WindowShown (juce::Component& component, std::function<void (bool shown)> onChange);
    ~WindowShown() override;

    bool isShown() const noexcept { return shown; }

private:
    void timerCallback() override;

    juce::Component& component;
    std::function<void (bool)> onChange;
    bool shown = true;

    JUCE_DECLARE_NON_COPYABLE (WindowShown)
};
