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
#include <memory>
#include <mutex>
#include <optional>

namespace tessellor {

class QNTableOfContentsCollection;
struct QNTableOfContentsHighlightGroup;

// One highlight as a snapshot holds it: what the store holds of it (its
// range with the text, its note and dates, shared, not copied) and what its
// highlighter was when the snapshot was taken.
struct QNHighlightRecord
{
    QNHighlightToken token;
    std::shared_ptr<const BookAnnotations::Highlight> stored;
    // Empty when its highlighter is gone.
    QString highlighterGUID;
    QString highlighterLabel;
    QString hexColor;
    QString darkHexColor;
    // Made with a highlighter the user follows (read-only).
    bool subscribed = false;
    QString publishedBy;

    const QNBookTextRange &range() const { return stored->range; }
    const QString &note() const { return stored->note; }
    const QDateTime &created() const { return stored->created; }
    const QDateTime &modified() const { return stored->modified; }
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
    // they were made. Made by the first read and shared by the copies of this
    // snapshot, so that filtering, grouping and listing the same highlights
    // again neither order nor copy them again.
    QList<std::shared_ptr<const QNHighlightRecord>> records(const std::atomic_bool *stop = nullptr) const;
    // One of those; none for a highlight the snapshot does not hold.
    std::shared_ptr<const QNHighlightRecord> record(QNHighlightToken token) const;
    // The GUIDs of the highlighters of those highlights.
    QSet<QString> highlighterGUIDs() const;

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
        QString label;

        friend bool operator==(const Highlighter &, const Highlighter &) = default;
    };

    QNHighlightRecord makeRecord(qint32 id, const std::shared_ptr<const BookAnnotations::Highlight> &h) const;

    struct Ordered
    {
        std::once_flag made;
        QList<std::shared_ptr<const QNHighlightRecord>> records;
        // Where each highlight stands in `records`, by token id.
        QHash<qint32, qsizetype> positions;
        QSet<QString> guids;
    };
    const Ordered &ordered() const;

    QMap<qint32, std::shared_ptr<const BookAnnotations::Highlight>> m_highlights;
    QHash<QString, Highlighter> m_highlighters;
    QList<QNBookTextRange> m_ranges;
    std::shared_ptr<Ordered> m_ordered = std::make_shared<Ordered>();
};

} // namespace tessellor
