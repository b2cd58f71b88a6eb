/*
 * Supplies a clock that reads the current UTC time on each call.
 */
#include "app/config/DateClient.h"

DateClient DateClient::liveValue()
{
    return DateClient{[] { return QDateTime::currentDateTimeUtc(); }};
}
