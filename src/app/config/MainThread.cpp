/*
 * Ends the process through qFatal when called off the application's thread; before a
 * QCoreApplication exists, nothing is checked.
 */
#include "app/config/MainThread.h"

#include <QCoreApplication>
#include <QThread>

void assertMainThread(const char *what)
{
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread())
        qFatal("%s must be read on the main thread", what);
}
