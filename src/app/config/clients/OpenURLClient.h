#pragma once

#include <QUrl>

#include <functional>
#include <optional>

namespace pagemoor {

// Opens an address in the person's default application. Only web and mail
// addresses (http, https, mailto) are handed to the desktop: a web address
// with no user name or password in it, a mail address with its subject and
// text and nothing else. Anything else, and an empty or invalid address, is
// refused with a log line. Whether the desktop managed to open it is not
// reported. Main thread only.
struct OpenURLClient
{
    using Value = OpenURLClient;

    std::function<void(const QUrl &url)> open;

    static OpenURLClient liveValue();
    static OpenURLClient previewValue() { return liveValue(); }
    static OpenURLClient testValue() { return liveValue(); }

    // What the live value would hand to the desktop for the address; none
    // when it refuses it.
    static std::optional<QUrl> openable(const QUrl &url);
};

} // namespace pagemoor
