#pragma once

// X requests whose errors come back to the caller and never reach an X error handler.
//
// A window of another client can go at any moment, and one of our own with the host's
// window that holds it; a request on it then fails. Through Xlib such an error goes to
// the process's error handler, which in a host is the host's: a GTK 2 host ends the
// process on any error it has not trapped itself. Swapping that handler for a while
// cannot be made safe, since it is one for the whole process and another thread may use
// Xlib meanwhile. These requests go out on the XCB side of the framework's own display
// connection instead, where each request's error is handed back with its reply: no
// handler is installed and nothing else in the process is touched.
//
// Message thread only, as the framework's own window calls. Everything answers "no" on
// systems without X11, and where the connection's XCB side cannot be reached.

#include <cstdint>
#include <optional>

namespace juce
{
class ComponentPeer;
}

namespace xrequests
{
using Window = std::uint32_t;
using Timestamp = std::uint32_t;

constexpr Window none = 0, pointerRoot = 1;
constexpr Timestamp currentTime = 0;

// The X window of one of the framework's windows; none for no window.
Window windowOf (const juce::ComponentPeer*);

// Whether the requests can be made at all: a display and its XCB side.
bool available();

// The window that holds the X input focus: none when nobody holds it, pointerRoot when
// it follows the pointer.
std::optional<Window> inputFocus();

struct Attributes
{
    bool viewable = false;   // mapped, and every window around it mapped too
    std::uint32_t ownEventMask = 0; // the events that our connection selects on it
};
std::optional<Attributes> attributes (Window);

struct Place
{
    Window root = none, parent = none;
};
// The window's root and parent; nothing once the window is gone.
std::optional<Place> placeOf (Window);

// Whether the window carries the property (by name), nothing once it is gone.
std::optional<bool> hasProperty (Window, const char* propertyName);

// The server's time now: the time of the property change that a zero-length append to
// one of our own windows makes, which the framework's connection is told of (its windows
// take property events).
std::optional<Timestamp> serverTime (Window ownWindow);

// Changes which events our connection takes from the window; whether it went through.
bool selectEvents (Window, std::uint32_t eventMask);

// Gives the window the input focus, reverting to its parent when it goes; whether the
// request raised no error. The server ignores, without an error, a request whose time is
// older than the last change of focus.
bool setInputFocus (Window, Timestamp);
} // namespace xrequests
