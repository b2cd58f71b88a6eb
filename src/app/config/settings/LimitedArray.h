#pragma once

#include <QString>
#include <QStringList>

namespace pagemoor {

// A most-recent-first list of texts with a maximum length, stored as one
// text (entries joined by line feeds). Holds recent searches. A value type.
class LimitedArray
{
public:
    explicit LimitedArray(qsizetype maxCount = 5, QStringList items = {});

    const QStringList &items() const { return m_items; }
    qsizetype maxCount() const { return m_maxCount; }

    // Records a use of `text`: an equal entry (compared after Unicode
    // normalisation) moves to the front, and the oldest entry falls off
    // when the list grows past maxCount. Line breaks inside `text` become
    // spaces, so the stored form always reads back as the same entries.
    void add(const QString &text);
    // Replaces the entries by those of a stored text: one entry per line,
    // empty lines included, at most maxCount of them.
    void load(const QString &stored);
    // The stored form: entries joined by "\n", most recent first.
    QString stored() const;

    friend bool operator==(const LimitedArray &, const LimitedArray &) = default;

private:
    QStringList m_items;
    qsizetype m_maxCount;
};

} // namespace pagemoor
