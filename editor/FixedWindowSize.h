#pragma once

// Tells the window manager that the desktop window holding a component of fixed size can
// be moved, minimised, restored and closed as any window, but neither resized, maximised
// nor made full screen. The framework says so for a window whose title bar the window
// manager draws. For one whose title bar it draws itself, as the standalone program's, it
// only asks for no decorations, and the size limits it sets are replaced each time it
// sends the window's bounds again (at a move, a resize, or a repaint after a pause): a
// window manager then maximises the window on request. It also gives such a window the
// type of one that the window manager is to leave alone, which openbox reads as "neither
// move nor resize": the window then moves only by a drag on its own title bar. Openbox
// puts any normal window full screen on request, whatever its hints: this one comes back
// at once. On systems without X11 this does nothing.

#include <juce_gui_basics/juce_gui_basics.h>

class FixedWindowSize : private juce::ComponentListener, private juce::Timer
{
public:
    // Follows the content into whatever desktop window holds it; the content outlives this.
    explicit FixedWindowSize (juce::Component& content);
    ~FixedWindowSize() override;

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void timerCallback() override;
    void followWindow();
    void stateWindowFunctions() const;
    bool leaveFullScreen() const; // whether it was full screen

    juce::Component& content;
    juce::Component::SafePointer<juce::Component> window; // the desktop window, while listened to
    juce::Rectangle<int> normalBounds;                    // the window's, when last seen not full screen

    JUCE_DECLARE_NON_COPYABLE (FixedWindowSize)
};
