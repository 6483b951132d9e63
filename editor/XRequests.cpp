// The framework declares its X11 layer only to a file that asks before its first include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "editor/XRequests.h"

#include <juce_gui_basics/juce_gui_basics.h>

xrequests::Window xrequests::windowOf (const juce::ComponentPeer* peer)
{
    return peer != nullptr ? (Window) (juce::pointer_sized_uint) peer->getNativeHandle() : none;
}

#if JUCE_LINUX || JUCE_BSD

#include <xcb/xcb.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace xrequests
{
namespace
{
// The framework loads Xlib at run time rather than linking it, and so does this with the
// library that leads from an Xlib display to its XCB side; without it nothing is asked.
using GetConnection = xcb_connection_t* (*) (::Display*);

GetConnection connectionGetter()
{
    static const auto getter = []() -> GetConnection
    {
        for (const char* name : { "libX11-xcb.so.1", "libX11-xcb.so" })
            if (auto* library = dlopen (name, RTLD_LAZY | RTLD_LOCAL))
                if (auto* symbol = dlsym (library, "XGetXCBConnection"))
                    return reinterpret_cast<GetConnection> (symbol);
        return nullptr;
    }();
    return getter;
}

// Xlib's own search of the events it has read, from the copy of Xlib that the framework
// loaded.
using CheckIfEvent = int (*) (::Display*, XEvent*, int (*) (::Display*, XEvent*, XPointer), XPointer);

CheckIfEvent eventFinder()
{
    static const auto finder = []() -> CheckIfEvent
    {
        for (const char* name : { "libX11.so.6", "libX11.so" })
            if (auto* library = dlopen (name, RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD))
                if (auto* symbol = dlsym (library, "XCheckIfEvent"))
                    return reinterpret_cast<CheckIfEvent> (symbol);
        return nullptr;
    }();
    return finder;
}

// The framework's display, with the requests that Xlib still holds sent first so that
// ours come after them, and the connection's lock held meanwhile.
class Connection
{
public:
    Connection()
    {
        auto* windows = juce::XWindowSystem::getInstanceWithoutCreating();
        display = windows != nullptr ? windows->getDisplay() : nullptr;
        const auto getter = connectionGetter();
        if (display == nullptr || getter == nullptr)
            return;
        lock.emplace();
        juce::X11Symbols::getInstance()->xFlush (display);
        connection = getter (display);
        if (connection != nullptr && xcb_connection_has_error (connection) != 0)
            connection = nullptr;
    }

    xcb_connection_t* get() const noexcept { return connection; }
    ::Display* xlib() const noexcept { return display; }
    explicit operator bool() const noexcept { return connection != nullptr; }

private:
    ::Display* display = nullptr;
    std::optional<juce::XWindowSystemUtilities::ScopedXLock> lock;
    xcb_connection_t* connection = nullptr;
};

struct FreeReply
{
    void operator() (void* reply) const noexcept { std::free (reply); }
};
template <typename Reply> using Owned = std::unique_ptr<Reply, FreeReply>;

// A request's reply, or nothing when it failed; its error is taken here and dropped.
template <typename Reply, typename Cookie, typename ReplyOf>
Owned<Reply> replyTo (xcb_connection_t* connection, Cookie cookie, ReplyOf replyOf)
{
    xcb_generic_error_t* error = nullptr;
    Owned<Reply> reply { replyOf (connection, cookie, &error) };
    std::free (error);
    return error == nullptr ? std::move (reply) : nullptr;
}

// Whether a request without a reply went through; its error is taken here and dropped.
bool wentThrough (xcb_connection_t* connection, xcb_void_cookie_t cookie)
{
    auto* error = xcb_request_check (connection, cookie);
    std::free (error);
    return error == nullptr;
}
} // namespace

bool available() { return static_cast<bool> (Connection()); }

std::optional<Window> inputFocus()
{
    const Connection c;
    if (! c)
        return std::nullopt;
    const auto reply = replyTo<xcb_get_input_focus_reply_t> (c.get(), xcb_get_input_focus (c.get()),
                                                             xcb_get_input_focus_reply);
    if (reply == nullptr)
        return std::nullopt;
    return reply->focus;
}

std::optional<Attributes> attributes (Window window)
{
    const Connection c;
    if (! c || window == none)
        return std::nullopt;
    const auto reply = replyTo<xcb_get_window_attributes_reply_t> (
        c.get(), xcb_get_window_attributes (c.get(), window), xcb_get_window_attributes_reply);
    if (reply == nullptr)
        return std::nullopt;
    return Attributes { reply->map_state == XCB_MAP_STATE_VIEWABLE, reply->your_event_mask };
}

namespace
{
xcb_atom_t atomNamed (xcb_connection_t* connection, const char* name, bool onlyIfExists)
{
    const auto atom = replyTo<xcb_intern_atom_reply_t> (
        connection, xcb_intern_atom (connection, onlyIfExists ? 1 : 0, (std::uint16_t) std::strlen (name), name),
        xcb_intern_atom_reply);
    return atom != nullptr ? atom->atom : (xcb_atom_t) XCB_ATOM_NONE;
}

struct PropertyChange
{
    Window window;
    xcb_atom_t atom;
};

int isPropertyChange (::Display*, XEvent* event, XPointer wanted)
{
    const auto& change = *reinterpret_cast<const PropertyChange*> (wanted);
    return event->type == PropertyNotify && event->xproperty.window == change.window &&
           event->xproperty.atom == change.atom;
}
} // namespace

std::optional<Timestamp> serverTime (Window ownWindow)
{
    const Connection c;
    const auto findEvent = eventFinder();
    if (! c || ownWindow == none || findEvent == nullptr)
        return std::nullopt;
    const PropertyChange change { ownWindow, atomNamed (c.get(), "VANTORY_TIMESTAMP", false) };
    // The check waits for the server's answer, by which time the event has come in.
    if (change.atom == XCB_ATOM_NONE ||
        ! wentThrough (c.get(), xcb_change_property_checked (c.get(), XCB_PROP_MODE_APPEND, ownWindow, change.atom,
                                                             XCB_ATOM_STRING, 8, 0, nullptr)))
        return std::nullopt;
    XEvent event {};
    if (findEvent (c.xlib(), &event, isPropertyChange, (XPointer) &change) == 0)
        return std::nullopt;
    return (Timestamp) event.xproperty.time;
}

std::optional<Place> placeOf (Window window)
{
    const Connection c;
    if (! c || window == none)
        return std::nullopt;
    const auto reply = replyTo<xcb_query_tree_reply_t> (c.get(), xcb_query_tree (c.get(), window),
                                                        xcb_query_tree_reply);
    if (reply == nullptr)
        return std::nullopt;
    return Place { reply->root, reply->parent };
}

std::optional<bool> hasProperty (Window window, const char* propertyName)
{
    const Connection c;
    if (! c || window == none)
        return std::nullopt;
    const auto atom = atomNamed (c.get(), propertyName, true);
    if (atom == XCB_ATOM_NONE) // nobody has named it yet, so no window carries it
        return false;
    const auto property = replyTo<xcb_get_property_reply_t> (
        c.get(), xcb_get_property (c.get(), 0, window, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        xcb_get_property_reply);
    if (property == nullptr)
        return std::nullopt;
    return property->type != XCB_ATOM_NONE;
}

bool selectEvents (Window window, std::uint32_t eventMask)
{
    const Connection c;
    return c && window != none &&
           wentThrough (c.get(), xcb_change_window_attributes_checked (c.get(), window, XCB_CW_EVENT_MASK, &eventMask));
}

bool setInputFocus (Window window, Timestamp time)
{
    const Connection c;
    return c && window != none &&
           wentThrough (c.get(), xcb_set_input_focus_checked (c.get(), XCB_INPUT_FOCUS_PARENT, window, time));
}
} // namespace xrequests

#else

namespace xrequests
{
bool available() { return false; }
std::optional<Window> inputFocus() { return std::nullopt; }
std::optional<Attributes> attributes (Window) { return std::nullopt; }
std::optional<Timestamp> serverTime (Window) { return std::nullopt; }
std::optional<Place> placeOf (Window) { return std::nullopt; }
std::optional<bool> hasProperty (Window, const char*) { return std::nullopt; }
bool selectEvents (Window, std::uint32_t) { return false; }
bool setInputFocus (Window, Timestamp) { return false; }
} // namespace xrequests

#endif
