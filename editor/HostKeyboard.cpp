#include "editor/HostKeyboard.h"
#include "editor/XRequests.h"

#include <optional>
#include <vector>

// The editor's controls do not take the keyboard when clicked; one that the framework
// focuses by default (it hands the focus to the first control when the window gets it)
// uses no keys.
bool HostKeyboard::usesKeys (const juce::Component* c) noexcept
{
    return c != nullptr && c->getWantsKeyboardFocus() && c->getMouseClickGrabsKeyboardFocus();
}

#if JUCE_LINUX || JUCE_BSD

#include <xcb/xproto.h>

#include <algorithm>

namespace
{
using xrequests::Window;
using xrequests::windowOf;

// A window of one of our own: the windows of every editor of this plug-in in the process,
// and their menus and dialogs.
bool isOurs (Window window)
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (windowOf (juce::ComponentPeer::getPeer (i)) == window)
            return true;
    return false;
}

// The windows from this one up to the one below the root, innermost first; nothing once
// one of them has gone.
std::optional<std::vector<Window>> windowsAround (Window window)
{
    std::vector<Window> chain;
    while (chain.size() < 64)
    {
        const auto place = xrequests::placeOf (window);
        if (! place)
            return std::nullopt;
        chain.push_back (window);
        if (place->parent == xrequests::none || place->parent == place->root)
            return chain;
        window = place->parent;
    }
    return chain;
}

// The host's window that holds ours: the one that the window manager manages (it carries
// WM_STATE) or, without a window manager, the highest one below the root.
Window hostWindowAround (const std::vector<Window>& ours)
{
    for (std::size_t i = 1; i < ours.size(); ++i)
        if (xrequests::hasProperty (ours[i], "WM_STATE").value_or (false))
            return ours[i];
    return ours.size() > 1 ? ours.back() : xrequests::none;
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
        {
            forgetFocusedControl();
            takeKeyEvents (true);
        }
    }

    // When the editor's window gets the X focus (a press brings it), the framework gives
    // the focus to the component that the window had focused when it last lost the X
    // focus, and it does so after the click, over what the click opened, without telling
    // it: the tour would then get no key. A control that the framework focused by itself
    // may be that component, when the X focus went before the keyboard went back (a
    // press in a menu takes it). So on a press, which has just brought the X focus, the
    // window is made to remember the editor instead, which takes no focus.
    void forgetFocusedControl()
    {
        auto* peer = editor.getPeer();
        auto* last = peer->getLastFocusedSubcomponent();
        if (last == &peer->getComponent() || last == &editor || usesKeys (last) ||
            usesKeys (juce::Component::getCurrentlyFocusedComponent()))
            return;
        editor.setWantsKeyboardFocus (true);
        editor.grabKeyboardFocus();
        if (editor.hasKeyboardFocus (false))
            peer->handleFocusLoss();
        editor.setWantsKeyboardFocus (false);
    }

    // The end of a click in the editor, or in a menu or dialog of ours while the keyboard
    // waits to go back.
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (inEditor (e))
        {
            noteTime();
            settle();
        }
        else if (isTimerRunning())
            noteTime();
    }

    void globalFocusChanged (juce::Component* focused) override
    {
        const bool held = usesKeys (focused);
        const bool inEditorsWindow = focused != nullptr && focused->getPeer() == editor.getPeer();
        if (held && inEditorsWindow)
            takeKeyEvents (true);
        if (keysWereHeld && ! held)
            settle();
        if (held || isTimerRunning())
            noteTime();
        keysWereHeld = held;
    }

    // A new window for the editor, which takes key events as every window of the
    // framework does; nothing of ours has taken the focus from the host yet.
    void componentPeerChanged() override
    {
        keyEventsTaken = true;
        remembered = xrequests::none;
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

    // The window that had the keyboard before, if the host keeps it inside its window
    // that holds ours: not another program's, and not a window of another editor of
    // ours, which the host holds in a window of its own.
    void remember()
    {
        lastLook = juce::Time::getMillisecondCounter();
        const auto ours = windowOf (editor.getPeer());
        const auto focus = ours != xrequests::none ? xrequests::inputFocus() : std::nullopt;
        if (! focus || isOurs (*focus)) // the host's focus is still the one read before
            return;
        if (afterReadingFocus)
            afterReadingFocus (*focus);
        remembered = xrequests::none;
        const auto around = windowsAround (ours);
        if (*focus == xrequests::none || *focus == xrequests::pointerRoot || ! around)
            return;
        const auto host = hostWindowAround (*around);
        const auto focusAround = windowsAround (*focus);
        if (host == xrequests::none || ! focusAround ||
            std::find (focusAround->begin(), focusAround->end(), host) == focusAround->end() ||
            std::any_of (focusAround->begin(), focusAround->end(), isOurs))
            return;
        remembered = *focus;
    }

    // The server's time at the end of something of ours that may have taken the focus (a
    // click, or a box or dialog that took it), before anything the user does next: the
    // focus goes back with it, so that a focus the user gave elsewhere meanwhile wins.
    void noteTime()
    {
        if (const auto time = xrequests::serverTime (windowOf (editor.getPeer())))
            handBackTime = *time;
    }

    // Whether the editor's window takes key events. While it does not, the X server hands
    // a key on to the host's window that holds it: a key goes to the window under the
    // pointer when the focus is on one of its ancestors, as it is in hosts that focus
    // the window holding ours.
    void takeKeyEvents (bool shouldTake)
    {
        const auto ours = windowOf (editor.getPeer());
        if (ours == xrequests::none || shouldTake == keyEventsTaken)
            return;
        const auto attributes = xrequests::attributes (ours);
        if (! attributes)
            return;
        constexpr std::uint32_t keyEvents = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE;
        if (xrequests::selectEvents (ours, shouldTake ? attributes->ownEventMask | keyEvents
                                                      : attributes->ownEventMask & ~keyEvents))
            keyEventsTaken = shouldTake;
    }

    void handBack()
    {
        const auto ours = windowOf (editor.getPeer());
        const auto focus = ours != xrequests::none ? xrequests::inputFocus() : std::nullopt;
        const auto around = ours != xrequests::none ? windowsAround (ours) : std::nullopt;
        if (! focus || ! around || *focus == xrequests::pointerRoot)
            return;

        // Only a focus in the editor's window goes back, or one that nobody holds since a
        // menu or dialog of ours closed; one that went elsewhere stays where it went.
        if (*focus != xrequests::none && *focus != ours)
        {
            const auto root = xrequests::placeOf (ours);
            if (! root || *focus != root->root)
                return;
        }

        for (const auto target : { remembered, hostWindowAround (*around) })
        {
            const auto attributes = xrequests::attributes (target);
            if (attributes && attributes->viewable && xrequests::setInputFocus (target, handBackTime))
                return;
        }
    }

    juce::Component& editor;
    Window remembered = xrequests::none;
    xrequests::Timestamp handBackTime = xrequests::currentTime;
    juce::uint32 lastLook = 0;
    bool keysWereHeld = false, keyEventsTaken = true;
};

#else

struct HostKeyboard::Impl
{
    explicit Impl (juce::Component&) {}
};

#endif

std::function<void (unsigned long)> HostKeyboard::afterReadingFocus;

HostKeyboard::HostKeyboard (juce::Component& editor) : impl (std::make_unique<Impl> (editor)) {}

HostKeyboard::~HostKeyboard() = default;
