#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace tessellor {

// Lets a book page load only from the book scheme (and inline data); every
// request to the network or to local files is blocked.
class BookRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    static bool isAllowed(const QUrl &url);
    int blockedCount() const { return m_blocked; }

private:
    int m_blocked = 0;
};

} // namespace tessellor
