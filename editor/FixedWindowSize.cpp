// The framework declares its X11 layer only to a file that asks before its first include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/FixedWindowSize.h"

#if JUCE_LINUX || JUCE_BSD

namespace
{
// The Motif window manager hints: which fields are set, then the window's functions and
// decorations. The window manager reads them as 32-bit items, one long each on the client.
enum : unsigned long
{
    hintsFunctions = 1,
    hintsDecorations = 2,
    functionMove = 4,
    functionMinimise = 8,
    functionClose = 32,
};

::Display* displayOf (juce::ComponentPeer* peer)
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    return peer != nullptr && windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
}

::Window windowOf (juce::ComponentPeer& peer) { return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle(); }

// A window whose title bar the window manager draws has the framework's hints already.
bool drawsItsOwnTitleBar (juce::ComponentPeer& peer)
{
    return (peer.getStyleFlags() & juce::ComponentPeer::windowHasTitleBar) == 0;
}
} // namespace

FixedWindowSize::FixedWindowSize (juce::Component& c) : content (c)
{
    content.addComponentListener (this);
    followWindow();
}

FixedWindowSize::~FixedWindowSize()
{
    if (window != nullptr)
        window->removeComponentListener (this);
    content.removeComponentListener (this);
}

// Also called when the window gets a new peer, whose hints the framework has just written.
void FixedWindowSize::componentParentHierarchyChanged (juce::Component&) { followWindow(); }

void FixedWindowSize::followWindow()
{
    auto* peer = content.getPeer();
    juce::Component* now = peer != nullptr ? &peer->getComponent() : nullptr;
    if (now != window.getComponent())
    {
        if (window != nullptr)
            window->removeComponentListener (this);
        window = now;
        if (now != nullptr)
        {
            now->addComponentListener (this);
            normalBounds = now->getBounds();
        }
    }
    stateWindowFunctions();
}

void FixedWindowSize::stateWindowFunctions() const
{
    auto* peer = content.getPeer();
    auto* display = displayOf (peer);
    if (display == nullptr || ! drawsItsOwnTitleBar (*peer))
        return;

    const auto style = peer->getStyleFlags();
    unsigned long hints[5] = { hintsFunctions | hintsDecorations, functionMove, 0, 0, 0 };
    if ((style & juce::ComponentPeer::windowHasMinimiseButton) != 0)
        hints[1] |= functionMinimise;
    if ((style & juce::ComponentPeer::windowHasCloseButton) != 0)
        hints[1] |= functionClose;

    using juce::XWindowSystemUtilities::Atoms;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    auto* x = juce::X11Symbols::getInstance();
    const auto motif = Atoms::getCreating (display, "_MOTIF_WM_HINTS");
    x->xChangeProperty (display, windowOf (*peer), motif, motif, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*> (hints), 5);
    // In place of the framework's type for a window without decorations: the Motif hints
    // above already ask for none.
    const unsigned long normal = Atoms::getCreating (display, "_NET_WM_WINDOW_TYPE_NORMAL");
    x->xChangeProperty (display, windowOf (*peer), Atoms::getCreating (display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*> (&normal), 1);
}

// The window manager changes the window's state and its size one after the other, in
// either order: what the resize was is clear once both have come.
void FixedWindowSize::componentMovedOrResized (juce::Component& c, bool, bool wasResized)
{
    if (&c != window.getComponent())
        return;
    if (wasResized)
        startTimer (100);
    else if (! isTimerRunning())
        normalBounds = c.getBounds();
}

void FixedWindowSize::timerCallback()
{
    stopTimer();
    if (window == nullptr)
        return;
    if (! leaveFullScreen())
        normalBounds = window->getBounds();
    else if (! normalBounds.isEmpty())
        // The framework has made the full screen the window's only size: the window
        // manager cannot give it its own back.
        window->setBounds (normalBounds);
}

bool FixedWindowSize::leaveFullScreen() const
{
    auto* peer = content.getPeer();
    auto* display = displayOf (peer);
    if (display == nullptr || ! drawsItsOwnTitleBar (*peer))
        return false;

    using juce::XWindowSystemUtilities::Atoms;
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto state = Atoms::getIfExists (display, "_NET_WM_STATE");
    const auto fullScreen = Atoms::getIfExists (display, "_NET_WM_STATE_FULLSCREEN");
    if (state == None || fullScreen == None)
        return false;

    bool isFullScreen = false;
    {
        const juce::XWindowSystemUtilities::GetXProperty property (display, windowOf (*peer), state, 0, 64, false,
                                                                   XA_ATOM);
        if (property.success && property.actualFormat == 32 && property.actualType == XA_ATOM)
        {
            const auto* atoms = juce::unalignedPointerCast<const long*> (property.data);
            isFullScreen = std::find (atoms, atoms + property.numItems, (long) fullScreen) != atoms + property.numItems;
        }
    }
    if (! isFullScreen)
        return false;

    // The window manager's way to take a state back: a request to the root window.
    auto* x = juce::X11Symbols::getInstance();
    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = windowOf (*peer);
    request.xclient.message_type = state;
    request.xclient.format = 32;
    request.xclient.data.l[0] = 0; // remove
    request.xclient.data.l[1] = (long) fullScreen;
    request.xclient.data.l[3] = 1; // from an application
    x->xSendEvent (display, x->xRootWindow (display, x->xDefaultScreen (display)), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &request);
    x->xFlush (display);
    return true;
}

#else

FixedWindowSize::FixedWindowSize (juce::Component& c) : content (c) {}
FixedWindowSize::~FixedWindowSize() = default;
void FixedWindowSize::componentParentHierarchyChanged (juce::Component&) {}
void FixedWindowSize::componentMovedOrResized (juce::Component&, bool, bool) {}
void FixedWindowSize::timerCallback() {}
void FixedWindowSize::followWindow() {}
void FixedWindowSize::stateWindowFunctions() const {}
bool FixedWindowSize::leaveFullScreen() const { return false; }

#endif
