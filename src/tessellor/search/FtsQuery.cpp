/*
 * Splits text at whitespace, quotes each word and joins the phrases with spaces, which FTS5 reads
 * as an implicit AND.
 */
#include "tessellor/search/FtsQuery.h"

#include <QRegularExpression>
#include <QStringList>

namespace tessellor::FtsQuery {

namespace {

QStringList words(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.split(space, Qt::SkipEmptyParts);
}

QString phrases(const QString &text, bool prefix)
{
    QStringList parts;
    // The star must follow the closing quote: inside it, FTS5 would take it as text.
    for (const QString &word : words(text))
        parts << (prefix ? quoted(word) + QLatin1Char('*') : quoted(word));
    return parts.join(QLatin1Char(' '));
}

} // namespace

QString quoted(const QString &word)
{
    QString inner = word;
    // Doubled before the outer quotes go on, so those stay single: a"b gives "a""b".
    inner.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString prefixPhrases(const QString &text)
{
    return phrases(text, true);
}

QString wholePhrases(const QString &text)
{
    return phrases(text, false);
}

} // namespace tessellor::FtsQuery
