#pragma once

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightKindEnum.h"
#include "tessellor/annotations/QNHighlightToken.h"
#include "tessellor/books/QNTableOfContentsToken.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <atomic>
#include <optional>

namespace tessellor {

class QNTableOfContentsCollection;
struct QNTableOfContentsHighlightGroup;

// One highlight as a snapshot holds it.
struct QNHighlightRecord
{
    QNHighlightToken token;
    QNBookTextRange range;
    QString note;
    QString highlighterGUID;
    QString hexColor;
    QString darkHexColor;
    // Made with a highlighter the user follows (read-only).
    bool subscribed = false;
    QString publishedBy;
    QDateTime created;
    QDateTime modified;
};

// The highlights of a book (or of some of its ranges) as they were when the
// snapshot was taken, with what their highlighters were then. Taking one on
// the GUI thread costs no copy; reading it is safe on any thread, so that
// the work over many highlights (ordering, filtering, grouping, measuring)
// can leave the GUI thread. A stop flag, when given, ends a long read early
// with an empty answer.
class QNHighlightSnapshot
{
public:
    QNHighlightSnapshot() = default;

    int size() const { return int(m_highlights.size()); }
    // Every highlight meeting the ranges, in reading order, then in the order
    // they were made.
    QList<QNHighlightRecord> records(const std::atomic_bool *stop = nullptr) const;
    std::optional<QNHighlightRecord> record(QNHighlightToken token) const;

    // The rules of QNHighlightCollectionSorter, over this snapshot: the
    // highlights of a kind made with any of the highlighters (by GUID; none:
    // any), in reading order; none when nothing is filtered out.
    std::optional<QList<QNHighlightToken>> filter(QNHighlightKindEnum kind, const QSet<QString> &highlighterGUIDs,
                                                  const std::atomic_bool *stop = nullptr) const;
    // The highlights of the list (all: none) under the entries of the table
    // of contents, as the sorter groups them.
    QList<QNTableOfContentsHighlightGroup> group(const std::optional<QList<QNHighlightToken>> &list,
                                                 const QNTableOfContentsCollection &toc,
                                                 const QList<QNTableOfContentsToken> &tocTokens,
                                                 const std::atomic_bool *stop = nullptr) const;

    // A note counts when it holds more than spaces and tabs (line breaks count).
    static bool hasNote(const QString &note);

private:
    friend class BookAnnotations;
    struct Highlighter
    {
        QNHighlighterColorEnum color = QNHighlighterColorEnum::yellow;
        bool subscribed = false;
        QString publishedBy;
    };

    QNHighlightRecord makeRecord(qint32 id, const BookAnnotations::Highlight &h) const;

    QMap<qint32, BookAnnotations::Highlight> m_highlights;
    QHash<QString, Highlighter> m_highlighters;
    QList<QNBookTextRange> m_ranges;
};

} // namespace tessellor
