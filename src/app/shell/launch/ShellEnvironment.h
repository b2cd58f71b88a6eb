#pragma once

#include <QString>

namespace pagemoor {

// Facts about the environment the shell starts in.
namespace ShellEnvironment {

// Present (any value) when a test drives the application objects itself:
// the launch sequence and the window controller's set-up then do nothing.
inline constexpr const char *testSessionVariable = "PAGEMOOR_TEST_SESSION";

bool isTestSession();

} // namespace ShellEnvironment

} // namespace pagemoor
