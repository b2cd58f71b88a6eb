// A web server on this computer's loopback address for the tests: each path
// answers a status and a body the test gives (404 for any other), and every
// request's path is recorded. One request per connection, GET only. Needs
// Qt6::Network.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace testsupport {

class LoopbackHttpServer : public QObject
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray location; // a redirect's target
    };

    LoopbackHttpServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void answer(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    // The paths asked for, in order.
    const QStringList &requests() const { return m_requests; }
    // The user agent of the last request.
    QByteArray lastUserAgent() const { return m_userAgent; }

private:
    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> request = lines.value(0).trimmed().split(' ');
            const QString path = QString::fromLatin1(request.value(1));
            for (const QByteArray &line : lines) {
                if (line.toLower().startsWith("user-agent:"))
                    m_userAgent = line.mid(11).trimmed();
            }
            m_requests << path;
            const Answer a = m_answers.value(path, Answer { 404, "not here", {} });
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) + " Answer\r\n";
            if (!a.location.isEmpty())
                reply += "Location: " + a.location + "\r\n";
            reply += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
    QByteArray m_userAgent;
};

} // namespace testsupport
