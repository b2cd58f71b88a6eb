/*
 * Reports a test session when the variable exists, even if empty.
 */
#include "app/shell/ShellEnvironment.h"

#include <QtGlobal>

bool ShellEnvironment::isTestSession()
{
    return qEnvironmentVariableIsSet(testSessionVariable);
}
