#include "app/config/logging/LogRedaction.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace pagemoor {

namespace {

const QRegularExpression &addressPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s"'<>()\[\]{}]+)"));
    return pattern;
}

const QRegularExpression &bareTokenPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(\b(access_token|id_token|refresh_token|auth_token|jwt)(\s*[=:]\s*)("?)[^\s&#"',;]+)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

const QRegularExpression &bearerPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\b(Bearer)\s+[A-Za-z0-9\-._~+/]+=*)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

bool hasTokenItem(const QString &encodedItems)
{
    static const QStringList tokenKeys = {
        QStringLiteral("access_token"), QStringLiteral("id_token"), QStringLiteral("refresh_token"),
        QStringLiteral("auth_token"),   QStringLiteral("token"),    QStringLiteral("jwt"),
        QStringLiteral("code"),         QStringLiteral("password"), QStringLiteral("session"),
    };
    const QUrlQuery items(encodedItems);
    for (const auto &item : items.queryItems()) {
        if (tokenKeys.contains(item.first.toLower()))
            return true;
    }
    return false;
}

bool isSignInPath(const QUrl &url)
{
    static const QRegularExpression signIn(
        QStringLiteral(R"(log-?in|sign-?in|sso|oauth|auth|opalgate|callback|token)"),
        QRegularExpression::CaseInsensitiveOption);
    return signIn.match(url.host() + url.path()).hasMatch();
}

} // namespace

bool LogRedaction::isSensitiveAddress(const QString &address)
{
    const QUrl url(address);
    if (!url.isValid())
        return address.contains(QLatin1String("access_token"), Qt::CaseInsensitive);
    if (!url.hasQuery() && !url.hasFragment())
        return false;
    return hasTokenItem(url.query(QUrl::FullyEncoded)) || hasTokenItem(url.fragment(QUrl::FullyEncoded))
           || isSignInPath(url);
}

QString LogRedaction::redact(const QString &text)
{
    // Most lines carry neither an address nor a token: leave them alone cheaply.
    const bool mayHaveAddress = text.contains(QLatin1String("://"));
    const bool mayHaveToken = text.contains(QLatin1String("token"), Qt::CaseInsensitive)
                              || text.contains(QLatin1String("jwt"), Qt::CaseInsensitive)
                              || text.contains(QLatin1String("bearer"), Qt::CaseInsensitive);
    if (!mayHaveAddress && !mayHaveToken)
        return text;

    QString result = text;
    if (mayHaveAddress) {
        QString rebuilt;
        qsizetype last = 0;
        auto matches = addressPattern().globalMatch(result);
        while (matches.hasNext()) {
            const auto match = matches.next();
            rebuilt += QStringView(result).mid(last, match.capturedStart() - last);
            const QString address = match.captured();
            if (isSensitiveAddress(address)) {
                const QUrl url(address);
                const QString stripped = url.isValid() ? url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment)
                                                 : address.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
                rebuilt += stripped + QStringLiteral("?<redacted>");
            } else {
                rebuilt += address;
            }
            last = match.capturedEnd();
        }
        rebuilt += QStringView(result).mid(last);
        result = rebuilt;
    }
    result.replace(bareTokenPattern(), QStringLiteral("\\1\\2\\3<redacted>"));
    result.replace(bearerPattern(), QStringLiteral("\\1 <redacted>"));
    return result;
}

QString LogRedaction::escapeControls(const QString &text)
{
    // Control characters, line breaks of their own, and the marks that turn
    // the direction of what follows (a line would read other than it is).
    const auto isControl = [](char16_t c) {
        return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || c == 0x061c || c == 0x200e
            || c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
    };
    if (std::none_of(text.cbegin(), text.cend(), [&](QChar c) { return isControl(c.unicode()); }))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (!isControl(code))
            out += c;
        else if (code == u'\n')
            out += QLatin1String("\\n");
        else if (code == u'\r')
            out += QLatin1String("\\r");
        else if (code == u'\t')
            out += QLatin1String("\\t");
        else
            out += (code < 0x100 ? QLatin1String("\\x") : QLatin1String("\\u"))
                + QString::number(code, 16).toUpper().rightJustified(code < 0x100 ? 2 : 4, QLatin1Char('0'));
    }
    return out;
}

} // namespace pagemoor
