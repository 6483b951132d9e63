/*
 * Polls the window's viewability every 250 ms and calls onChange only when the answer differs from
 * the last one. Since shown starts true, nothing is reported until the window is first found
 * hidden.
 */
#include "editor/WindowShown.h"

#include "editor/XRequests.h"

namespace
{
constexpr int checkIntervalMs = 250;

bool isOnScreen (juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return true;
    const auto attributes = xrequests::attributes (xrequests::windowOf (peer));
    return ! attributes.has_value() || attributes->viewable;
}
} // namespace

WindowShown::WindowShown (juce::Component& c, std::function<void (bool)> changed)
    : component (c), onChange (std::move (changed))
{
    startTimer (checkIntervalMs);
}

WindowShown::~WindowShown() { stopTimer(); }

void WindowShown::timerCallback()
{
    const bool now = isOnScreen (component);
    if (now == shown)
        return;
    shown = now;
    if (onChange)
        onChange (shown);
}
