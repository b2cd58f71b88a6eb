/*
 * Reads an edition statement off the end of a title and picks accessibility values by property.
 * One pattern serves both editionInTitle, which turns the statement into a number, and
 * stripEdition, which cuts the title where the match starts. A positive edition number set on the
 * book wins over the title's.
 */
#include "tessellor/books/QNBookMetadata.h"

#include <QRegularExpression>

namespace tessellor {

namespace {

const QRegularExpression &trailingEdition()
{
    // The separators and the opening bracket belong to the match, so cutting at its start leaves
    // "Physics" of "Physics, 3rd Edition". Group 1 holds digits, group 2 a number word.
    static const QRegularExpression pattern(
        QStringLiteral("[\\s,:;\\-\\x{2013}\\x{2014}]*\\(?\\b(?:(\\d{1,3})(?:st|nd|rd|th)?|(first|second|third|fourth|fifth|sixth|"
                       "seventh|eighth|ninth|tenth|eleventh|twelfth|thirteenth|fourteenth|fifteenth|sixteenth|seventeenth|"
                       "eighteenth|nineteenth|twentieth))\\s+(?:edition|ed\\.?)\\)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

int QNBookMetadata::editionInTitle(const QString &title)
{
    // The order carries the value: "third" at index 2 gives 3. A word added to the pattern has to
    // be added here too, or indexOf gives -1 and the edition comes out as 0.
    static const QStringList words = {
        QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third"), QStringLiteral("fourth"),
        QStringLiteral("fifth"), QStringLiteral("sixth"), QStringLiteral("seventh"), QStringLiteral("eighth"),
        QStringLiteral("ninth"), QStringLiteral("tenth"), QStringLiteral("eleventh"), QStringLiteral("twelfth"),
        QStringLiteral("thirteenth"), QStringLiteral("fourteenth"), QStringLiteral("fifteenth"),
        QStringLiteral("sixteenth"), QStringLiteral("seventeenth"), QStringLiteral("eighteenth"),
        QStringLiteral("nineteenth"), QStringLiteral("twentieth")};
    const QRegularExpressionMatch match = trailingEdition().match(title);
    if (!match.hasMatch())
        return 0;
    if (!match.captured(1).isEmpty())
        return match.captured(1).toInt();
    return int(words.indexOf(match.captured(2).toLower())) + 1;
}

QString QNBookMetadata::stripEdition(const QString &title)
{
    QString out = title;
    // A match at position 0 means the title is nothing but the statement, such as "Second
    // Edition"; it is kept so that the title does not become empty.
    const QRegularExpressionMatch match = trailingEdition().match(title);
    if (match.hasMatch() && match.capturedStart() > 0)
        out.truncate(match.capturedStart());
    return out.trimmed();
}

QString QNBookMetadata::getTitleNoEdition() const
{
    return stripEdition(m_title);
}

int QNBookMetadata::getEditionNumber() const
{
    return m_edition > 0 ? m_edition : editionInTitle(m_title);
}

QStringList QNBookMetadata::accessibilityValues(const QString &property) const
{
    QStringList out;
    for (const auto &[key, value] : m_accessibility) {
        if (key == property)
            out << value;
    }
    return out;
}

} // namespace tessellor
