#include "app/views/windows/MyWindowNotifications.h"
