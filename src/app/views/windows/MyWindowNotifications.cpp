#include "app/views/windows/MyWindowNotifications.h"

namespace pagemoor {

MyWindowNotifications &MyWindowNotifications::shared()
{
    static MyWindowNotifications instance;
    return instance;
}

} // namespace pagemoor
