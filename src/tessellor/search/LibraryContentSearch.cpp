#include "tessellor/search/LibraryContentSearch.h"

#include "base/NextSignal.h"
#include "tessellor/books/Book.h"
#include "tessellor/search/BookSearch.h"

#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>
#include <QCoroSignal>

#include <algorithm>
#include <numeric>

namespace tessellor {

namespace {

// Books searched at once, at most: the workers of library searches, apart
// from the application's other work.
constexpr int maxSearchThreads = 4;

struct SearchPool : QThreadPool
{
    SearchPool() { setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, maxSearchThreads)); }
};
Q_GLOBAL_STATIC(SearchPool, searchPool)

// What the search of one book found.
struct BookOutcome
{
    bool indexed = false;
    QList<BookTextHit> hits;
};

} // namespace

std::optional<LibraryContentSearchResults> LibraryContentSearch::search(const QList<Entry> &books,
                                                                        const QString &terms,
                                                                        const QString &cacheFolder,
                                                                        const std::atomic_bool *cancel)
{
    // Several books at once; the results keep the books' order whatever
    // order they were searched in. An index found current before is not
    // opened again to tell (see BookSearchIndex::isCurrent): one opening a book.
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    std::vector<BookOutcome> outcomes(size_t(books.size()));
    std::vector<size_t> order(outcomes.size());
    std::iota(order.begin(), order.end(), size_t(0));
    QtConcurrent::blockingMap(searchPool(), order, [&](size_t i) {
        if (cancelled())
            return;
        const Entry &entry = books[qsizetype(i)];
        const QString indexPath = BookSearchIndex::indexPathFor(entry.bookPath, cacheFolder);
        if (!BookSearchIndex::isCurrent(indexPath, entry.bookPath))
            return;
        try {
            auto hits = BookSearchIndex::search(indexPath, terms, cancel);
            if (!hits)
                return;
            outcomes[i] = {true, std::move(*hits)};
        } catch (const BookSearchError &) {
            // Unreadable: counts as not indexed.
        }
    });
    if (cancelled())
        return std::nullopt;
    LibraryContentSearchResults results;
    for (qsizetype i = 0; i < books.size(); ++i) {
        BookOutcome &outcome = outcomes[size_t(i)];
        if (!outcome.indexed)
            ++results.unindexed;
        else if (!outcome.hits.isEmpty())
            results.books.append({books[i].bookId, std::move(outcome.hits)});
    }
    return results;
}

LibraryContentIndexer::LibraryContentIndexer(QObject *parent)
    : QObject(parent)
{
}

LibraryContentIndexer::~LibraryContentIndexer()
{
    // A build under way stops and leaves nothing behind; the next start
    // builds that book again.
    m_stop->store(true);
}

void LibraryContentIndexer::index(const std::vector<std::shared_ptr<Book>> &books)
{
    for (const auto &book : books) {
        if (book)
            m_books.insert(book->id(), book);
    }
    m_changed = true;
    if (!m_running)
        run();
}

void LibraryContentIndexer::setHeld(bool held)
{
    if (m_held == held)
        return;
    m_held = held;
    Q_EMIT heldChanged();
}

void LibraryContentIndexer::clear()
{
    m_books.clear();
    m_unreadable.clear();
    m_stop->store(true);
    m_stop = std::make_shared<std::atomic_bool>(false);
    m_running = false;
    m_changed = false;
    m_indexed = 0;
    m_total = 0;
    Q_EMIT progressChanged(0, 0);
}

QCoro::Task<> LibraryContentIndexer::run()
{
    QPointer<LibraryContentIndexer> self = this;
    const auto stop = m_stop;
    m_running = true;
    while (m_changed) {
        m_changed = false;
        struct Item
        {
            std::shared_ptr<Book> book;
            QString bookPath;
            QString indexPath;
        };
        std::vector<Item> items;
        const QString cacheFolder = BookSearch::cacheFolder();
        for (const auto &book : std::as_const(m_books)) {
            const QString path = book->contentPath();
            if (book->isDownloaded() && !path.isEmpty())
                items.push_back({book, path, BookSearchIndex::indexPathFor(path, cacheFolder)});
        }
        QList<QPair<QString, QString>> paths;
        for (const Item &item : items)
            paths.append({item.indexPath, item.bookPath});
        // Opens only the indexes not found current before with their files as
        // they are; each book file's stamp is taken before it is read.
        struct Found
        {
            bool current = false;
            std::optional<BookSearchIndex::FileStamp> stamp;
        };
        auto checking = QtConcurrent::run([paths] {
            QList<Found> found;
            for (const auto &[indexPath, bookPath] : paths)
                found.append({BookSearchIndex::isCurrent(indexPath, bookPath), BookSearchIndex::fileStamp(bookPath)});
            return found;
        });
        const QList<Found> found = co_await checking;
        if (!self || stop->load())
            co_return;
        // A book that could not be read, unchanged since: looked at already.
        const auto unreadable = [this](const Item &item, const Found &state) {
            const auto known = m_unreadable.constFind(item.bookPath);
            return !state.current && state.stamp && known != m_unreadable.cend() && *known == *state.stamp;
        };
        m_total = int(items.size());
        m_indexed = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (found[qsizetype(i)].current || unreadable(items[i], found[qsizetype(i)]))
                ++m_indexed;
        }
        Q_EMIT progressChanged(m_indexed, m_total);
        for (size_t i = 0; i < items.size() && !m_changed; ++i) {
            const Found state = found[qsizetype(i)];
            if (state.current || unreadable(items[i], state))
                continue;
            while (m_held) {
                co_await base::nextSignal(this, &LibraryContentIndexer::heldChanged);
                if (!self || stop->load())
                    co_return;
            }
            if (m_changed)
                break;
            const Item item = items[i];
            bool failed = false;
            try {
                const auto content = co_await item.book->loadContent();
                if (!self || stop->load())
                    co_return;
                auto building = QtConcurrent::run([content, indexPath = item.indexPath, stop] {
                    try {
                        BookSearchIndex::ensure(*content, indexPath, stop.get());
                        return true;
                    } catch (const std::exception &) {
                        // A book whose text cannot be read has none to find.
                        return false;
                    }
                });
                failed = !(co_await building);
            } catch (const std::exception &) {
                // The book cannot be opened: it is left out of searches.
                failed = true;
            }
            if (!self || stop->load())
                co_return;
            if (failed && state.stamp)
                m_unreadable.insert(item.bookPath, *state.stamp);
            else
                m_unreadable.remove(item.bookPath);
            ++m_indexed;
            Q_EMIT progressChanged(m_indexed, m_total);
        }
    }
    m_running = false;
}

} // namespace tessellor
