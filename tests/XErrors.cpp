/*
 * Installs process-wide Xlib error handlers for test programs: one that swallows every error, and
 * one that turns each error into a test failure with a stack trace. Two kinds are let through by
 * the failing handler: errors on connections registered through ignoreXErrorsOn, and BadAtom with
 * a None atom on GetProperty or ChangeProperty, which are only counted and printed when the
 * process exits. The ignored set is shared by the handler and the register calls under one mutex,
 * while the counts are atomics.
 */
#include "tests/XErrors.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <mutex>
#include <set>
#include <unistd.h>

namespace vtest
{
namespace
{
// Does nothing with the error, so no error ends the process.
int ignore (Display*, XErrorEvent*) { return 0; }

std::mutex ignoredMutex;
std::set<Display*> ignored;

// One count per request kind, read only by the exit report.
std::atomic<int> unnamedAtomLookups { 0 }, unnamedAtomChanges { 0 };

void writeUnnamedAtomCount()
{
    // Prints nothing when no such error was counted.
    if (unnamedAtomLookups > 0 || unnamedAtomChanges > 0)
        std::fprintf (stderr,
                      "X errors of the framework on atoms that no window manager has made: %d on GetProperty, %d on "
                      "ChangeProperty\n",
                      unnamedAtomLookups.load(), unnamedAtomChanges.load());
}

int fail (Display* display, XErrorEvent* error)
{
    {
        // The lock is dropped before any reporting, so printing and the backtrace run without
        // holding it.
        const std::lock_guard<std::mutex> lock (ignoredMutex);
        if (ignored.count (display) != 0)
            return 0;
    }
    // Any other BadAtom, or one naming a real atom, still fails the test.
    if (error->error_code == BadAtom && error->resourceid == None &&
        (error->request_code == X_GetProperty || error->request_code == X_ChangeProperty))
    {
        ++(error->request_code == X_GetProperty ? unnamedAtomLookups : unnamedAtomChanges);
        return 0;
    }

    // Zero-filled so the buffer holds an empty string if no text is written.
    char text[128] = {};
    XGetErrorText (display, error->error_code, text, sizeof text);
    std::fprintf (stderr, "X error on connection %p: %s (%d), request %d.%d, resource 0x%lx, serial %lu; read by:\n",
                  (void*) display, text, (int) error->error_code, (int) error->request_code, (int) error->minor_code,
                  error->resourceid, error->serial);
    void* calls[24];
    // Up to 24 frames, written straight to the stderr descriptor.
    backtrace_symbols_fd (calls, backtrace (calls, 24), STDERR_FILENO);
    ADD_FAILURE() << "X error " << text << " on request " << (int) error->request_code << "." << (int) error->minor_code
                  << " about 0x" << std::hex << error->resourceid;
    return 0;
}
} // namespace

void ignoreXErrors() { XSetErrorHandler (ignore); }

void failOnXErrors()
{
    XSetErrorHandler (fail);
    // Registered again on each call, so calling this twice prints the counts twice.
    std::atexit (writeUnnamedAtomCount);
}

void ignoreXErrorsOn (void* display)
{
    const std::lock_guard<std::mutex> lock (ignoredMutex);
    ignored.insert (static_cast<Display*> (display));
}

void stopIgnoringXErrorsOn (void* display)
{
    const std::lock_guard<std::mutex> lock (ignoredMutex);
    ignored.erase (static_cast<Display*> (display));
}
} // namespace vtest
