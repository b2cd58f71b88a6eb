#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace pagemoor {

// A message of the library web page: a navigation to "emitmessage://"
// followed by a percent-encoded JSON object with a string "message" and,
// for "open:book", a string "isbn".
struct PageMessage
{
    static constexpr const char *scheme = "emitmessage";

    QString message;
    std::optional<QString> isbn;

    static bool isMessageUrl(const QUrl &url) { return url.scheme() == QLatin1String(scheme); }
    // The message of a URL, or none when it does not decode to an object with a string "message".
    static std::optional<PageMessage> parse(const QUrl &url);
    // A message name made fit for the log: at most 64 printable characters.
    static QString loggable(const QString &name);
};

} // namespace pagemoor
