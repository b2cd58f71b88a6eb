/*
 * Stops the process through qFatal when the calling thread is not the one the application object
 * lives in.
 */
#include "app/config/clients/MainThread.h"

#include <QCoreApplication>
#include <QThread>

namespace pagemoor {

void assertMainThread(const char *what)
{
    const QCoreApplication *application = QCoreApplication::instance();
    // Before an application object exists there is no thread to compare with, so the check passes.
    if (application && QThread::currentThread() != application->thread())
        qFatal("%s must be read on the main thread", what);
}

} // namespace pagemoor
