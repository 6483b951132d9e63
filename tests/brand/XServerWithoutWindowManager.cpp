// Xvfb runs without a window manager, so atoms such as WM_STATE do not exist, and the
// framework asks about them anyway. It installs its own X error handler only in
// stand-alone applications; in this test program Xlib's default handler would end the
// process at the first such error. Window managers make these atoms; here the errors
// are ignored, as the framework's handler does.

#include "tests/XErrors.h"

#include <gtest/gtest.h>

namespace
{
struct IgnoreXErrors final : testing::Environment
{
    void SetUp() override { vtest::ignoreXErrors(); }
};

[[maybe_unused]] testing::Environment* const ignoreXErrors = testing::AddGlobalTestEnvironment (new IgnoreXErrors);
} // namespace
