#pragma once

// Tells the window manager that the desktop window holding a component of fixed size can
// be moved, minimised and closed, but neither resized nor maximised. The framework says
// so for a window whose title bar the window manager draws. For one whose title bar it
// draws itself, as the standalone program's, it only asks for no decorations, and the
// size limits it sets are replaced each time it sends the window's bounds again (at a
// move, a resize, or a repaint after a pause): a window manager then maximises the
// window on request.

#include <juce_gui_basics/juce_gui_basics.h>

class FixedWindowSize : private juce::ComponentListener
{
public:
    // Follows the content into whatever desktop window holds it; the content outlives this.
    explicit FixedWindowSize (juce::Component& content);
    ~FixedWindowSize() override;

private:
    void componentParentHierarchyChanged (juce::Component&) override;
    void stateWindowFunctions() const;

    juce::Component& content;

    JUCE_DECLARE_NON_COPYABLE (FixedWindowSize)
};
