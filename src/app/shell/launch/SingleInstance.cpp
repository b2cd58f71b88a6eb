/*
 * Passes a launch's files and links as a JSON array of URL strings over a local socket whose name
 * holds the user id. handOver is the sending side, and listen with acceptConnection the receiving
 * one. handOver has to have failed before listen is called, because listen removes a socket file
 * that stands in its way. Each accepted connection has its own buffer and deadline, and its
 * message is parsed only after the sender disconnects, as closing is what marks the end.
 */
#include "app/shell/launch/SingleInstance.h"

#include "app/config/logging/LogFunction.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <unistd.h>

namespace pagemoor {

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPath()
{
    QString directory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Sender and receiver each work out this path, so they meet only when both arrive at the same
    // directory.
    if (directory.isEmpty() || !QFileInfo(directory).isDir()) {
        directory = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        QDir().mkpath(directory);
    }
    return QDir(directory).filePath(QStringLiteral("pagemoor-%1.socket").arg(::getuid()));
}

QList<QUrl> SingleInstance::urlsFromArguments(const QStringList &arguments, const QString &workingDirectory)
{
    QList<QUrl> urls;
    for (const QString &argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-'))) {
            continue;
        }
        const QUrl asUrl(argument, QUrl::StrictMode);
        // An existing file wins over the reading as a link, and a one-letter scheme, as in
        // "C:/tale.epub", counts as a path. "tale.epub" has no scheme and, with the working
        // directory /data, becomes the file URL of /data/tale.epub.
        if (asUrl.isValid() && asUrl.scheme().size() > 1 && !QFileInfo::exists(argument)) {
            urls.append(asUrl);
        } else {
            urls.append(QUrl::fromLocalFile(QFileInfo(QDir(workingDirectory), argument).absoluteFilePath()));
        }
    }
    return urls;
}

bool SingleInstance::handOver(const QList<QUrl> &urls, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QJsonArray list;
    for (const QUrl &url : urls) {
        list.append(url.toString(QUrl::FullyEncoded));
    }
    socket.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    socket.flush();
    // The wait gives false on a timeout or an error, which ends the loop. timeoutMs limits each
    // single wait, not the whole transfer.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(timeoutMs)) {
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    // True stands for a connection that was made; the receiver sends nothing back about what it
    // took.
    return true;
}

bool SingleInstance::listen()
{
    const QString path = socketPath();
    m_server = new QLocalServer(this);
    // Set before listen, since the access rights are applied when the socket is created.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        // Nobody answered on it (handOver failed first), so it is stale.
        QLocalServer::removeServer(path);
        if (!m_server->listen(path)) {
            PM_LOG("single-instance socket not available: " + m_server->errorString());
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    return true;
}

void SingleInstance::acceptConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (m_connections >= maxConnections) {
            PM_LOG("hand-over refused: too many at once");
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        // Counted down when the socket is destroyed, so a place is freed once whether the
        // hand-over finished, ran late or was too large.
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        // Whether it sent something or nothing, a launch that has not
        // finished in time is dropped, and what it sent with it.
        auto *deadline = new QTimer(socket);
        // The timer is a child of the socket and goes with it, so no deadline outlasts its
        // connection.
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] {
            PM_LOG("hand-over not finished in time: dropped");
            // Marked before the abort, because abort can emit disconnected at once and the handler
            // below reads the mark to discard the message.
            socket->setProperty("dropped", true);
            socket->abort();
        });
        deadline->start(handOverTimeoutMs);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            if (socket->property("dropped").toBool())
                return;
            buffer->append(socket->readAll());
            // A buffer of exactly 1 << 20 = 1048576 bytes still passes this test.
            if (buffer->size() > maxMessageBytes) {
                PM_LOG("hand-over too large: dropped");
                buffer->clear();
                socket->setProperty("dropped", true);
                socket->abort();
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
            socket->deleteLater();
            if (socket->property("dropped").toBool())
                return;
            // Fetches what came in with the close and was not yet read, so that the JSON is
            // complete before it is parsed.
            buffer->append(socket->readAll());
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(*buffer, &error);
            buffer->clear();
            if (error.error != QJsonParseError::NoError || !document.isArray()) {
                PM_LOG("hand-over not understood: dropped");
                return;
            }
            QList<QUrl> urls;
            const QJsonArray list = document.array();
            for (const QJsonValue &value : list) {
                // The limit counts accepted URLs, not entries: refused ones do not use it up.
                if (urls.size() >= maxUrls) {
                    PM_LOG(QStringLiteral("hand-over of %1 entries: only the first %2 taken")
                               .arg(list.size())
                               .arg(maxUrls));
                    break;
                }
                // An entry that is not a string gives an empty text here, hence an invalid URL,
                // and is skipped.
                const QUrl url(value.toString(), QUrl::StrictMode);
                if (url.isValid() && !url.scheme().isEmpty()) {
                    urls.append(url);
                }
            }
            // A launch with nothing to hand over only wants the application;
            // one whose entries were all refused gets nothing.
            if (!urls.isEmpty() || list.isEmpty())
                emit received(urls);
        });
    }
}

} // namespace pagemoor
