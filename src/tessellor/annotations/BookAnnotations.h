#pragma once

#include "tessellor/annotations/QNBookTextRange.h"
#include "tessellor/annotations/QNBookmarkToken.h"
#include "tessellor/annotations/QNHighlightToken.h"
#include "tessellor/core/QNHighlighterColorEnum.h"

#include "base/Publisher.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>

#include <memory>

namespace tessellor {

class QNBookmarkCollection;
class QNBookmarkEventsDelegate;
class QNHighlightCollection;
class QNHighlightEventsDelegate;
class QNHighlighter;
class QNHighlightSnapshot;
class QNObserverConnection;
class StorageEntity;
class UserAnnotations;

// One user's highlights and bookmarks in one book, kept in the user's
// storage entity under "AnnotationsEntity_" and the book id:
//
//   .../Highlights/<id>   "cfi" (the range), "text", "note", "highlighter" (GUID),
//                         "color", "created", "modified"
//   .../Bookmarks/<id>    "cfi", "marked"
//
// Ids are 32-bit, unique in the book and never reused ("nextHighlightId",
// "nextBookmarkId"). There is one live object per user and book, so every
// reader window of the book sees every change. Collections handed out read
// the present state; the publishers and delegates are told after each change,
// on the GUI thread. A change is stored before it is published; one that
// cannot be made throws TessellorError and changes nothing.
class BookAnnotations : public QObject, public std::enable_shared_from_this<BookAnnotations>
{
    Q_OBJECT
public:
    ~BookAnnotations() override;

    QString bookId() const { return m_bookId; }
    std::shared_ptr<UserAnnotations> user() const { return m_user; }

    // Highlights, all of the book or those meeting any of the ranges.
    std::shared_ptr<QNHighlightCollection> highlights(const QList<QNBookTextRange> &with = {});
    base::Publisher<std::shared_ptr<QNHighlightCollection>>
    highlightsPublisher(const QList<QNBookTextRange> &with = {});
    std::shared_ptr<QNObserverConnection> observeHighlights(const QList<QNBookTextRange> &with,
                                                            QNHighlightEventsDelegate *delegate);
    // A new highlight of the range (which must carry the text it covers) made
    // with the highlighter. Throws TessellorError::invalidArgument for an
    // empty range, a deleted highlighter or one of another user.
    QNHighlightToken createHighlight(const QNBookTextRange &range,
                                     const std::shared_ptr<QNHighlighter> &highlighter);

    // User bookmarks, all of the book or those inside any of the ranges.
    std::shared_ptr<QNBookmarkCollection> bookmarks(const QList<QNBookTextRange> &with = {});
    std::shared_ptr<QNObserverConnection> observeUserBookmarks(const QList<QNBookTextRange> &with,
                                                               QNBookmarkEventsDelegate *delegate);
    // A bookmark at a location. Throws TessellorError::invalidArgument when
    // that place already has one (for a PDF book: that page, by its index).
    QNBookmarkToken makeUserBookmark(const QNBookLocation &at);

    static constexpr int maxTextLength = 1 << 20;

    // The highlights as they are now, to be read on any thread (taking
    // one copies nothing: the store's map is shared until it changes). The
    // whole book's is kept until its highlights or their highlighters change,
    // so that every list read from it meanwhile shares one reading order.
    QNHighlightSnapshot snapshot(const QList<QNBookTextRange> &with = {}) const;

    // One stored highlight.
    struct Highlight
    {
        QNBookTextRange range;
        QString note;
        QString highlighter;
        QNHighlighterColorEnum color = QNHighlighterColorEnum::yellow;
        QDateTime created;
        QDateTime modified;
    };

signals:
    void highlightsChanged();
    void bookmarksChanged();

private:
    friend class QNHighlightCollection;
    friend class QNBookmarkCollection;
    friend class UserAnnotations;
    struct Passkey
    {
    };
    struct Bookmark
    {
        QNBookLocation location;
        QDateTime marked;
    };

public:
    BookAnnotations(Passkey, std::shared_ptr<UserAnnotations> user, QString bookId);

private:
    void load();
    const Highlight *findHighlight(QNHighlightToken token) const;
    const Bookmark *findBookmark(QNBookmarkToken token) const;
    QList<QNHighlightToken> highlightTokens(const QList<QNBookTextRange> &with) const;
    QList<QNBookmarkToken> bookmarkTokens(const QList<QNBookTextRange> &with) const;

    // Changes, made by the collections; each throws TessellorError.
    void storeHighlight(QNHighlightToken token, const Highlight &changed);
    // The book's folder of highlights in the store, made on first need.
    std::shared_ptr<StorageEntity> highlightsFolder();
    void deleteHighlight(QNHighlightToken token);
    void deleteBookmark(QNBookmarkToken token);
    const Highlight &ownHighlight(QNHighlightToken token) const;
    // Before the highlights change: the kept snapshot goes, so that the
    // change does not copy the highlights it shares.
    void forgetSnapshot() { m_wholeBook.reset(); }

    // Told by the user's annotations.
    void highlighterChanged(const QString &guid);
    void highlighterRemoved(const QString &guid);

    std::shared_ptr<UserAnnotations> m_user;
    QString m_bookId;
    // Each highlight shared with the snapshots that read it: a change of
    // one replaces it, and a snapshot copies none.
    QMap<qint32, std::shared_ptr<const Highlight>> m_highlights;
    QMap<qint32, Bookmark> m_bookmarks;
    // Kept while this object lives: the store reads the folder's list of
    // highlights once, not again for every highlight stored.
    std::shared_ptr<StorageEntity> m_highlightsFolder;
    mutable std::shared_ptr<const QNHighlightSnapshot> m_wholeBook;
};

} // namespace tessellor
