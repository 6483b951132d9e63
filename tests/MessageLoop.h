#pragma once

// Running the framework's message loop from a test, a benchmark or a tool: the shared
// code is built without modal loops, so MessageManager::runDispatchLoopUntil is not
// there to call, and the loop is run here with the framework's own step.

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
// One step of the framework's message loop (juce_events): delivers a message or an
// event that is waiting, if any; whether it delivered one.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace vtest
{
/** Delivers the messages that are waiting and the ones they post in turn, until none is
    left: a click, a key or a dialog's button has then been handled with all that it set
    going (modal callbacks, deferred deletions, change messages). False when messages
    still kept coming at the time-out. Timers and the X server work in their own time:
    what waits for them waits with pumpUntil. */
inline bool deliverPendingMessages (int timeoutMilliseconds = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    while (juce::dispatchNextMessageOnSystemQueue (true))
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
    return true;
}

/** Runs the message loop until the condition holds or the time-out passes; whether it
    held. The condition is asked whenever no message is left waiting, so it sees what the
    messages delivered so far have done in full. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();
        deliverPendingMessages (now < end ? (int) (end - now) : 0);
        if (condition())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (1);
    }
}

/** Runs the message loop for a while: for what must not happen in that time, or for a
    scenario that is about time itself. */
inline void pump (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
    deliverPendingMessages();
}
} // namespace vtest
