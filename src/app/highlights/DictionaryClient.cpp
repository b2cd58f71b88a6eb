/*
 * Asks a DICT server for the definitions of one word over TCP and hands the answer to a callback.
 * define checks the word, resets the state and connects; arriving data runs onLines, which cuts it
 * into lines and moves m_stage from the greeting through status, headers and texts to quitting. A
 * complete answer, a refusal, a socket error and the timeout all end in finish, which drops the
 * socket and calls the callback. One lookup runs at a time: a new define replaces the one in
 * progress, whose callback is then not called.
 */
#include "app/highlights/DictionaryClient.h"

#include "app/config/clients/UserDefaultsClient.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/config/logging/LogFunction.h"

#include <QRegularExpression>
#include <QTcpSocket>

namespace pagemoor {

namespace {

// The longest line a server may send before the answer counts as broken.
constexpr qsizetype maxLine = 64 * 1024;
// Applies to each definition by itself, in QString characters, and is tested before a line is
// added, so the last line kept may run past it.
constexpr qsizetype maxDefinitionText = 256 * 1024;

} // namespace

DictionaryClient::DictionaryClient(QObject *parent) : QObject(parent)
{
    // One timer covers the whole lookup, from connecting to the reply to QUIT; arriving lines do
    // not restart it.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        DictionaryAnswer answer;
        answer.error = QStringLiteral("The dictionary did not answer in time.");
        finish(answer);
    });
}

// A lookup still in progress ends without its callback being called.
DictionaryClient::~DictionaryClient()
{
    if (m_socket)
        m_socket->abort();
}

std::pair<QString, quint16> DictionaryClient::server()
{
    QString text;
    const auto &defaults = dependency<UserDefaultsClient>();
    if (defaults.getValue)
        text = defaults.getValue(QString::fromLatin1(serverKey)).toString().trimmed();
    if (text.startsWith(QLatin1String("dict://")))
        text = text.mid(7);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text.isEmpty())
        return { QStringLiteral("localhost"), quint16(defaultPort) };
    QString host = text;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        // "[::1]:2628"
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        host = close > 0 ? text.mid(1, close - 1) : text;
        // For the address above, the bracket closes at index 4, so the host is the three
        // characters "::1" and the port starts at index 6. An IPv6 address without brackets has
        // several colons and is taken whole as the host.
        if (close > 0 && text.mid(close + 1).startsWith(QLatin1Char(':')))
            portText = text.mid(close + 2);
    } else if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        host = text.left(colon);
        portText = text.mid(colon + 1);
    }
    // A port that is absent, not a number, 0 or above 65535 falls back to the default:
    // "localhost:70000" keeps its host only.
    bool ok = false;
    const uint port = portText.toUInt(&ok);
    return { host, ok && port > 0 && port < 65536 ? quint16(port) : quint16(defaultPort) };
}

// Returns the word in the form sent to the server, or nothing if the text is not one word of at
// most 64 characters. A curly apostrophe becomes a straight one and final periods go: "e.g." is
// sent as "e.g". Spaces, quotes and backslashes are refused, so the word can stand between quotes
// in the DEFINE command.
std::optional<QString> DictionaryClient::wordOf(const QString &text)
{
    const QString word = text.trimmed();
    // One word: letters (any script), marks, digits, and the joiners a word may hold.
    static const QRegularExpression allowed(QStringLiteral("^[\\p{L}\\p{M}\\p{N}][\\p{L}\\p{M}\\p{N}'\\-\\x{2019}.]{0,63}$"));
    if (!allowed.match(word).hasMatch())
        return std::nullopt;
    QString sent = word;
    sent.replace(QChar(0x2019), QLatin1Char('\''));
    while (sent.endsWith(QLatin1Char('.')))
        sent.chop(1);
    if (sent.isEmpty())
        return std::nullopt;
    return sent;
}

void DictionaryClient::define(const QString &text, std::function<void(const DictionaryAnswer &)> done)
{
    if (m_socket)
        m_socket->abort();
    m_done = std::move(done);
    m_answer = {};
    m_buffer.clear();
    m_stage = Stage::greeting;
    const auto word = wordOf(text);
    // No connection is made for such a text; the callback runs before define returns.
    if (!word) {
        DictionaryAnswer answer;
        answer.outcome = DictionaryAnswer::Outcome::noMatch;
        finish(answer);
        return;
    }
    m_word = *word;
    const auto [host, port] = server();
    auto *socket = new QTcpSocket(this);
    m_socket = socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket == m_socket)
            onLines();
    });
    // A server that closes the connection after QUIT also raises an error here. By then the answer
    // is complete, so in the quitting stage it is passed on unchanged.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        if (socket != m_socket || !m_done)
            return;
        DictionaryAnswer answer = m_answer;
        if (m_stage != Stage::quitting) {
            answer.outcome = DictionaryAnswer::Outcome::unreachable;
            answer.error = socket->errorString();
        }
        finish(answer);
    });
    m_timer.start(timeout);
    socket->connectToHost(host, port);
}

// Data may arrive in pieces, so an unfinished line waits in m_buffer for the next call. After
// finish the loop has to be left, because m_socket is null from then on.
void DictionaryClient::onLines()
{
    m_buffer += m_socket->readAll();
    while (true) {
        const qsizetype end = m_buffer.indexOf("\r\n");
        if (end < 0) {
            if (m_buffer.size() > maxLine) {
                DictionaryAnswer answer;
                answer.error = QStringLiteral("The dictionary's answer was too long.");
                finish(answer);
            }
            return;
        }
        // Decoded only once the line is whole, so a UTF-8 character split between two reads comes
        // out right.
        const QString line = QString::fromUtf8(m_buffer.left(end));
        m_buffer.remove(0, end + 2);
        const int code = line.left(3).toInt();
        switch (m_stage) {
        case Stage::greeting:
            if (code != 220) {
                DictionaryAnswer answer;
                answer.error = QStringLiteral("The dictionary did not greet: %1").arg(line.left(200));
                finish(answer);
                return;
            }
            m_stage = Stage::status;
            // The asterisk asks all the server's databases, so several definitions may follow.
            m_socket->write("DEFINE * \"" + m_word.toUtf8() + "\"\r\n");
            break;
        case Stage::status:
        case Stage::definitionHeader:
            if (code == 150) {
                m_stage = Stage::definitionHeader;
            } else if (code == 151) {
                // 151 "word" database "description"
                static const QRegularExpression header(QStringLiteral("^151 \"(?:[^\"\\\\]|\\\\.)*\" (\\S+) \"(.*)\"$"));
                const auto match = header.match(line);
                // From 151 "cat" wn "WordNet" this takes wn. A header of another form leaves that
                // field empty, and its text is still collected.
                m_current = { match.hasMatch() ? match.captured(1) : QString(), QString() };
                m_stage = Stage::definitionText;
            } else if (code == 250) {
                // 250 ends the list of definitions; if none came before it, the word counts as not
                // found.
                m_answer.outcome = m_answer.definitions.isEmpty() ? DictionaryAnswer::Outcome::noMatch
                                                                  : DictionaryAnswer::Outcome::defined;
                m_stage = Stage::quitting;
                m_socket->write("QUIT\r\n");
            } else if (code == 552) {
                m_answer.outcome = DictionaryAnswer::Outcome::noMatch;
                m_stage = Stage::quitting;
                m_socket->write("QUIT\r\n");
            } else {
                DictionaryAnswer answer;
                answer.error = QStringLiteral("The dictionary answered: %1").arg(line.left(200));
                finish(answer);
                return;
            }
            break;
        case Stage::definitionText:
            // A lone period ends the text, so it is tested before doubled periods are undone:
            // "..." is text and becomes "..".
            if (line == QLatin1String(".")) {
                m_answer.definitions.append(m_current);
                m_stage = Stage::definitionHeader;
            } else if (m_current.text.size() < maxDefinitionText) {
                // A line that starts with a period has it doubled (RFC 2229, 2.4.3).
                m_current.text += (line.startsWith(QLatin1String("..")) ? line.mid(1) : line) + QLatin1Char('\n');
            }
            break;
        case Stage::quitting:
            // The answer is settled by now, so an error code in reply to QUIT ends the lookup just
            // as the goodbye does.
            if (code == 221 || code >= 400) {
                finish(m_answer);
                return;
            }
            break;
        }
    }
}

// Takes the answer by value because the callback may start a new define, which clears m_answer.
void DictionaryClient::finish(DictionaryAnswer answer)
{
    m_timer.stop();
    if (m_socket) {
        // Disconnected first, so that aborting cannot lead back into the handlers. deleteLater is
        // needed because finish may be running inside one of this socket's own signals.
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    // Emptied before the call, so the callback runs once and a define made from within it can
    // store its own.
    auto done = std::exchange(m_done, nullptr);
    if (answer.outcome == DictionaryAnswer::Outcome::unreachable)
        PM_LOG(QStringLiteral("dictionary: unreachable (%1)").arg(answer.error));
    else
        PM_LOG(QStringLiteral("dictionary: %1 definitions").arg(answer.definitions.size()));
    if (done)
        done(answer);
}

} // namespace pagemoor
