/*
 * Checks presence, not content: a variable set to "0" counts too.
 */
#include "app/shell/launch/ShellEnvironment.h"

#include <QtGlobal>

namespace pagemoor {

bool ShellEnvironment::isTestSession()
{
    return qEnvironmentVariableIsSet(testSessionVariable);
}

} // namespace pagemoor
