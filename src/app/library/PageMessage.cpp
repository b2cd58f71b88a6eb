/*
 * Reads a page's message out of a navigation URL in a chain of steps: scheme check, raw text,
 * percent-decoding, JSON, then the string "message". A step that fails ends parse() with no value,
 * so a caller gets a complete message or none. loggable() stands apart from that chain and works
 * on a bare name.
 */
#include "app/library/PageMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace pagemoor {

namespace {

// The URL's text. The message's JSON stands where a host would, so QUrl
// refuses it as a URL; the text it was given is then read from its report.
QString rawText(const QUrl &url)
{
    if (url.isValid())
        return url.toString(QUrl::FullyEncoded);
    // The capture ends at the first double quote, so the JSON's own quotes must arrive
    // percent-encoded as %22.
    static const QRegularExpression source(QStringLiteral("source was \"([^\"]*)\""));
    const auto match = source.match(url.errorString());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

std::optional<PageMessage> PageMessage::parse(const QUrl &url)
{
    if (!isMessageUrl(url))
        return std::nullopt;
    QString text = rawText(url);
    if (!text.startsWith(QLatin1String("emitmessage://")))
        return std::nullopt;
    text.remove(QStringLiteral("emitmessage://"));
    const QByteArray decoded = QByteArray::fromPercentEncoding(text.toUtf8());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(decoded, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (object.isEmpty() || !object.value(QStringLiteral("message")).isString())
        return std::nullopt;
    PageMessage message;
    message.message = object.value(QStringLiteral("message")).toString();
    // A missing or non-string "isbn" leaves the field unset and does not fail the parse.
    if (object.value(QStringLiteral("isbn")).isString())
        message.isbn = object.value(QStringLiteral("isbn")).toString();
    return message;
}

QString PageMessage::loggable(const QString &name)
{
    QString clean;
    for (const QChar c : name.left(64)) {
        // The cut to 64 counts UTF-16 units and comes first; "open", a line break and "book" give
        // "open?book".
        clean += c.isPrint() ? c : QChar(u'?');
    }
    return clean;
}

} // namespace pagemoor
