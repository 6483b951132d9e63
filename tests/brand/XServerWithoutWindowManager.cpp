// Xvfb runs without a window manager, so atoms such as WM_STATE do not exist, and the
// framework asks about them anyway. It installs its own X error handler only in
// stand-alone applications; in this test program Xlib's default handler would end the
// process at the first such error. Window managers make these atoms; here the errors
// are ignored, as the framework's handler does.

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
int ignoreXError (Display*, XErrorEvent*) { return 0; }

struct IgnoreXErrors final : testing::Environment
{
    void SetUp() override { XSetErrorHandler (ignoreXError); }
};

[[maybe_unused]] testing::Environment* const ignoreXErrors = testing::AddGlobalTestEnvironment (new IgnoreXErrors);
} // namespace
