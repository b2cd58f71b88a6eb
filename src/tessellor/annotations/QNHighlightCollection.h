#pragma once

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNHighlightToken.h"
#include "tessellor/core/QNHighlighterColorEnum.h"

#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

namespace tessellor {

class BookAnnotations;
class QNHighlightCollectionSorter;
class QNHighlighter;

// The highlights of a book (or of some of its ranges), answering for their
// tokens with the present state. A token that is not in the book reads as
// empty (no text, no location, no highlighter). The changing calls throw
// TessellorError: invalidArgument for a token not in the book, a followed
// (subscribed) highlight, or a bad value; storageUnavailable when the store
// refuses. Called on the GUI thread only.
class QNHighlightCollection
{
public:
    QNHighlightCollection(std::shared_ptr<BookAnnotations> book, QList<QNBookTextRange> ranges);

    // In reading order, then in the order they were made.
    QList<QNHighlightToken> tokens() const;
    int count() const { return int(tokens().size()); }
    bool contains(QNHighlightToken token) const;

    QString getSelectionText(QNHighlightToken token) const;
    QString getNoteText(QNHighlightToken token) const;
    void setNoteText(QNHighlightToken token, const QString &note);
    std::shared_ptr<QNHighlighter> getHighlighter(QNHighlightToken token) const;
    void setHighlighter(QNHighlightToken token, const std::shared_ptr<QNHighlighter> &highlighter);
    // The colour of the highlight: its highlighter's, or the one it was made with.
    QString getHexColor(QNHighlightToken token) const;
    QString getDarkHexColor(QNHighlightToken token) const;
    QString getNightPageHexColor(QNHighlightToken token) const;
    // Whether it was made with a highlighter the user follows (read-only).
    bool isSubscribed(QNHighlightToken token) const;
    QString publishedBy(QNHighlightToken token) const;
    // Where the highlight starts.
    std::optional<QNBookLocation> getBookLocation(QNHighlightToken token) const;
    std::optional<QNBookTextRange> getTextRange(QNHighlightToken token) const;
    QDateTime getCreatedDate(QNHighlightToken token) const;
    QDateTime getModifiedDate(QNHighlightToken token) const;
    void deleteHighlight(QNHighlightToken token);

    // Filters and groups these highlights for lists.
    std::shared_ptr<QNHighlightCollectionSorter> getSorter() const;

    static constexpr int maxNoteLength = 1 << 20;

private:
    // A colour text of the highlight's highlighter (or its own colour).
    QString colorText(QNHighlightToken token, QString (*text)(QNHighlighterColorEnum)) const;
    std::shared_ptr<BookAnnotations> m_book;
    QList<QNBookTextRange> m_ranges;
};

} // namespace tessellor
