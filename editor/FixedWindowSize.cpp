// The framework's X11 layer, for the window's Motif hints.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "editor/FixedWindowSize.h"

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
} // namespace

FixedWindowSize::FixedWindowSize (juce::Component& c) : content (c)
{
    content.addComponentListener (this);
    stateWindowFunctions();
}

FixedWindowSize::~FixedWindowSize() { content.removeComponentListener (this); }

// Also called when the window gets a new peer, whose hints the framework has just written.
void FixedWindowSize::componentParentHierarchyChanged (juce::Component&) { stateWindowFunctions(); }

void FixedWindowSize::stateWindowFunctions() const
{
    auto* peer = content.getPeer();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowSystem != nullptr ? windowSystem->getDisplay() : nullptr;
    // A window manager that draws the title bar has the framework's hints already.
    if (peer == nullptr || display == nullptr || (peer->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar) != 0)
        return;

    const auto style = peer->getStyleFlags();
    unsigned long hints[5] = { hintsFunctions | hintsDecorations, functionMove, 0, 0, 0 };
    if ((style & juce::ComponentPeer::windowHasMinimiseButton) != 0)
        hints[1] |= functionMinimise;
    if ((style & juce::ComponentPeer::windowHasCloseButton) != 0)
        hints[1] |= functionClose;

    const juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto atom = juce::XWindowSystemUtilities::Atoms::getCreating (display, "_MOTIF_WM_HINTS");
    juce::X11Symbols::getInstance()->xChangeProperty (
        display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), atom, atom, 32, PropModeReplace,
        reinterpret_cast<const unsigned char*> (hints), 5);
}
