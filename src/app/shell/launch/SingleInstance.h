#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class QLocalServer;

namespace pagemoor {

// Keeps one running application per user: a later launch hands its files
// and links (or nothing) to the running one over a local socket that only
// the same user can reach, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // Largest hand-over accepted, in bytes.
    static constexpr qint64 maxMessageBytes = 1 << 20;
    // A launch has this long to hand over and close; one that does not is dropped.
    static constexpr int handOverTimeoutMs = 5000;
    // Launches served at once; more are turned away until one ends.
    static constexpr int maxConnections = 8;
    // Files and links taken from one hand-over; the rest are dropped.
    static constexpr int maxUrls = 100;

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The socket's path: in XDG_RUNTIME_DIR when it is set.
    static QString socketPath();

    // Files and links from command-line arguments; options are skipped.
    static QList<QUrl> urlsFromArguments(const QStringList &arguments, const QString &workingDirectory);

    // Hands `urls` to a running instance; false when none answers.
    static bool handOver(const QList<QUrl> &urls, int timeoutMs = 3000);

    // Starts listening for later launches; false when the socket cannot be made.
    bool listen();

signals:
    // A launch's files and links; empty for a launch that gave none.
    void received(const QList<QUrl> &urls);

private:
    void acceptConnection();

    QLocalServer *m_server = nullptr;
    int m_connections = 0;
};

} // namespace pagemoor
