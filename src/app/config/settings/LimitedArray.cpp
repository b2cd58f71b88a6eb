/*
 * Keeps a capped list of texts, newest first, and converts it to and from one text joined by line
 * feeds; adding a known text moves it to the front.
 */
#include "app/config/settings/LimitedArray.h"

#include <algorithm>

namespace pagemoor {

LimitedArray::LimitedArray(qsizetype maxCount, QStringList items)
    : m_items(std::move(items)), m_maxCount(std::max<qsizetype>(0, maxCount))
{
}

void LimitedArray::add(const QString &text)
{
    QString entry = text;
    // A line feed would split the entry in two once stored and read back.
    entry.replace(QLatin1String("\r\n"), QLatin1String(" "));
    entry.replace(QLatin1Char('\n'), QLatin1Char(' '));
    entry.replace(QLatin1Char('\r'), QLatin1Char(' '));

    // Composed and decomposed accents compare as equal, but the entry is stored in the spelling
    // just given.
    const QString normalised = entry.normalized(QString::NormalizationForm_C);
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const QString &item) {
        return item.normalized(QString::NormalizationForm_C) == normalised;
    });
    if (found != m_items.end())
        m_items.erase(found);
    m_items.prepend(entry);
    // With a limit of 0 the entry just added is removed again.
    if (m_items.size() > m_maxCount)
        m_items.removeLast();
}

void LimitedArray::load(const QString &stored)
{
    // Splitting an empty text would give one empty entry instead of none.
    if (stored.isEmpty()) {
        m_items.clear();
        return;
    }
    QStringList pieces = stored.split(QLatin1Char('\n'));
    if (pieces.size() > m_maxCount)
        pieces.resize(m_maxCount);
    m_items = std::move(pieces);
}

QString LimitedArray::stored() const
{
    return m_items.join(QLatin1Char('\n'));
}

} // namespace pagemoor
