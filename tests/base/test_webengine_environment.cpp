#include "base/WebEngineEnvironment.h"

#include <gtest/gtest.h>

#include <QtGlobal>
#include <unistd.h>

TEST(WebEngineEnvironment, SandboxIsOffOnlyForRoot)
{
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    base::prepareWebEngineEnvironment();
    EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), ::geteuid() == 0);
}
