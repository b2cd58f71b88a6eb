/*
 * Supplies the system clock in UTC, read on each call.
 */
#include "app/config/clients/DateClient.h"

namespace pagemoor {

DateClient DateClient::liveValue()
{
    return DateClient{[] { return QDateTime::currentDateTimeUtc(); }};
}

} // namespace pagemoor
