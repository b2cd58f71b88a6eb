#pragma once

#include <functional>

namespace tessellor {

// A running observation of the framework. It ends with closeConnection() or
// when the connection is destroyed, whichever comes first.
class QNObserverConnection
{
public:
    explicit QNObserverConnection(std::function<void()> close) : m_close(std::move(close)) { }
    ~QNObserverConnection() { closeConnection(); }
    QNObserverConnection(const QNObserverConnection &) = delete;
    QNObserverConnection &operator=(const QNObserverConnection &) = delete;

    void closeConnection()
    {
        if (auto close = std::exchange(m_close, nullptr))
            close();
    }
    bool isOpen() const { return bool(m_close); }

private:
    std::function<void()> m_close;
};

} // namespace tessellor
