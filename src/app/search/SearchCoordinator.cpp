#include "app/search/SearchCoordinator.h"

#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/controls/text/BasicSearchField.h"
#include "app/reader/BookState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/layout/BookPanelsCoordinator.h"
#include "app/search/SearchViewController.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/containers/SingleStringViewController.h"
#include "app/views/containers/TabbedViewController.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/books/Book.h"
#include "tessellor/bookview/BookViewLocation.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/search/SearchText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SearchCoordinator", text);
}

QList<SearchResultGroup> groupsOfFigures(const QList<FiguresInTOCItem> &figureGroups, const QString &terms)
{
    QList<SearchResultGroup> groups;
    const QString needle = tessellor::SearchText::foldedText(terms);
    int index = 0;
    for (const FiguresInTOCItem &group : figureGroups) {
        SearchResultGroup out { group.title, {} };
        for (const tessellor::Figure &figure : group.figures) {
            const QString text = figure.caption.isEmpty() ? figure.altText : figure.caption;
            const auto found = tessellor::SearchText::findAll(tessellor::SearchText::fold(text), needle);
            const auto match = found.isEmpty() ? std::pair<qsizetype, qsizetype>(0, 0) : found.first();
            out.entries.append({ text, match.first, match.second, figure.location, index++ });
        }
        groups.append(out);
    }
    return groups;
}

} // namespace

SearchCoordinator::SearchCoordinator(BookPanelsCoordinator *panels, tessellor::ViewerBookViewController *bookView,
                                     BookViewModel *bookViewModel, std::shared_ptr<BookState> bookState,
                                     BookReaderDelegate *readerDelegate, QObject *parent)
    : QObject(parent)
    , m_panels(panels)
    , m_bookView(bookView)
    , m_bookViewModel(bookViewModel)
    , m_bookState(std::move(bookState))
    , m_readerDelegate(readerDelegate)
    , m_integrated(bookViewModel ? bookViewModel->book() : nullptr)
{
    if (m_bookState)
        m_recentItems.load(m_bookState->recentSearches());
    // An empty stored text reads as one empty entry: there are no searches yet.
    QStringList recent = m_recentItems.items();
    recent.removeAll(QString());
    m_recentItems = LimitedArray(5, recent);
}

SearchCoordinator::~SearchCoordinator()
{
    if (m_cancel)
        *m_cancel = true;
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    // The screens are children of the panel's view, which the panel ends.
    delete m_tabbedViewController.data();
    delete m_searchViewController.data();
}

SearchViewController *SearchCoordinator::searchViewController()
{
    if (!m_searchViewController) {
        m_searchViewController = new SearchViewController;
        m_searchViewController->view();
    }
    return m_searchViewController;
}

TabbedViewController *SearchCoordinator::tabbedViewController()
{
    if (!m_tabbedViewController) {
        m_tabbedViewController = new TabbedViewController;
        m_tabbedViewController->view();
    }
    return m_tabbedViewController;
}

SearchResultsOutline *SearchCoordinator::contentResults()
{
    if (!m_contentResults) {
        m_contentResults = new SearchResultsOutline;
        m_contentResults->setObjectName(QStringLiteral("contentResults"));
        m_contentResults->setAccessibleName(tr("Content results"));
        connect(m_contentResults, &SearchResultsOutline::entryChosen, this, &SearchCoordinator::showEntry);
    }
    return m_contentResults;
}

SearchResultsOutline *SearchCoordinator::figureResults()
{
    if (!m_figureResults) {
        m_figureResults = new SearchResultsOutline;
        m_figureResults->setObjectName(QStringLiteral("figureResults"));
        m_figureResults->setAccessibleName(tr("Figure results"));
        connect(m_figureResults, &SearchResultsOutline::entryChosen, this, &SearchCoordinator::showEntry);
    }
    return m_figureResults;
}

SearchResultsOutline *SearchCoordinator::workbookResults()
{
    if (!m_workbookResults) {
        m_workbookResults = new SearchResultsOutline;
        m_workbookResults->setObjectName(QStringLiteral("workbookResults"));
        m_workbookResults->setAccessibleName(tr("Workbook results"));
        connect(m_workbookResults, &SearchResultsOutline::entryChosen, this, &SearchCoordinator::showEntry);
    }
    return m_workbookResults;
}

SingleStringViewController *SearchCoordinator::singleString(QPointer<SingleStringViewController> &slot,
                                                            const QString &name)
{
    if (!slot) {
        slot = new SingleStringViewController(this);
        slot->view()->setObjectName(name);
    }
    return slot;
}

void SearchCoordinator::configureSearchPanel()
{
    SearchViewController *panel = searchViewController();
    const QString header = tr("Search");
    panel->headerLabel()->setText(header);
    panel->headerLabel()->setAccessibleName(header);
    panel->headerLabel()->setAccessibleDescription(tr("heading level 1"));
    panel->closeButton()->setup(tr("Close %1 Panel").arg(header));
    QPointer<SearchCoordinator> self(this);
    panel->panelCloseMethod = [self] {
        if (self && self->m_panels)
            self->m_panels->setTrailingVC(TrailingPanelType::none, true, false, false);
    };
    panel->doSearchMethod = [self](const QString &text) {
        if (self)
            self->search(text);
    };
    panel->searchCanceledMethod = [self] {
        if (self && self->m_screen != Screen::nullScreen)
            self->cancelSearch();
    };
    panel->setRecentSearches(m_recentItems.items());
    clearResults();
}

void SearchCoordinator::start()
{
    for (const auto &connection : std::as_const(m_connections))
        QObject::disconnect(connection);
    m_connections.clear();
    m_searchTerm.reset();
    m_connections.append(connect(tabbedViewController(), &TabbedViewController::tabChanged, this,
                                 &SearchCoordinator::clearCurrentPage));
    QPointer<SearchCoordinator> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->m_integrated.loadTableOfContents();
    });
}

void SearchCoordinator::focusSearchField()
{
    BasicSearchField *field = searchViewController()->searchField();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void SearchCoordinator::clearCurrentPage()
{
    for (SearchResultsOutline *outline : { m_contentResults.data(), m_figureResults.data(), m_workbookResults.data() }) {
        if (outline)
            outline->clearCurrentPage();
    }
}

void SearchCoordinator::present(QWidget *screen, Screen kind)
{
    searchViewController()->present(screen);
    m_screen = kind;
}

void SearchCoordinator::clearResults()
{
    SingleStringViewController *screen = singleString(m_nullScreen, QStringLiteral("searchNullScreen"));
    screen->theStringTextField()->setText(tr("Search for words or phrases in this book, its figures and your "
                                             "highlights, notes and bookmarks."));
    present(screen->view(), Screen::nullScreen);
}

void SearchCoordinator::cancelSearch()
{
    if (m_cancel)
        *m_cancel = true;
    ++m_generation;
    clearResults();
    if (m_bookView)
        m_bookView->search(QString());
}

QCoro::Task<> SearchCoordinator::search(QString text)
{
    text = text.trimmed();
    if (text.isEmpty() || !m_bookViewModel || !m_bookViewModel->book())
        co_return;
    SingleStringViewController *searching = singleString(m_searchingScreen, QStringLiteral("searchingScreen"));
    searching->theStringTextField()->setText(tr("Searching for \u201c%1\u201d...").arg(text));
    present(searching->view(), Screen::searching);
    BasicSearchField *field = searchViewController()->searchField();
    if (field->text() != text) {
        const QSignalBlocker block(field);
        field->setText(text);
    }
    m_searchTerm = text;
    m_recentItems.add(text);
    if (m_bookState)
        m_bookState->setRecentSearches(m_recentItems.stored());
    searchViewController()->setRecentSearches(m_recentItems.items());
    if (m_bookView)
        m_bookView->search(text);

    const auto book = m_bookViewModel->book();
    PM_LOG(QStringLiteral("searchBookContent: %1 for '%2'").arg(book->id(), text));
    if (auto analytics = dependency<AnalyticsClient>(); analytics.log)
        analytics.log(AnalyticsEvent::search_perform, { { QStringLiteral("book.fqid"), book->id() },
                                                        { QStringLiteral("search.text"), text } });
    // The newer search wins: the older one stops and its answer is dropped.
    if (m_cancel)
        *m_cancel = true;
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    const quint64 generation = ++m_generation;
    QPointer<SearchCoordinator> self(this);
    std::optional<tessellor::BookSearchResults> results;
    bool failed = false;
    try {
        // Made before it is awaited: an argument made inside the awaiting
        // expression would be ended twice by this compiler.
        auto searching = tessellor::BookSearch::search(book, text, cancel);
        results = co_await std::move(searching);
    } catch (const std::exception &error) {
        PM_LOG(QStringLiteral("search of %1 failed: %2").arg(book->id(), QString::fromUtf8(error.what())));
        failed = true;
    }
    if (!self || generation != self->m_generation || *cancel)
        co_return;
    if (failed || !results) {
        self->showFailure(text);
        co_return;
    }
    if (!self->m_integrated.loadedTOC())
        co_await self->m_integrated.loadTableOfContents();
    if (!self || generation != self->m_generation)
        co_return;
    const SplitSearchResult split = self->m_integrated.splitResult(results);
    const QList<SearchResultEntry> workbook = self->workbookHits(text);
    if (split.isEmpty() && workbook.isEmpty())
        self->showNoResults(text);
    else
        self->showResults(text, split, workbook);
}

QList<SearchResultEntry> SearchCoordinator::workbookHits(const QString &terms) const
{
    QList<SearchResultEntry> out;
    const auto annotations = m_bookView ? m_bookView->annotations() : nullptr;
    const QString needle = tessellor::SearchText::foldedText(terms);
    if (!annotations || needle.isEmpty())
        return out;
    auto add = [&](const QString &text, const std::optional<tessellor::QNBookLocation> &location) {
        const auto found = tessellor::SearchText::findAll(tessellor::SearchText::fold(text), needle);
        if (found.isEmpty())
            return false;
        out.append({ text, found.first().first, found.first().second, location, 0 });
        return true;
    };
    if (const auto highlights = annotations->highlights()) {
        for (const auto &token : highlights->tokens()) {
            const auto location = highlights->getBookLocation(token);
            if (!add(highlights->getNoteText(token), location))
                add(highlights->getSelectionText(token), location);
        }
    }
    if (const auto bookmarks = annotations->bookmarks(); bookmarks && m_bookViewModel && m_bookViewModel->book()) {
        for (const auto &token : bookmarks->tokens()) {
            const auto location = bookmarks->getBookLocation(token);
            add(location ? m_bookViewModel->book()->chapterTitle(&*location) : QString(), location);
        }
    }
    // Book order; places that are not known go last, in the order they came.
    std::stable_sort(out.begin(), out.end(), [](const SearchResultEntry &a, const SearchResultEntry &b) {
        if (!a.location || !b.location)
            return a.location.has_value() && !b.location.has_value();
        return a.location->compare(*b.location) == tessellor::QNBookLocation::before;
    });
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i].resultIndex = int(i);
    return out;
}

void SearchCoordinator::showResults(const QString &text, const SplitSearchResult &split,
                                    const QList<SearchResultEntry> &workbook)
{
    const int hits = split.hitCount();
    const int figures = split.figureCount();
    const int workbookCount = int(workbook.size());
    contentResults()->setGroups(SearchResultGroup::ofRows(split.textRows));
    figureResults()->setGroups(groupsOfFigures(split.figureGroups, text));
    workbookResults()->setGroups(workbook.isEmpty() ? QList<SearchResultGroup>()
                                                    : QList<SearchResultGroup> { { QString(), workbook } });
    TabbedViewController *tabs = tabbedViewController();
    // The tabs take their contents over; each stays with them from then on.
    tabs->populate({ tr("Content"), QImage(), QStringLiteral("(%1)").arg(hits), contentResults() },
                   { tr("Figures"), QImage(), QStringLiteral("(%1)").arg(figures), figureResults() },
                   { tr("Workbook"), QImage(), QStringLiteral("(%1)").arg(workbookCount), workbookResults() });
    present(tabs->view(), Screen::results);
    if (hits > 0)
        tabs->selectTab1();
    else if (figures > 0)
        tabs->selectTab2();
    else if (workbookCount > 0)
        tabs->selectTab3();
    else
        tabs->selectTab1();
    PM_LOG(QStringLiteral("search results for '%1': %2 hits, %3 figures, %4 in the workbook")
               .arg(text, QString::number(hits), QString::number(figures), QString::number(workbookCount)));
    AccessibilityAnnouncer::announce(tr("%1 results for %2").arg(hits + figures + workbookCount).arg(text));
    emit searchShown(text, hits, figures, workbookCount);
}

void SearchCoordinator::showNoResults(const QString &text)
{
    SingleStringViewController *screen = singleString(m_noResultsScreen, QStringLiteral("searchNoResults"));
    screen->theStringTextField()->setText(tr("We couldn't find a match for \u201c%1\u201d.").arg(text));
    present(screen->view(), Screen::noResults);
    PM_LOG(QStringLiteral("search results for '%1': none").arg(text));
    emit searchShown(text, 0, 0, 0);
}

void SearchCoordinator::showFailure(const QString &text)
{
    SingleStringViewController *screen = singleString(m_failedScreen, QStringLiteral("searchFailed"));
    screen->theStringTextField()->setText(
        tr("The search for \u201c%1\u201d could not be completed. Try again.").arg(text));
    present(screen->view(), Screen::failed);
    PM_LOG(QStringLiteral("search for '%1' could not be completed").arg(text));
    emit searchShown(text, -1, -1, -1);
}

void SearchCoordinator::showEntry(const SearchResultEntry &entry)
{
    if (!m_bookView || !entry.location)
        return;
    const auto target = tessellor::BookViewLocation::fromCfi(entry.location->getCFI());
    if (!target)
        return;
    PM_LOG(QStringLiteral("search result chosen: %1").arg(entry.location->getCFI()));
    m_bookView->navigate(*target);
    if (m_searchTerm)
        m_bookView->search(*m_searchTerm);
}

} // namespace pagemoor
