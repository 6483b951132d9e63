// The framework declares its X11 layer only to a file that asks before its first include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/QueuedWindowEvents.h"

#if JUCE_LINUX || JUCE_BSD

// The framework's own step that handles the events of a descriptor, as a host's run loop
// calls it in a plug-in.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace
{
void handOverQueuedEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        // Only what Xlib holds already: this asks the server nothing and reads nothing.
        if (x->xEventsQueued (display, QueuedAlready) == 0)
            return;
    }
    // The handler the framework runs when the connection has data: it takes every event
    // from the queue. No request is made, so nothing can fail on a window gone meanwhile.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (x->xConnectionNumber (display));
}
} // namespace

QueuedWindowEvents::QueuedWindowEvents (juce::Component& component)
    : frames (std::make_unique<juce::VBlankAttachment> (&component, [] { handOverQueuedEvents(); }))
{
}

#else

QueuedWindowEvents::QueuedWindowEvents (juce::Component&) {}

#endif

QueuedWindowEvents::~QueuedWindowEvents() = default;
