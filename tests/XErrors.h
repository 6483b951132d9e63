#pragma once

// The process's X error handler for test programs and tools. Kept apart from the
// framework's headers: Xlib's macros (None, Bool, KeyPress ...) clash with its names.

namespace vtest
{
/** Ignores every X error on every connection of the process: for a program that means to
    (Xlib's default handler would end it on the first one). */
void ignoreXErrors();

/** Fails the running test on every X error on any connection of the process, as a host
    whose toolkit ends the process on an error it has not trapped (GTK 2) would end; each
    is written to the standard error with the request that failed and the calls that read
    it, which tell whose request it was. One kind alone is counted, not failed: the
    framework's own requests that name an atom which only a window manager creates
    (WM_STATE, WM_PROTOCOLS) as None, on a display without one; the count is written
    when the program ends. */
void failOnXErrors();

/** Ignores the errors on one connection of the test's own (an Xlib Display), which looks
    at other clients' windows that may go at any moment; until it is closed. */
void ignoreXErrorsOn (void* display);
void stopIgnoringXErrorsOn (void* display);
} // namespace vtest
