#pragma once

#include <QDateTime>

#include <functional>

namespace pagemoor {

// The clock: `now` reads the current time on every call. Any thread.
struct DateClient
{
    using Value = DateClient;

    std::function<QDateTime()> now;

    static DateClient liveValue();
    static DateClient previewValue() { return liveValue(); }
    static DateClient testValue() { return liveValue(); }
};

} // namespace pagemoor
