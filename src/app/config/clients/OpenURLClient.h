#pragma once

#include <QUrl>

#include <functional>

namespace pagemoor {

// Opens an address in the person's default application. Only web and mail
// addresses (http, https, mailto) are handed to the desktop; anything else,
// and an empty or invalid address, is refused with a log line. Whether the
// desktop managed to open it is not reported. Main thread only.
struct OpenURLClient
{
    using Value = OpenURLClient;

    std::function<void(const QUrl &url)> open;

    static OpenURLClient liveValue();
    static OpenURLClient previewValue() { return liveValue(); }
    static OpenURLClient testValue() { return liveValue(); }

    // Whether the live value would hand the address to the desktop.
    static bool isOpenable(const QUrl &url);
};

} // namespace pagemoor
