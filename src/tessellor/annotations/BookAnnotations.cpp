/*
 * Keeps the highlights and bookmarks of one book in memory beside their stored form and tells
 * observers when they change. load() fills both containers from the book's storage entity, and
 * lookups and token lists are then answered from memory. Creating or deleting checks the request,
 * writes the store, brings memory into line and emits the changed signal last, so that listeners
 * build their collections from the new state; a refused change throws a TessellorError. The object
 * must be owned by a shared_ptr, because collections, publishers and observations are made from
 * shared_from_this().
 */
#include "tessellor/annotations/BookAnnotations.h"

#include "tessellor/annotations/ChangePublisher.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/QNBookmarkEventsDelegate.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlightEventsDelegate.h"
#include "tessellor/annotations/QNHighlightSnapshot.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/QNObserverConnection.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/core/StorageBatch.h"
#include "tessellor/core/StorageEntity.h"
#include "tessellor/core/TessellorError.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include <limits>

namespace tessellor {

Q_DECLARE_LOGGING_CATEGORY(lcAnnotations)

namespace {

// Both the load and the change functions find stored data by these names. With a different name,
// annotations written earlier would no longer be found.
const QString highlightsName = QStringLiteral("Highlights");
const QString bookmarksName = QStringLiteral("Bookmarks");
const QString nextHighlightKey = QStringLiteral("nextHighlightId");
const QString nextBookmarkKey = QStringLiteral("nextBookmarkId");

// Times are stored as seconds since the epoch with the milliseconds as the fraction: 1500 ms
// becomes 1.5.
double seconds(const QDateTime &time)
{
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

QDateTime fromSeconds(double value)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(value * 1000.0), Qt::UTC);
}

TessellorError refused()
{
    return TessellorError::storageUnavailable(QStringLiteral("The change could not be stored."));
}

TessellorError unknown()
{
    return TessellorError::invalidArgument(QStringLiteral("That annotation is not in this book."));
}

// An empty list of ranges means no restriction, so every highlight passes. Otherwise touching one
// of the ranges is enough; the highlight need not lie wholly within it.
bool meets(const QNBookTextRange &range, const QList<QNBookTextRange> &ranges)
{
    if (ranges.isEmpty())
        return true;
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const QNBookTextRange &r) { return r.intersects(range); });
}

// The same filter for a single place: an empty list lets everything through, otherwise one range
// must contain the location.
bool inside(const QNBookLocation &location, const QList<QNBookTextRange> &ranges)
{
    if (ranges.isEmpty())
        return true;
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const QNBookTextRange &r) { return r.contains(location); });
}

// The next id of a kind, counted in the book entity; written in the caller's batch.
std::optional<qint32> takeId(StorageEntity &book, const QString &key)
{
    // A stored value below 1 counts as 1, as load() accepts positive ids only. A stored 7 hands
    // out 7 and writes 8. The largest qint32 is refused, so 2147483646 is the last id given and
    // the counter still fits the type afterwards.
    const std::int64_t next = std::max<std::int64_t>(book.getInt(key), 1);
    if (next >= std::numeric_limits<qint32>::max() || !book.setInt(next + 1, key))
        return std::nullopt;
    return qint32(next);
}

// Starts an observation that tells `delegate` about the collections `make`
// gives, first on the next turn of the event loop, then after each `changed`.
// The observation keeps the book's annotations alive while it is open.
template<class Delegate, class Signal, class Make>
std::shared_ptr<QNObserverConnection> observe(std::shared_ptr<BookAnnotations> book, Signal changed,
                                              Delegate *delegate, Make make)
{
    // Without a delegate there is nothing to tell, and the caller gets a null connection.
    if (!delegate)
        return nullptr;
    const WeakDelegate<Delegate> weak(delegate);
    auto tell = [weak, make] {
        if (Delegate *d = weak.get())
            d->notifyChanged(make());
    };
    // The book is both sender and context, so the connection ends with it. It is active at once: a
    // change before the first turn of the event loop is reported then, and the first report still
    // follows.
    const QMetaObject::Connection connection
        = QObject::connect(book.get(), changed, book.get(), tell);
    // Disconnecting the signal does not reach the timer already queued below. The shared flag
    // does: closing the observation before that turn keeps the first report from being made.
    auto open = std::make_shared<bool>(true);
    QTimer::singleShot(0, book.get(), [open, tell] {
        if (*open)
            tell();
    });
    return std::make_shared<QNObserverConnection>([connection, open, book]() mutable {
        *open = false;
        QObject::disconnect(connection);
        // Released last, since this may be the final reference and destroy the book. Resetting it
        // here lets the book go on closing, however long the closure itself is kept.
        book.reset();
    });
}

} // namespace

BookAnnotations::BookAnnotations(Passkey, std::shared_ptr<UserAnnotations> user, QString bookId)
    : m_user(std::move(user)), m_bookId(std::move(bookId))
{
}

BookAnnotations::~BookAnnotations()
{
    // By the time this runs, weak pointers to this object have expired. An entry that has not
    // expired belongs to another object registered under the same book id and has to stay.
    const auto it = m_user->m_books.constFind(m_bookId);
    if (it != m_user->m_books.constEnd() && it->expired())
        m_user->m_books.erase(it);
}

void BookAnnotations::load()
{
    // Everything held is dropped before reading, so a book without a storage entity ends up empty
    // instead of keeping old entries. No changed signal is emitted here.
    forgetSnapshot();
    m_highlights.clear();
    m_bookmarks.clear();
    const std::shared_ptr<StorageEntity> book = m_user->bookEntity(m_bookId, false);
    if (!book)
        return;
    bool ok = false;
    if (const std::shared_ptr<StorageEntity> highlights = book->find(highlightsName)) {
        for (int i = 0; i < highlights->childCount(); ++i) {
            const std::shared_ptr<StorageEntity> e = highlights->getChild(i);
            // For a missing child the id becomes 0 while ok may still be true from the entry
            // before. The test for id > 0 is what keeps the null pointer from being used below.
            const qint32 id = e ? e->name().toInt(&ok) : 0;
            const auto range = ok && id > 0
                ? QNBookTextRange::fromCFI(e->getText(QStringLiteral("cfi")),
                                           e->getText(QStringLiteral("text")))
                : std::nullopt;
            if (!range) {
                // Kept in the store as it is, for a later version or support to look at.
                qCWarning(lcAnnotations) << "A stored highlight could not be read and is not shown";
                continue;
            }
            const auto color = e->getInt(QStringLiteral("color"));
            // A colour number that is not valid falls back to yellow, so the highlight is still
            // shown. The entries are const and shared: a change replaces the whole object and
            // leaves those held by a snapshot as they were.
            m_highlights.insert(
                id, std::make_shared<const Highlight>(Highlight {
                        *range, e->getText(QStringLiteral("note")), e->getText(QStringLiteral("highlighter")),
                        QNHighlighter::isValidColor(int(color)) ? QNHighlighterColorEnum(color)
                                                                : QNHighlighterColorEnum::yellow,
                        fromSeconds(e->getFloat(QStringLiteral("created"))),
                        fromSeconds(e->getFloat(QStringLiteral("modified"))) }));
        }
    }
    if (const std::shared_ptr<StorageEntity> bookmarks = book->find(bookmarksName)) {
        for (int i = 0; i < bookmarks->childCount(); ++i) {
            const std::shared_ptr<StorageEntity> e = bookmarks->getChild(i);
            const qint32 id = e ? e->name().toInt(&ok) : 0;
            const auto location = ok && id > 0
                ? QNBookLocation::fromText(e->getText(QStringLiteral("cfi")))
                : std::nullopt;
            if (!location) {
                qCWarning(lcAnnotations) << "A stored bookmark could not be read and is not shown";
                continue;
            }
            m_bookmarks.insert(
                id, Bookmark { *location, fromSeconds(e->getFloat(QStringLiteral("marked"))) });
        }
    }
}

// ---- highlights ----

std::shared_ptr<QNHighlightCollection>
BookAnnotations::highlights(const QList<QNBookTextRange> &with)
{
    return std::make_shared<QNHighlightCollection>(shared_from_this(), with);
}

base::Publisher<std::shared_ptr<QNHighlightCollection>>
BookAnnotations::highlightsPublisher(const QList<QNBookTextRange> &with)
{
    return changePublisher<std::shared_ptr<QNHighlightCollection>, BookAnnotations>(
        shared_from_this(), &BookAnnotations::highlightsChanged,
        [with](BookAnnotations &book) { return book.highlights(with); });
}

std::shared_ptr<QNObserverConnection>
BookAnnotations::observeHighlights(const QList<QNBookTextRange> &with,
                                   QNHighlightEventsDelegate *delegate)
{
    // The weak pointer matters because this closure is stored in a connection on the book's own
    // signal. A strong one would make the book keep itself alive even after the observation was
    // closed.
    std::weak_ptr<BookAnnotations> weak = weak_from_this();
    return observe(shared_from_this(), &BookAnnotations::highlightsChanged, delegate, [weak, with] {
        const auto book = weak.lock();
        return book ? book->highlights(with) : nullptr;
    });
}

QNHighlightSnapshot BookAnnotations::snapshot(const QList<QNBookTextRange> &with) const
{
    // Collected anew on each call, because a highlighter can change its colour, label or
    // subscription while the highlights stay the same. Deleted highlighters are left out.
    QHash<QString, QNHighlightSnapshot::Highlighter> highlighters;
    for (const std::shared_ptr<QNHighlighter> &h : m_user->highlighters()) {
        if (h && !h->isDeleted())
            highlighters.insert(h->getGUID(),
                                { h->getColor(), h->isSubscribed(), h->publishedBy(), h->getLabel() });
    }
    // The kept snapshot is reused only for the whole book, and only while it still shares its data
    // with m_highlights and the highlighters compare equal. The sharing test spares a comparison
    // of all highlights.
    if (with.isEmpty() && m_wholeBook && m_wholeBook->m_highlights.isSharedWith(m_highlights)
        && m_wholeBook->m_highlighters == highlighters)
        return *m_wholeBook;
    QNHighlightSnapshot snapshot;
    snapshot.m_highlights = m_highlights;
    snapshot.m_ranges = with;
    snapshot.m_highlighters = std::move(highlighters);
    if (with.isEmpty())
        m_wholeBook = std::make_shared<const QNHighlightSnapshot>(snapshot);
    return snapshot;
}

QList<QNHighlightToken> BookAnnotations::highlightTokens(const QList<QNBookTextRange> &with) const
{
    QList<qint32> ids;
    for (auto it = m_highlights.cbegin(); it != m_highlights.cend(); ++it) {
        if (meets((*it)->range, with))
            ids.append(it.key());
    }
    // Sorts by start location in the book. Highlights that start at the same place keep the order
    // in which the container gave them.
    std::stable_sort(ids.begin(), ids.end(), [this](qint32 a, qint32 b) {
        return (*m_highlights.constFind(a))->range.startLocation.order(
                   (*m_highlights.constFind(b))->range.startLocation)
            < 0;
    });
    QList<QNHighlightToken> tokens;
    tokens.reserve(ids.size());
    for (qint32 id : ids)
        tokens.append(QNHighlightToken { id });
    return tokens;
}

// The pointer is valid only as long as the entry's object lives; storing the same token again or
// deleting it may end that. An unknown token gives null.
const BookAnnotations::Highlight *BookAnnotations::findHighlight(QNHighlightToken token) const
{
    const auto it = m_highlights.constFind(token.id);
    return it == m_highlights.constEnd() ? nullptr : it->get();
}

// Looks up a highlight that is about to be changed. It throws for an unknown token and for one
// whose highlighter is subscribed; a highlighter that can't be found does not block the change.
// Copy the result before passing a changed version to storeHighlight(), which replaces the object
// referred to.
const BookAnnotations::Highlight &BookAnnotations::ownHighlight(QNHighlightToken token) const
{
    const Highlight *h = findHighlight(token);
    if (!h)
        throw unknown();
    const std::shared_ptr<QNHighlighter> highlighter = m_user->highlighter(h->highlighter);
    if (highlighter && highlighter->isSubscribed())
        throw TessellorError::invalidArgument(
            QStringLiteral("A highlight of another user cannot be changed here."));
    return *h;
}

QNHighlightToken BookAnnotations::createHighlight(const QNBookTextRange &range,
                                                  const std::shared_ptr<QNHighlighter> &highlighter)
{
    if (range.isEmpty() || range.text.isEmpty())
        throw TessellorError::invalidArgument(QStringLiteral("A highlight needs some text."));
    if (range.text.size() > maxTextLength)
        throw TessellorError::invalidArgument(QStringLiteral("The text is too long to highlight."));
    // Comparing the pointers also refuses a highlighter object that is not the one this user holds
    // under that GUID.
    if (!highlighter || highlighter->isDeleted()
        || m_user->highlighter(highlighter->getGUID()) != highlighter)
        throw TessellorError::invalidArgument(QStringLiteral("The highlighter was deleted."));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The colour is copied at this moment and stored with the highlight. The note starts empty,
    // and both times start equal.
    const Highlight made { range, QString(), highlighter->getGUID(), highlighter->getColor(),
                           now,   now };

    const std::shared_ptr<StorageEntity> book = m_user->bookEntity(m_bookId, true);
    if (!book)
        throw refused();
    // This outer batch covers the id counter as well as the highlight, while storeHighlight()
    // opens its own inside it. Leaving by an exception skips the commit below.
    StorageBatch batch(*book);
    const auto id = batch.isActive() ? takeId(*book, nextHighlightKey) : std::nullopt;
    if (!id)
        throw refused();
    storeHighlight(QNHighlightToken { *id }, made);
    // storeHighlight() has put the highlight into memory already, so a failed outer commit must
    // take it out again. If storeHighlight() itself throws, memory was not touched and needs no
    // such step.
    if (!batch.commit()) {
        forgetSnapshot();
        m_highlights.remove(*id);
        throw refused();
    }
    emit highlightsChanged();
    return QNHighlightToken { *id };
}

std::shared_ptr<StorageEntity> BookAnnotations::highlightsFolder()
{
    // The folder is kept between calls and fetched again once it is no longer valid. A failed
    // fetch leaves null, so the next call tries again.
    if (!m_highlightsFolder || !m_highlightsFolder->isValid()) {
        const std::shared_ptr<StorageEntity> book = m_user->bookEntity(m_bookId, true);
        m_highlightsFolder = book ? book->getOrCreateChild(highlightsName) : nullptr;
    }
    return m_highlightsFolder;
}

void BookAnnotations::storeHighlight(QNHighlightToken token, const Highlight &h)
{
    const std::shared_ptr<StorageEntity> all = highlightsFolder();
    const std::shared_ptr<StorageEntity> e
        = all ? all->getOrCreateChild(QString::number(token.id)) : nullptr;
    if (!e)
        throw refused();
    StorageBatch batch(*e);
    // The writes are chained through ok: after the first failure the remaining ones are skipped
    // and the batch is not committed.
    bool ok = batch.isActive() && e->setText(h.range.getCFI(), QStringLiteral("cfi"));
    ok = ok && e->setText(h.range.text, QStringLiteral("text"));
    ok = ok && e->setText(h.note, QStringLiteral("note"));
    ok = ok && e->setText(h.highlighter, QStringLiteral("highlighter"));
    ok = ok && e->setInt(int(h.color), QStringLiteral("color"));
    ok = ok && e->setFloat(seconds(h.created), QStringLiteral("created"));
    ok = ok && e->setFloat(seconds(h.modified), QStringLiteral("modified"));
    if (!ok || !batch.commit())
        throw refused();
    // Memory changes only after the commit. The snapshot goes first because it may share its data
    // with m_highlights, and changing a shared Qt container copies it. Emitting the signal is left
    // to the caller.
    forgetSnapshot();
    m_highlights.insert(token.id, std::make_shared<const Highlight>(h));
}

void BookAnnotations::deleteHighlight(QNHighlightToken token)
{
    ownHighlight(token);
    const std::shared_ptr<StorageEntity> book = m_user->bookEntity(m_bookId, false);
    const std::shared_ptr<StorageEntity> all = book ? book->find(highlightsName) : nullptr;
    // The stored entry goes first, so when removal fails the highlight also stays in memory and no
    // signal is sent.
    if (!all || !all->removeChild(QString::number(token.id)))
        throw refused();
    forgetSnapshot();
    m_highlights.remove(token.id);
    emit highlightsChanged();
}

void BookAnnotations::highlighterChanged(const QString &guid)
{
    // Emits at most once, however many highlights use the highlighter, and not at all when this
    // book has none of them.
    if (std::any_of(m_highlights.cbegin(), m_highlights.cend(),
                    [&](const auto &h) { return h->highlighter == guid; }))
        emit highlightsChanged();
}

void BookAnnotations::highlighterRemoved(const QString &guid)
{
    // The store dropped the highlighter's highlights already.
    const qsizetype before = m_highlights.size();
    forgetSnapshot();
    m_highlights.removeIf([&](const auto &entry) { return entry.value()->highlighter == guid; });
    if (m_highlights.size() != before)
        emit highlightsChanged();
}

// ---- bookmarks ----

std::shared_ptr<QNBookmarkCollection> BookAnnotations::bookmarks(const QList<QNBookTextRange> &with)
{
    return std::make_shared<QNBookmarkCollection>(shared_from_this(), with);
}

std::shared_ptr<QNObserverConnection>
BookAnnotations::observeUserBookmarks(const QList<QNBookTextRange> &with,
                                      QNBookmarkEventsDelegate *delegate)
{
    std::weak_ptr<BookAnnotations> weak = weak_from_this();
    return observe(shared_from_this(), &BookAnnotations::bookmarksChanged, delegate, [weak, with] {
        const auto book = weak.lock();
        return book ? book->bookmarks(with) : nullptr;
    });
}

QList<QNBookmarkToken> BookAnnotations::bookmarkTokens(const QList<QNBookTextRange> &with) const
{
    QList<QNBookmarkToken> tokens;
    for (auto it = m_bookmarks.cbegin(); it != m_bookmarks.cend(); ++it) {
        if (inside(it->location, with))
            tokens.append(QNBookmarkToken { it.key() });
    }
    return tokens;
}

// The pointer leads into the container itself, unlike that of findHighlight(), so use it before
// m_bookmarks is changed again.
const BookAnnotations::Bookmark *BookAnnotations::findBookmark(QNBookmarkToken token) const
{
    const auto it = m_bookmarks.constFind(token.id);
    return it == m_bookmarks.constEnd() ? nullptr : &*it;
}

QNBookmarkToken BookAnnotations::makeUserBookmark(const QNBookLocation &at)
{
    // Outside a PDF the place must be a valid CFI for a single point; a CFI that spans a range is
    // refused.
    if (!at.isPdf() && (!at.cfi().isValid() || at.cfi().isRange()))
        throw TessellorError::invalidArgument(
            QStringLiteral("A bookmark needs a place in the book."));
    // A PDF page is one place however far down it is marked: its index names it.
    const auto samePlace = [&](const Bookmark &b) {
        // Two marks at different heights on the PDF page with index 4 count as the same place. If
        // either location is not in a PDF, isEqual() decides.
        if (at.isPdf() && b.location.isPdf())
            return b.location.pdfPage() == at.pdfPage();
        return b.location.isEqual(at);
    };
    if (std::any_of(m_bookmarks.cbegin(), m_bookmarks.cend(), samePlace))
        throw TessellorError::invalidArgument(QStringLiteral("This place has a bookmark already."));
    const std::shared_ptr<StorageEntity> book = m_user->bookEntity(m_bookId, true);
    if (!book)
        throw refused();
    const Bookmark made { at, QDateTime::currentDateTimeUtc() };
    StorageBatch batch(*book);
    const auto id = batch.isActive() ? takeId(*book, nextBookmarkKey) : std::nullopt;
    // A missing id, folder or entry is passed down this chain as null and ends in ok being false,
    // so one check covers each failure.
    const std::shared_ptr<StorageEntity> all = id ? book->getOrCreateChild(bookmarksName) : nullptr;
    const std::shared_ptr<StorageEntity> e
        = all ? all->getOrCreateChild(QString::number(*id)) : nullptr;
    // The commit stands last in the chain and runs only when both writes succeeded.
    const bool ok = e && e->setText(at.getCFI(), QStringLiteral("cfi"))
        && e->setFloat(seconds(made.marked), QStringLiteral("marked")) && batch.commit();
    if (!ok)
        throw refused();
    // Inserted after the commit, so a failure above leaves nothing to undo in memory.
    m_bookmarks.insert(*id, made);
    emit bookmarksChanged();
    return QNBookmarkToken { *id };
}

void BookAnnotations::deleteBookmark(QNBookmarkToken token)
{
    if (!findBookmark(token))
        throw unknown();
    const std::shared_ptr<StorageEntity> book = m_user->bookEntity(m_bookId, false);
    const std::shared_ptr<StorageEntity> all = book ? book->find(bookmarksName) : nullptr;
    // As with highlights, memory and the signal follow only once the store has removed the entry.
    if (!all || !all->removeChild(QString::number(token.id)))
        throw refused();
    m_bookmarks.remove(token.id);
    emit bookmarksChanged();
}

} // namespace tessellor
