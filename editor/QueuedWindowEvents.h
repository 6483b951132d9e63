#pragma once

// Sees that the framework handles the window system's events for our windows when they
// arrive, not when some later event comes.
//
// On Linux the framework handles X events when the X connection's socket has data to
// read. Xlib reads all the events that have arrived whenever it waits for a reply, and
// the framework waits for one when it destroys a window, as it does for every menu, box
// and dialog that closes: read then, outside the framework's handler, the events wait in
// Xlib's queue until something else arrives on the socket. Among them is the Expose of
// the area that the closed window leaves, so the window goes on showing the closed menu
// until the pointer moves over it. At every frame of the window this looks for events
// waiting there and, when there are some, runs the framework's handler for them. On
// other systems this does nothing.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class QueuedWindowEvents
{
public:
    // Follows the component into whatever desktop window holds it; the component outlives this.
    explicit QueuedWindowEvents (juce::Component&);
    ~QueuedWindowEvents();

private:
    std::unique_ptr<juce::VBlankAttachment> frames;

    JUCE_DECLARE_NON_COPYABLE (QueuedWindowEvents)
};
