// The framework declares its X11 layer only to a file that asks before its first include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/QueuedWindowEvents.h"

#if JUCE_LINUX || JUCE_BSD

namespace
{
void handOverQueuedEvents (juce::Component& component)
{
    auto* peer = component.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    if (peer == nullptr || display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    // Only what Xlib holds already: this reads nothing from the socket.
    if (x->xEventsQueued (display, QueuedAlready) == 0)
        return;

    // Sent with no event mask, the event goes to the client that made the window: us.
    XEvent wake {};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    // An atom is the X server's, the same for every connection to it.
    static const auto meaningless = juce::XWindowSystemUtilities::Atoms::getCreating (display, "_VANTORY_WAKE");
    wake.xclient.message_type = meaningless;
    wake.xclient.format = 32;
    x->xSendEvent (display, wake.xclient.window, False, NoEventMask, &wake);
    x->xFlush (display);
}
} // namespace

QueuedWindowEvents::QueuedWindowEvents (juce::Component& component)
    : frames (std::make_unique<juce::VBlankAttachment> (&component, [&component] { handOverQueuedEvents (component); }))
{
}

#else

QueuedWindowEvents::QueuedWindowEvents (juce::Component&) {}

#endif

QueuedWindowEvents::~QueuedWindowEvents() = default;
