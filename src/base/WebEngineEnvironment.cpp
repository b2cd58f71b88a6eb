#include "base/WebEngineEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

#include <unistd.h>

namespace base {

void prepareWebEngineEnvironment()
{
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

} // namespace base
