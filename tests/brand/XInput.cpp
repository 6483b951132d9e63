/*
 * Sends key presses to the X display through the XTest extension and can start a window manager
 * for the whole test program. Keyboard opens its own connection when constructed and closes it
 * when destroyed. Without a connection, its methods do nothing or answer false. Each key is
 * pressed and released, and XSync then waits until the server has handled both. The window manager
 * environment is registered during static initialisation, starts before the first test, and is
 * stopped and reaped after the last.
 */
#include "tests/brand/XInput.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace xinput
{
namespace
{
// display is kept as an untyped pointer, and this casts it back for the Xlib calls.
Display* x (void* display) { return static_cast<Display*> (display); }
} // namespace

Keyboard::Keyboard() : display (XOpenDisplay (nullptr)) {}

Keyboard::~Keyboard()
{
    if (display != nullptr)
        XCloseDisplay (x (display));
}

// Each character is used as its own keysym, except space, which gets XK_space explicitly.
void Keyboard::type (const juce::String& text)
{
    for (auto c : text)
        press (c == ' ' ? (unsigned long) XK_space : (unsigned long) c);
}

void Keyboard::pressReturn() { press (XK_Return); }

void Keyboard::press (unsigned long keySym)
{
    if (display == nullptr)
        return;
    const auto code = XKeysymToKeycode (x (display), (KeySym) keySym);
    XTestFakeKeyEvent (x (display), code, True, CurrentTime);
    XTestFakeKeyEvent (x (display), code, False, CurrentTime);
    XSync (x (display), False);
}

// Compares the server's focus window with the window's native handle. A component that has no
// peer, because it is not on screen, never has focus.
bool Keyboard::focusIsOn (juce::Component& window) const
{
    auto* peer = window.getPeer();
    if (peer == nullptr || display == nullptr)
        return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus (x (display), &focus, &revert);
    return focus == (Window) peer->getNativeHandle();
}

namespace
{
/** The window manager that VANTORY_TEST_WINDOW_MANAGER names, for the whole program. */
class WindowManager final : public testing::Environment
{
public:
    void SetUp() override
    {
        const char* program = std::getenv ("VANTORY_TEST_WINDOW_MANAGER");
        // Unset or empty: tests run on the display without a window manager.
        if (program == nullptr || *program == 0)
            return;

        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);
        // Openbox names itself on the root window before it has taken the windows already
        // there and settled the focus, which it then gives to nobody: a window mapped in
        // between never gets it. Its start-up command runs once that is done.
        char ready[] = "/tmp/vantory-wm-ready-XXXXXX";
        // The unique name is reserved and then removed, so the file exists again only once the
        // startup command touches it.
        const int readyFile = mkstemp (ready);
        ASSERT_GE (readyFile, 0);
        close (readyFile);
        unlink (ready);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init (&quiet);
        // Standard output goes to /dev/null and standard error is duplicated from it, keeping the
        // window manager quiet.
        posix_spawn_file_actions_addopen (&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2 (&quiet, 1, 2);
        std::string name (program), option ("--startup"), command = "touch " + std::string (ready);
        char* argv[] = { name.data(), option.data(), command.data(), nullptr };
        const auto spawned = posix_spawnp (&pid, name.c_str(), &quiet, nullptr, argv, environ);
        posix_spawn_file_actions_destroy (&quiet);
        ASSERT_EQ (spawned, 0) << name;

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        // Both signs are needed: the EWMH check window, and the ready file that the startup
        // command writes once focus is settled. The 20-second deadline fails SetUp.
        while (! isManaging() || access (ready, F_OK) != 0)
        {
            ASSERT_LT (std::chrono::steady_clock::now(), deadline) << name << " did not take the display";
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        unlink (ready);
    }

    void TearDown() override
    {
        // pid stays 0 when no window manager was started. Otherwise it is terminated and waited
        // for, so no defunct child remains.
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
        if (display != nullptr)
            XCloseDisplay (display);
    }

private:
    // A window manager names its own window on the root window (EWMH).
    bool isManaging() const
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Reads at most one window-typed item; count is 1 only when the property is set.
        XGetWindowProperty (display, DefaultRootWindow (display),
                            XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False, XA_WINDOW, &type,
                            &format, &count, &after, &data);
        if (data != nullptr)
            XFree (data);
        return count == 1;
    }

    Display* display = nullptr;
    pid_t pid = 0;
};

// Google Test takes ownership of the environment and runs its SetUp and TearDown around all tests.
[[maybe_unused]] testing::Environment* const windowManager = testing::AddGlobalTestEnvironment (new WindowManager);
} // namespace
} // namespace xinput
