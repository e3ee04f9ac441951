#include "tests/app/appsession.h"

namespace {

ITestSession& CurrentApp()
{
    static apptest::AppSession session;
    return session;
}

// Before main: every fixture of the test folders below opens its file in
// theApp()'s, as the code under test reads it.
[[maybe_unused]] const bool g_installed = (UseSessionOf(CurrentApp, ResetTheApp), true);

} // namespace
