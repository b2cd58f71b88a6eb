#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class QTcpSocket;

namespace pagemoor {

// One definition a dictionary server gave: the dictionary's name and the text.
struct DictionaryDefinition
{
    QString database;
    QString text;
};

// What a look-up came to.
struct DictionaryAnswer
{
    enum class Outcome { defined, noMatch, unreachable };
    Outcome outcome = Outcome::unreachable;
    QList<DictionaryDefinition> definitions;
    QString error;
};

// Looks words up on a dictionary server over the DICT protocol (RFC 2229):
// one connection per look-up, DEFINE in every dictionary of the server,
// then QUIT. The server's address is a setting ("DictionaryServer", as
// "host:port"; the local server on port 2628 when unset). Only one word of
// letters, digits and a few joiners is sent, always quoted, so that a text
// from a book can never add a command of its own. GUI thread only.
class DictionaryClient : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *serverKey = "DictionaryServer";
    static constexpr int defaultPort = 2628;

    explicit DictionaryClient(QObject *parent = nullptr);
    ~DictionaryClient() override;

    // The server of the setting: host and port.
    static std::pair<QString, quint16> server();
    // The word as sent, or none when the text holds no word that can be sent.
    static std::optional<QString> wordOf(const QString &text);

    // Looks `text` up; `done` is called once, on the GUI thread.
    void define(const QString &text, std::function<void(const DictionaryAnswer &)> done);
    // Answers within this many milliseconds, or the server counts as unreachable.
    int timeout = 5000;

private:
    void finish(DictionaryAnswer answer);
    void onLines();

    QPointer<QTcpSocket> m_socket;
    QTimer m_timer;
    std::function<void(const DictionaryAnswer &)> m_done;
    DictionaryAnswer m_answer;
    QByteArray m_buffer;
    QString m_word;
    enum class Stage { greeting, status, definitionHeader, definitionText, quitting } m_stage = Stage::greeting;
    DictionaryDefinition m_current;
};

} // namespace pagemoor
