// Book links and library searches of the library view model.
#include "app/library/LibraryViewModel_V2.h"

#include "app/config/dependencies/DependencyValues.h"
#include "app/config/dependencies/LibraryServiceKey.h"
#include "app/config/dependencies/NetworkMonitorKey.h"
#include "app/config/dependencies/UserServiceKey.h"
#include "app/config/logging/LogFunction.h"
#include "app/library/FirstValue.h"
#include "app/library/LibraryTexts.h"
#include "base/NextSignal.h"
#include "tessellor/books/Book.h"
#include "tessellor/platform/ExploreService.h"
#include "tessellor/platform/LibraryService.h"
#include "tessellor/platform/NetworkMonitor.h"
#include "tessellor/platform/QNLink.h"
#include "tessellor/platform/UserService.h"

#include <QLoggingCategory>
#include <QPointer>

#include <QCoroSignal>

namespace pagemoor {

Q_LOGGING_CATEGORY(lcGeneral, "general")
Q_LOGGING_CATEGORY(lcError, "error")

using tessellor::QNLibraryFilterEnum;
using tessellor::QNLibrarySortOrderEnum;

// Each handler carries the generation it was started with and tests it through linkAlive after its
// waits, so raising the number is how a new setup ends the handlers that are still suspended.
void LibraryViewModel_V2::setUpLinkPipeline(DownloadQuestion downloadQuestion)
{
    // Links already on their way end; the latest link is handled again.
    ++m_linkGeneration;
    m_linkPipeline = base::Cancellable();
    m_linksCancelled = false;
    m_downloadQuestion = std::move(downloadQuestion);
    // The question and the cleared flag must be in place before this subscription, because a link
    // replayed by the publisher can start its handler while sink is still running.
    m_linkPipeline = links.publisher().sink([this](const LinkPointer &link) {
        if (link)
            handleLink(link, m_linkGeneration);
    });
}

// Ends more than the links: m_subscriptions2 and m_connections also hold the reload, update, error
// and favourites-change bindings made in bindEvents. A later setUpLinkPipeline brings back only
// the link subscription.
void LibraryViewModel_V2::cancelLinkPipelines()
{
    ++m_linkGeneration;
    m_linksCancelled = true;
    m_linkPipeline = base::Cancellable();
    m_subscriptions2.clear();
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
}

// The link and the generation are taken by value, so the coroutine keeps its own copies across
// every wait.
QCoro::Task<> LibraryViewModel_V2::handleLink(LinkPointer link, quint64 generation)
{
    // The view model can be destroyed while this coroutine is suspended. The guard turns null
    // then, and it has to be tested before any member is touched, which is why self stands first
    // in the conditions below.
    QPointer<LibraryViewModel_V2> self(this);
    // A link waits until the library is active.
    while (self && linkAlive(generation) && !active())
        co_await base::nextSignal(this, &CombineViewModel::activeChanged);
    if (!self || !linkAlive(generation))
        co_return;
    if (link->isBookRequest()) {
        co_await handleBookLink(link, generation);
    } else if (link->isLibraryRequest() || link->isSearchRequest()) {
        // A library request without search terms sends nothing from here.
        if (link->isSearchRequest() && !link->getSearchTerms().isEmpty())
            libraryTerms.send(link->getSearchTerms());
    }
}

// Looks for the book, and if it is missing runs one library update and looks a second time. A null
// result means either that the link is no longer current or that the book was not found; only the
// second case reports an error, so the caller just stops on null.
QCoro::Task<std::shared_ptr<tessellor::Book>> LibraryViewModel_V2::bookForLink(LinkPointer link, quint64 generation)
{
    QPointer<LibraryViewModel_V2> self(this);
    const QString isbn = link->getIsbn(0);
    // The captured isbn lives in the lambda object, not in the coroutine's own frame. Keeping the
    // lambda in a named local lets isbn survive the wait inside it, and allows the second call.
    const auto find = [isbn]() -> QCoro::Task<std::shared_ptr<tessellor::Book>> {
        std::vector<std::shared_ptr<tessellor::Book>> books;
        if (const auto library = dependency<LibraryServiceKey>()) {
            try {
                books = co_await library->getBooks(std::nullopt, QNLibraryFilterEnum::all, QNLibrarySortOrderEnum::natural);
            } catch (const std::exception &) {
                // A failed read looks like an empty list, so the first lookup goes on to the
                // update instead of ending the link.
                books.clear();
            }
        }
        for (const auto &book : books) {
            if (book->id() == isbn)
                co_return book;
        }
        co_return std::shared_ptr<tessellor::Book>();
    };
    auto book = co_await find();
    if (!self || !linkAlive(generation) || book)
        co_return book;
    // Not in the list: update the library once and look again.
    auto finished = firstValue(m_updateAction->executionFinished());
    // The wait for the end is set up before the update starts, so an update that finishes at once
    // is not missed.
    runUpdate();
    co_await std::move(finished);
    if (!self || !linkAlive(generation))
        co_return std::shared_ptr<tessellor::Book>();
    book = co_await find();
    if (!book)
        reportLinkError(LinkError::bookNotLicensed);
    co_return book;
}

// Opens a book that is downloaded, or that is no e-book, straight away. Otherwise it asks the
// user, checks the network, downloads and then opens. After each wait the link is tested again, so
// a newer link stops this one before its next visible step.
QCoro::Task<> LibraryViewModel_V2::handleBookLink(LinkPointer link, quint64 generation)
{
    QPointer<LibraryViewModel_V2> self(this);
    try {
        const auto book = co_await bookForLink(link, generation);
        if (!book || !self || !linkAlive(generation))
            co_return;
        // A book of the account that the lists have not shown yet gets its model now.
        auto model = m_bookMap.value(book->id());
        if (!model) {
            const BookList made = bookViewModels({book});
            model = made.empty() ? nullptr : made.front();
        }
        if (!model)
            co_return;
        if (!model->isEBook() || book->isDownloaded()) {
            bookSelected.send({model, link});
            co_return;
        }
        // Copied before the wait, since setUpLinkPipeline can replace the member while the user is
        // still deciding.
        const DownloadQuestion question = m_downloadQuestion;
        // Without a question function the answer is false, and a question that ends without a
        // value is read as false below, so nothing is downloaded without a clear yes.
        const std::optional<bool> answer = question ? co_await firstValue(question()) : std::optional<bool>(false);
        if (!self || !linkAlive(generation))
            co_return;
        if (!answer.value_or(false)) {
            reportLinkError(LinkError::bookDownloadRefused);
            co_return;
        }
        const auto network = dependency<NetworkMonitorKey>();
        // A missing network monitor does not block the download; only one that reports being
        // offline does.
        if (network && !network->isOnline()) {
            reportLinkError(LinkError::offline);
            co_return;
        }
        std::weak_ptr<BookViewModel> weakModel = model;
        co_await firstValue(model->downloadFuture());
        const auto downloaded = weakModel.lock();
        if (!self || !linkAlive(generation) || !downloaded)
            co_return;
        // A download that failed or was cancelled opens nothing; the book's
        // model has reported the failure already.
        if (downloaded->book()->isDownloaded())
            bookSelected.send({downloaded, link});
    } catch (const std::exception &) {
        qCCritical(lcError) << "Unexpected error terminated book link chain";
        PM_LOG(QStringLiteral("Unexpected error terminated book link chain"));
    }
}

// A missing licence and a missing connection reach the user through errorsSubject, while a refused
// download is only logged.
void LibraryViewModel_V2::reportLinkError(LinkError error)
{
    switch (error) {
    case LinkError::bookNotLicensed:
        errorsSubject.send({libraryText("BookLinkOpenErrorTitle"), libraryText("BookLinkOpenErrorMsg")});
        break;
    case LinkError::bookDownloadRefused:
        qCInfo(lcGeneral) << "user rejected download";
        PM_LOG(QStringLiteral("user rejected download"));
        break;
    case LinkError::offline:
        errorsSubject.send({QCoreApplication::translate(
                                "Library",
                                "Download failed.\nNo internet connection.\nPlease connect to a network and try again."),
                            QString()});
        break;
    }
}

// Searches.

void LibraryViewModel_V2::searchLibraryTitles(const QString &query, std::optional<int> limit)
{
    // Raised for an empty query too, so a search still running for earlier text cannot publish its
    // list after the field was cleared.
    const quint64 generation = ++m_titlesSearchGeneration;
    if (query.isEmpty()) {
        libraryTitlesSearchResults = std::nullopt;
        return;
    }
    // The coroutine lambda captures nothing and gets its data as parameters, which are stored in
    // its frame. Captures would be gone with the temporary lambda at the first suspension.
    [](QPointer<LibraryViewModel_V2> self, QString query, std::optional<int> limit,
       quint64 generation) -> QCoro::Task<> {
        const auto library = dependency<LibraryServiceKey>();
        std::vector<tessellor::QNBookSearchResults> results;
        bool failed = !library;
        if (library) {
            try {
                // self needs no test here, because the arguments are evaluated before the first
                // suspension.
                results = co_await library->search(query, self->booksInLicense(),
                                                   tessellor::QNSearchOptionEnum::titlesAndAuthors);
            } catch (const std::exception &) {
                failed = true;
            }
        }
        if (!self)
            co_return;
        if (failed || generation != self->m_titlesSearchGeneration) {
            self->libraryTitlesSearchResults = std::nullopt;
            co_return;
        }
        BookList list;
        // Without a limit the list is never full. With a limit of 3, two title hits and four
        // author hits give the two title hits and then the first author hit that is not listed
        // yet.
        const auto full = [&] { return limit && int(list.size()) >= *limit; };
        for (const auto &result : results) {
            if (!result.isTitleHit)
                continue;
            if (full())
                break;
            if (const auto model = self->m_bookMap.value(result.getBookIdentifier()))
                list.push_back(model);
        }
        for (const auto &result : results) {
            if (!result.isAuthorHit)
                continue;
            if (full())
                break;
            const auto model = self->m_bookMap.value(result.getBookIdentifier());
            // A book that matches by title and by author keeps its place among the title hits and
            // does not use up the limit twice.
            if (model && std::find(list.begin(), list.end(), model) == list.end())
                list.push_back(model);
        }
        self->libraryTitlesSearchResults = list;
    }(this, query, limit, generation);
}

// Unlike searchLibraryTitles this keeps the order of the service's results, applies no limit and
// returns the list to the caller instead of publishing it. A blank query, a missing service and a
// failed search all give an empty list.
QCoro::Task<LibraryViewModel_V2::BookList> LibraryViewModel_V2::searchBooks(QString query)
{
    const QString text = query.trimmed();
    const auto library = dependency<LibraryServiceKey>();
    if (text.isEmpty() || !library)
        co_return BookList{};
    // The books and the map are copied before the wait. After it only locals are used, so no check
    // is needed that the view model still exists.
    const auto books = booksInLicense();
    const auto map = m_bookMap;
    std::vector<tessellor::QNBookSearchResults> results;
    try {
        results = co_await library->search(text, books, tessellor::QNSearchOptionEnum::titlesAndAuthors);
    } catch (const std::exception &) {
        co_return BookList{};
    }
    BookList list;
    for (const auto &result : results) {
        if (!result.isTitleHit && !result.isAuthorHit)
            continue;
        if (const auto model = map.value(result.getBookIdentifier()))
            list.push_back(model);
    }
    co_return list;
}

QCoro::Task<std::vector<BookContentSearchResultsViewModel>> LibraryViewModel_V2::searchBookContents(QString query)
{
    std::vector<BookContentSearchResultsViewModel> list;
    const QString text = query.trimmed();
    const auto library = dependency<LibraryServiceKey>();
    if (text.isEmpty() || !library)
        co_return list;
    const auto books = booksInLicense();
    const auto map = m_bookMap;
    std::vector<tessellor::QNBookSearchResults> results;
    try {
        results = co_await library->search(text, books, tessellor::QNSearchOptionEnum::contents);
    } catch (const std::exception &) {
        co_return list;
    }
    for (const auto &result : results) {
        const auto model = map.value(result.getBookIdentifier());
        // A result needs both text hits and a known model; a book that was not in the map when the
        // search began is left out.
        if (!result.hasTextHits || !model)
            continue;
        const auto metadata = model->book()->metadata();
        list.push_back({metadata ? metadata->getTitle() : QString(), metadata ? metadata->getAuthor() : QString(),
                        std::make_shared<tessellor::QNBookSearchResults>(result), model});
    }
    co_return list;
}

QCoro::Task<ExploreSearchPage> LibraryViewModel_V2::searchExplore(QString query, int offset)
{
    ExploreSearchPage page;
    // A negative offset becomes 0. When the search cannot run or fails, the page goes back with
    // this offset and no results.
    page.offset = qMax(0, offset);
    const auto users = dependency<UserServiceKey>();
    const auto explore = users ? users->exploreService() : nullptr;
    const QString text = query.trimmed();
    if (!explore || text.isEmpty())
        co_return page;
    std::optional<tessellor::QNExploreAssets> assets;
    try {
        assets = co_await explore->search(text, page.offset, explorePageSize);
    } catch (const std::exception &) {
        co_return page;
    }
    if (!assets)
        co_return page;
    const auto shared = std::make_shared<const tessellor::QNExploreAssets>(*assets);
    page.offset = shared->offset;
    // The total is never lower than what this page proves: offset 20 with 10 records and a
    // reported total of 25 gives 30.
    page.totalCount = qMax(shared->totalCount, shared->offset + int(shared->assetRecords.size()));
    for (const auto &record : shared->assetRecords)
        page.results.push_back(std::make_shared<ExploreSearchResultsViewModel>(record, shared));
    co_return page;
}

} // namespace pagemoor
