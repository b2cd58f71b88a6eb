#include "tessellor/search/BookSearch.h"

#include "tessellor/books/Book.h"
#include "tessellor/search/SearchText.h"

#include <QMutex>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoroFuture>

namespace tessellor {

namespace {

QMutex folderMutex;
QString folderOverride;

// The threads of in-book searches, apart from the application's other work:
// a search never waits behind it, nor behind the search it replaced while
// that one stops.
struct SearchPool : QThreadPool
{
    SearchPool() { setMaxThreadCount(2); }
};
Q_GLOBAL_STATIC(SearchPool, searchPool)

// What a search gives back across threads: the answer or what went wrong.
struct Outcome
{
    std::optional<BookSearchResults> results;
    std::exception_ptr error;
};

} // namespace

QString BookSearch::cacheFolder()
{
    QMutexLocker lock(&folderMutex);
    if (!folderOverride.isEmpty())
        return folderOverride;
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/search");
}

void BookSearch::setCacheFolder(const QString &folder)
{
    QMutexLocker lock(&folderMutex);
    folderOverride = folder;
}

QThreadPool *BookSearch::threadPool()
{
    return searchPool();
}

QCoro::Task<> BookSearch::prepare(std::shared_ptr<Book> book)
{
    const auto content = co_await book->loadContent();
    const QString indexPath = BookSearchIndex::indexPathFor(content->path(), cacheFolder());
    // The work is made before it is awaited: an argument made inside the
    // awaiting expression would be ended twice by this compiler.
    auto building = QtConcurrent::run([content, indexPath]() -> std::exception_ptr {
        try {
            BookSearchIndex::ensure(*content, indexPath);
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    });
    const std::exception_ptr error = co_await building;
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<std::optional<BookSearchResults>> BookSearch::search(std::shared_ptr<Book> book, QString terms,
                                                                 std::shared_ptr<std::atomic_bool> cancel)
{
    const auto content = co_await book->loadContent();
    if (cancel && *cancel)
        co_return std::nullopt;
    const QString indexPath = BookSearchIndex::indexPathFor(content->path(), cacheFolder());
    auto searching = QtConcurrent::run(threadPool(), [content, indexPath, terms, cancel]() -> Outcome {
        Outcome out;
        try {
            if (!BookSearchIndex::ensure(*content, indexPath, cancel.get()))
                return out;
            bool cut = false;
            auto hits = BookSearchIndex::search(indexPath, terms, cancel.get(), &cut);
            if (!hits)
                return out;
            BookSearchResults results;
            results.terms = terms;
            results.textHits = std::move(*hits);
            results.hitsCut = cut;
            results.partlyIndexed = BookSearchIndex::isComplete(indexPath) == false;
            const QString needle = SearchText::foldedText(terms);
            if (!needle.isEmpty()) {
                for (const Figure &figure : content->figures()) {
                    if (SearchText::foldedText(figure.caption).contains(needle)
                        || SearchText::foldedText(figure.altText).contains(needle))
                        results.figures.append(figure);
                }
            }
            if (!(cancel && *cancel))
                out.results = std::move(results);
        } catch (...) {
            out.error = std::current_exception();
        }
        return out;
    });
    Outcome outcome = co_await searching;
    // The future's own copy goes now: left to the future, ten thousand hits
    // would be freed on the GUI thread whenever its watcher goes.
    searching.takeResult();
    if (outcome.error)
        std::rethrow_exception(outcome.error);
    co_return std::move(outcome.results);
}

} // namespace tessellor
