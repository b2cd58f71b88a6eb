/*
 * Hands out one process-wide instance, built on the first shared() call.
 */
#include "app/views/MyWindowNotifications.h"

MyWindowNotifications &MyWindowNotifications::shared()
{
    static MyWindowNotifications instance;
    return instance;
}
