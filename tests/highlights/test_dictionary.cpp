// Looking words up over the DICT protocol against a small server of the
// test's own: definitions, no match, no server, the words that may be sent
// and the server setting.
#include "app/config/clients/UserDefaultsClient.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/highlights/DictionaryClient.h"
#include "support/Waits.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagemoor;

namespace {

// A DICT server that answers DEFINE with `reply` and records what it was sent.
class FakeDictServer : public QObject
{
public:
    // The same reply is sent to every DEFINE, whatever the word. No port is named, so the system
    // picks a free one, which port() then tells. The check is an EXPECT because googletest's
    // ASSERT macros return from the function and cannot be used in a constructor.
    explicit FakeDictServer(QByteArray reply) : m_reply(std::move(reply))
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            // In DICT the server speaks first, so the greeting goes out as soon as a client
            // connects.
            socket->write("220 test dictd <auth.mime> <1@test>\r\n");
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // TCP may deliver a command in pieces, so bytes are gathered here and only whole
                // lines are taken out. If DEFINE * "har arrives first and the rest later, nothing
                // is recorded until the line end comes, and then it counts as one command.
                m_received += socket->readAll();
                while (m_received.contains("\r\n")) {
                    const qsizetype end = m_received.indexOf("\r\n");
                    const QByteArray line = m_received.left(end);
                    // Removes the line and the two bytes of its ending; without this the loop
                    // would find the same line for ever.
                    m_received.remove(0, end + 2);
                    commands.append(QString::fromUtf8(line));
                    if (line.startsWith("DEFINE"))
                        socket->write(m_reply);
                    else if (line == "QUIT")
                        socket->write("221 bye\r\n");
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Every line received, in order of arrival and without its ending, including those that get no
    // answer.
    QStringList commands;

private:
    QTcpServer m_server;
    QByteArray m_reply;
    QByteArray m_received;
};

// The application's settings, with the dictionary server's address.
class ServerSetting
{
public:
    // The setting holds only while this object lives, so tests keep it in a named variable; a
    // temporary would drop it at the end of the statement.
    explicit ServerSetting(const QString &address)
        : m_scope([address](DependencyValues &values) {
            UserDefaultsClient defaults = UserDefaultsClient::testValue();
            defaults.getValue = [address](const QString &key) {
                // Any other key reads as an invalid QVariant, that is, as not set.
                return key == QLatin1String(DictionaryClient::serverKey) ? QVariant(address) : QVariant();
            };
            values.set<UserDefaultsClient>(defaults);
        })
    {
    }

private:
    DependencyScope m_scope;
};

// Turns the callback of define into a return value by running the event loop until the answer
// comes. Nothing is returned if none came at all, which differs from an answer that reports a
// failure. The wait of 15000 is longer than the default timeout of 5000, so the client can give up
// by itself first.
std::optional<DictionaryAnswer> lookUp(const QString &word, int timeout = 5000)
{
    DictionaryClient client;
    client.timeout = timeout;
    std::optional<DictionaryAnswer> answer;
    client.define(word, [&](const DictionaryAnswer &a) { answer = a; });
    if (!testsupport::waitFor([&] { return answer.has_value(); }, 15000))
        return std::nullopt;
    return answer;
}

} // namespace

TEST(Dictionary, GivesTheServersDefinitions)
{
    // Each 151 line opens a definition and names its database, and a line with a lone period
    // closes it. A text line that starts with a period is sent with a second one, so "..a line"
    // has to come out as ".a line". The line endings become plain newlines, with one kept after
    // the last line.
    FakeDictServer server("150 2 definitions retrieved\r\n"
                          "151 \"harbour\" gcide \"The Collaborative International Dictionary of English\"\r\n"
                          "Harbour \\Har\"bour\\, n.\r\n"
                          "   A port or haven for ships.\r\n"
                          "..a line that began with a period\r\n"
                          ".\r\n"
                          "151 \"harbour\" wn \"WordNet\"\r\n"
                          "harbour\r\n"
                          "    n 1: a sheltered port\r\n"
                          ".\r\n"
                          "250 ok\r\n");
    ServerSetting setting(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    // The spaces around the word must be gone from the command that is sent; the star in it asks
    // all of the server's databases.
    const auto answer = lookUp(QStringLiteral(" harbour "));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, DictionaryAnswer::Outcome::defined);
    ASSERT_EQ(answer->definitions.size(), 2);
    EXPECT_EQ(answer->definitions.at(0).database, QStringLiteral("gcide"));
    EXPECT_EQ(answer->definitions.at(0).text,
              QStringLiteral("Harbour \\Har\"bour\\, n.\n   A port or haven for ships.\n.a line that began with a period\n"));
    EXPECT_EQ(answer->definitions.at(1).database, QStringLiteral("wn"));
    EXPECT_EQ(server.commands.value(0), QStringLiteral("DEFINE * \"harbour\""));
}

TEST(Dictionary, SaysWhenThereIsNoDefinitionOrNoServer)
{
    FakeDictServer server("552 no match\r\n");
    {
        // This form has a scheme and a closing slash, unlike the plain host and port used
        // elsewhere. The block ends the setting before the next one is made.
        ServerSetting setting(QStringLiteral("dict://127.0.0.1:%1/").arg(server.port()));
        const auto answer = lookUp(QStringLiteral("zzyzx"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->outcome, DictionaryAnswer::Outcome::noMatch);
        EXPECT_TRUE(answer->definitions.isEmpty());
    }
    // A port nobody listens on.
    QTcpServer closed;
    // Listening for a moment makes the system hand out a free port; once closed, a connection to
    // it is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ServerSetting setting(QStringLiteral("127.0.0.1:%1").arg(port));
    const auto answer = lookUp(QStringLiteral("harbour"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->outcome, DictionaryAnswer::Outcome::unreachable);
}

TEST(Dictionary, SendsOnlyOneQuotedWord)
{
    struct Case
    {
        QString text;
        std::optional<QString> sent;
    };
    // A typographic apostrophe becomes a plain one and a closing period is dropped, while accents
    // and hyphens stay. The word is sent between quotes on one line, so a quote, backslash or line
    // break could end it early: the text with QUIT would otherwise become two commands. Empty text
    // and a run of 80 letters give no word either.
    const Case cases[] = {
        { QStringLiteral("harbour"), QStringLiteral("harbour") },
        { QStringLiteral("caf\u00e9"), QStringLiteral("caf\u00e9") },
        { QStringLiteral("don\u2019t"), QStringLiteral("don't") },
        { QStringLiteral("well-known"), QStringLiteral("well-known") },
        { QStringLiteral("dawn."), QStringLiteral("dawn") },
        { QStringLiteral("two words"), std::nullopt },
        { QStringLiteral("x\"\r\nQUIT"), std::nullopt },
        { QStringLiteral("\"quoted\""), std::nullopt },
        { QStringLiteral("back\\slash"), std::nullopt },
        { QString(), std::nullopt },
        { QString(80, QLatin1Char('a')), std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(DictionaryClient::wordOf(c.text), c.sent) << c.text.toStdString();
}

TEST(Dictionary, ReadsTheServerSetting)
{
    struct Case
    {
        QString setting;
        QString host;
        quint16 port;
    };
    // 2628 is the standard DICT port, used when the setting names none or one that is not a
    // number. The brackets around an IPv6 address keep its own colons apart from the one before
    // the port, so [::1]:2629 gives host ::1 and port 2629.
    const Case cases[] = {
        { QString(), QStringLiteral("localhost"), 2628 },
        { QStringLiteral("dict.example.org"), QStringLiteral("dict.example.org"), 2628 },
        { QStringLiteral("dict://dict.example.org:2700"), QStringLiteral("dict.example.org"), 2700 },
        { QStringLiteral("[::1]:2629"), QStringLiteral("::1"), 2629 },
        { QStringLiteral("127.0.0.1:notaport"), QStringLiteral("127.0.0.1"), 2628 },
    };
    for (const Case &c : cases) {
        // Made afresh for each case, and gone at the end of the pass, so no address carries over
        // to the next.
        ServerSetting setting(c.setting);
        const auto [host, port] = DictionaryClient::server();
        EXPECT_EQ(host, c.host) << c.setting.toStdString();
        EXPECT_EQ(port, c.port) << c.setting.toStdString();
    }
}
