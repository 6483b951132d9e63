// The framework declares its X11 layer only to a file that asks before its first include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/HostKeyboard.h"

// The editor's controls do not take the keyboard when clicked; one that the framework
// focuses by default (it hands the focus to the first control when the window gets it)
// uses no keys.
bool HostKeyboard::usesKeys (const juce::Component* c) noexcept
{
    return c != nullptr && c->getWantsKeyboardFocus() && c->getMouseClickGrabsKeyboardFocus();
}

#if JUCE_LINUX || JUCE_BSD

namespace
{
::Window windowOf (juce::ComponentPeer* peer)
{
    return peer != nullptr ? (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

::Window inputFocus (::Display* display)
{
    ::Window focus = None;
    int revert = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus (display, &focus, &revert);
    return focus;
}

int errorsSeen = 0;
int countError (::Display*, XErrorEvent*)
{
    ++errorsSeen;
    return 0;
}

// Runs requests on a window that may have gone meanwhile, without its errors reaching the
// process's handler (a host's toolkit may end the process on one); whether all went through.
template <typename Requests> bool withoutErrors (::Display* display, Requests&& requests)
{
    auto* x = juce::X11Symbols::getInstance();
    x->xSync (display, False);
    const auto previous = x->xSetErrorHandler (countError);
    errorsSeen = 0;
    const bool done = requests();
    x->xSync (display, False);
    x->xSetErrorHandler (previous);
    return done && errorsSeen == 0;
}

bool hasProperty (::Display* display, ::Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    auto* x = juce::X11Symbols::getInstance();
    const auto result = x->xGetWindowProperty (display, window, property, 0, 0, False, AnyPropertyType, &type, &format,
                                               &items, &after, &data);
    if (data != nullptr)
        x->xFree (data);
    return result == Success && type != None;
}

// The host's window that holds ours: the one that the window manager manages (it carries
// WM_STATE) or, without a window manager, the highest one below the root.
::Window hostWindowAround (::Display* display, ::Window ours)
{
    auto* x = juce::X11Symbols::getInstance();
    const auto wmState = x->xInternAtom (display, "WM_STATE", True);
    ::Window window = ours, highest = None;
    for (;;)
    {
        ::Window root = None, parent = None, *children = nullptr;
        unsigned int count = 0;
        if (x->xQueryTree (display, window, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            x->xFree (children);
        if (parent == None || parent == root)
            break;
        window = highest = parent;
        if (wmState != None && hasProperty (display, window, wmState))
            break;
    }
    return highest;
}
} // namespace

struct HostKeyboard::Impl final : private juce::MouseListener,
                                  private juce::FocusChangeListener,
                                  private juce::ComponentMovementWatcher,
                                  private juce::Timer,
                                  private juce::AsyncUpdater
{
    explicit Impl (juce::Component& e) : juce::ComponentMovementWatcher (&e), editor (e)
    {
        auto& desktop = juce::Desktop::getInstance();
        desktop.addGlobalMouseListener (this);
        desktop.addFocusChangeListener (this);
    }

    ~Impl() override
    {
        auto& desktop = juce::Desktop::getInstance();
        desktop.removeFocusChangeListener (this);
        desktop.removeGlobalMouseListener (this);
    }

private:
    // Where the keyboard goes back to is read before a press takes it: when the pointer
    // comes over the editor, and now and then while it moves there.
    void mouseEnter (const juce::MouseEvent& e) override
    {
        if (inEditor (e))
            remember();
    }

    void mouseMove (const juce::MouseEvent& e) override
    {
        if (inEditor (e) && juce::Time::getMillisecondCounter() - lastLook > 250)
            remember();
    }

    // A press may open something that uses keys (a box, a menu, the card, the tour).
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (inEditor (e))
            takeKeyEvents (true);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (inEditor (e))
            settle();
    }

    void globalFocusChanged (juce::Component* focused) override
    {
        const bool held = usesKeys (focused);
        if (held && focused->getPeer() == editor.getPeer())
            takeKeyEvents (true);
        if (keysWereHeld && ! held)
            settle();
        keysWereHeld = held;
    }

    // A new window for the editor, which takes key events as every window of the
    // framework does; nothing of ours has taken the focus from the host yet.
    void componentPeerChanged() override
    {
        keyEventsTaken = true;
        remembered = None;
        remember();
        settle();
    }
    void componentMovedOrResized (bool, bool) override {}
    void componentVisibilityChanged() override {}

    bool inEditor (const juce::MouseEvent& e) const
    {
        auto* peer = editor.getPeer();
        return peer != nullptr && e.eventComponent != nullptr && e.eventComponent->getPeer() == peer;
    }

    void settle() { startTimer (50); }

    // Waits while a click or a drag goes on and while a menu, box or dialog is open (they
    // take their keys from the editor's window); then decides after the messages already
    // queued, among them a closed menu's, which brings the editor's window to the front.
    void timerCallback() override
    {
        if (busy())
            return;
        stopTimer();
        triggerAsyncUpdate();
    }

    void handleAsyncUpdate() override
    {
        if (busy())
            settle();
        else if (! usesKeys (juce::Component::getCurrentlyFocusedComponent()))
        {
            // A control that the framework focused goes too: kept, the framework would give
            // it the focus again when the window next takes the X focus, even after a
            // press has started the tour.
            juce::Component::unfocusAllComponents();
            takeKeyEvents (false);
            handBack();
        }
    }

    static bool busy()
    {
        return juce::Desktop::getInstance().getNumDraggingMouseSources() > 0 ||
               juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0;
    }

    // A window of one of our own, or one inside it.
    static bool isOurs (::Window window)
    {
        auto* windows = juce::XWindowSystem::getInstance();
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
            if (windows->isParentWindowOf (windowOf (juce::ComponentPeer::getPeer (i)), window))
                return true;
        return false;
    }

    void remember()
    {
        lastLook = juce::Time::getMillisecondCounter();
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        if (display == nullptr)
            return;

        juce::XWindowSystemUtilities::ScopedXLock lock;
        const auto focus = inputFocus (display);
        if (focus != None && focus != PointerRoot && focus != DefaultRootWindow (display) && ! isOurs (focus))
            remembered = focus;
    }

    // Whether the editor's window takes key events. While it does not, the X server hands
    // a key on to the host's window that holds it: a key goes to the window under the
    // pointer when the focus is on one of its ancestors, as it is in hosts that focus
    // the window holding ours.
    void takeKeyEvents (bool shouldTake)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        const auto ours = windowOf (editor.getPeer());
        if (display == nullptr || ours == None || shouldTake == keyEventsTaken)
            return;

        juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        XWindowAttributes attributes {};
        if (x->xGetWindowAttributes (display, ours, &attributes) == 0)
            return;
        constexpr long keyEvents = KeyPressMask | KeyReleaseMask;
        x->xSelectInput (display, ours,
                         shouldTake ? attributes.your_event_mask | keyEvents : attributes.your_event_mask & ~keyEvents);
        x->xFlush (display);
        keyEventsTaken = shouldTake;
    }

    void handBack()
    {
        auto* windows = juce::XWindowSystem::getInstance();
        auto* display = windows->getDisplay();
        const auto ours = windowOf (editor.getPeer());
        if (display == nullptr || ours == None)
            return;

        juce::XWindowSystemUtilities::ScopedXLock lock;
        // Only a focus in the editor's window goes back, or one that nobody holds since a
        // menu of ours closed; one that went elsewhere stays where it went.
        const auto focus = inputFocus (display);
        if (focus == PointerRoot ||
            (focus != None && focus != DefaultRootWindow (display) && ! windows->isParentWindowOf (ours, focus)))
            return;

        auto* x = juce::X11Symbols::getInstance();
        for (const auto target : { remembered, hostWindowAround (display, ours) })
        {
            const auto focused =
                withoutErrors (display,
                               [&]
                               {
                                   XWindowAttributes attributes {};
                                   if (target == None || x->xGetWindowAttributes (display, target, &attributes) == 0 ||
                                       attributes.map_state != IsViewable)
                                       return false;
                                   x->xSetInputFocus (display, target, RevertToParent, CurrentTime);
                                   return true;
                               });
            if (focused)
                return;
        }
    }

    juce::Component& editor;
    ::Window remembered = None;
    juce::uint32 lastLook = 0;
    bool keysWereHeld = false, keyEventsTaken = true;
};

#else

struct HostKeyboard::Impl
{
    explicit Impl (juce::Component&) {}
};

#endif

HostKeyboard::HostKeyboard (juce::Component& editor) : impl (std::make_unique<Impl> (editor)) {}

HostKeyboard::~HostKeyboard() = default;
