/*
 * Turns the outcome of one library search into list models and slots for QML.
 * QmlSearchResults::setResults fills the three models, starts a pager for the catalogue and then
 * tells QML to read the counts again; further catalogue pages come through the pager's onPage and
 * are appended to the rows shown. Slots take a row number, look its book up in the model and pass
 * it to the coordinator, the options menu or the window host. Rows are replaced in a reset or
 * added at the end, which keeps the row numbers held by the subscriptions valid.
 */
#include "app/librarysearch/QmlSearchResults.h"

#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryWindowHost.h"
#include "app/library/qml/QmlBookOptions.h"
#include "app/library/qml/QmlCoverImageProvider.h"
#include "app/library/views/BookFacts.h"
#include "app/librarysearch/ContentSearchHits.h"
#include "app/librarysearch/QmlExploreCovers.h"
#include "app/searchbox/TypeAheadResults.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/QNBookMetadata.h"
#include "tessellor/platform/LibraryTypes.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QWidget>

namespace pagemoor {

// The content results.

QmlContentMatchModel::QmlContentMatchModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// Replaces the whole list in one model reset. m_hitCounts runs parallel to m_matches, so both are
// rebuilt here and data() can use one row number for both.
void QmlContentMatchModel::setMatches(std::vector<BookContentSearchResultsViewModel> matches)
{
    beginResetModel();
    // The old subscriptions go first: they were made for row numbers of the old list and would
    // refresh unrelated rows in the new one.
    m_subscriptions.clear();
    m_matches = std::move(matches);
    m_hitCounts.clear();
    for (size_t i = 0; i < m_matches.size(); ++i) {
        // Counted once here, because views call data() again and again.
        m_hitCounts.push_back(searchHitCount(m_matches[i]));
        if (const auto &book = m_matches[i].bookViewModel)
            followBookRow(this, int(i), book, m_subscriptions);
    }
    endResetModel();
}

// The pointer leads into m_matches, so it holds only until the next setMatches. A row outside the
// list, such as the -1 of an invalid index, gives null.
const BookContentSearchResultsViewModel *QmlContentMatchModel::match(int row) const
{
    return row >= 0 && row < int(m_matches.size()) ? &m_matches[size_t(row)] : nullptr;
}

int QmlContentMatchModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: its rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_matches.size());
}

QVariant QmlContentMatchModel::data(const QModelIndex &index, int role) const
{
    const BookContentSearchResultsViewModel *match = this->match(index.row());
    if (!match)
        return {};
    // A match may come without a library book. Its name, author and hits still show, while the
    // download state, cover and id are then empty strings.
    const auto &book = match->bookViewModel;
    const int hits = m_hitCounts[size_t(index.row())];
    switch (role) {
    case nameRole:
        return match->name;
    case authorRole:
        return match->author;
    case hitCountRole:
        return hits;
    case hitCountTextRole:
        return hits == 1 ? tr("1 Content Result") : fillFormat(tr("%1 Content Results"), QLocale().toString(hits));
    case downloadStateRole:
        return book ? downloadStateName(book->downloadState.value()) : QString();
    case coverRole:
        return book ? QmlCoverImageProvider::coverSource(book->id()) : QString();
    case metadataTitleRole:
        return bookfacts::fullTitle(book);
    case searchTermsRole:
        return match->results ? match->results->searchTerms : QString();
    case bookIdRole:
        return book ? book->id() : QString();
    default:
        return {};
    }
}

QHash<int, QByteArray> QmlContentMatchModel::roleNames() const
{
    // QML delegates read the rows by these names, so a name changed here must change in the QML as
    // well.
    return {{nameRole, "name"},
            {authorRole, "author"},
            {hitCountRole, "hitCount"},
            {hitCountTextRole, "hitCountText"},
            {downloadStateRole, "downloadState"},
            {coverRole, "cover"},
            {metadataTitleRole, "metadataTitle"},
            {searchTermsRole, "searchTerms"},
            {bookIdRole, "bookId"}};
}

// The catalogue's hits.

QmlExploreResultModel::QmlExploreResultModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QmlExploreResultModel::~QmlExploreResultModel()
{
    // Ends the cover subscriptions before the holds are given back, so that no picture is stored
    // for a title this model has already let go.
    m_subscriptions.clear();
    releaseCovers();
}

// The counterpart of the hold() in addRows. Both go row by row and skip null hits, so a title
// shown in two rows is held twice and released twice. It must run while m_results still has the
// old hits.
void QmlExploreResultModel::releaseCovers()
{
    for (const auto &hit : m_results) {
        if (hit)
            QmlExploreCovers::release(hit->fqid);
    }
}

// The order matters: subscriptions stop, covers are released from the old hits, and only then are
// the lists emptied. addRows then starts again at row 0.
void QmlExploreResultModel::setResults(ExploreSearchResults results, LibraryCoordinator *coordinator)
{
    beginResetModel();
    m_subscriptions.clear();
    releaseCovers();
    m_results.clear();
    m_libraryBooks.clear();
    m_coverSources.clear();
    addRows(std::move(results), coordinator);
    endResetModel();
}

void QmlExploreResultModel::appendResults(ExploreSearchResults results, LibraryCoordinator *coordinator)
{
    // An empty page must stop here, since beginInsertRows needs a last row that is not before the
    // first. With 20 rows shown and 10 new hits the range is 20 to 29; with none it would be 20 to
    // 19.
    if (results.empty())
        return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + int(results.size()) - 1);
    addRows(std::move(results), coordinator);
    endInsertRows();
}

// Adds hits after the present ones and keeps m_results, m_libraryBooks and m_coverSources the same
// length, so one row number fits all three. The caller wraps it in a model reset or a row
// insertion, as it announces no new rows itself.
void QmlExploreResultModel::addRows(ExploreSearchResults results, LibraryCoordinator *coordinator)
{
    const size_t first = m_results.size();
    for (auto &hit : results)
        m_results.push_back(std::move(hit));
    // Grown before the loop subscribes: a cover that comes at once would otherwise find no slot
    // for its row and be dropped by the check in the sink.
    m_coverSources.resize(m_results.size());
    QPointer<QmlExploreResultModel> self(this);
    for (size_t i = first; i < m_results.size(); ++i) {
        const auto &hit = m_results[i];
        auto book = coordinator && hit ? coordinator->bookViewModel(hit->fqid) : nullptr;
        // The library's book acts for a title the person has.
        if (book && !hit->book())
            hit->setBook(book->book());
        if (book)
            followBookRow(this, int(i), book, m_subscriptions);
        // A null book is pushed too; leaving it out would shift the books of all later rows.
        m_libraryBooks.push_back(std::move(book));
        if (!hit)
            continue;
        // Subscribing asks for the cover; the current one comes at once.
        const QString fqid = hit->fqid;
        // Held before subscribing, so the title already has a holder when its first picture is
        // stored.
        QmlExploreCovers::hold(fqid);
        hit->coverImage()
            .sink([self, i, fqid](const QImage &image) {
                // The model may be gone, or its list shorter, by the time a picture comes.
                if (!self || i >= self->m_coverSources.size())
                    return;
                // A new picture brings a new address, which is what makes a QML image load again;
                // it does not reload for an unchanged source.
                self->m_coverSources[i] = QmlExploreCovers::store(fqid, image);
                refreshRowLater(self, int(i));
            })
            .store(m_subscriptions);
    }
}

// The pointer stays good when a further page is appended, because the list holds pointers to the
// hits, but not after setResults drops them.
const ExploreSearchResultsViewModel *QmlExploreResultModel::result(int row) const
{
    return row >= 0 && row < int(m_results.size()) ? m_results[size_t(row)].get() : nullptr;
}

std::shared_ptr<BookViewModel> QmlExploreResultModel::libraryBook(int row) const
{
    return row >= 0 && row < int(m_libraryBooks.size()) ? m_libraryBooks[size_t(row)] : nullptr;
}

int QmlExploreResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_results.size());
}

QVariant QmlExploreResultModel::data(const QModelIndex &index, int role) const
{
    const ExploreSearchResultsViewModel *result = this->result(index.row());
    if (!result)
        return {};
    const auto book = libraryBook(index.row());
    // No library book means no state, which the state and progress roles below both accept.
    const auto state = book ? book->downloadState.value() : std::nullopt;
    switch (role) {
    case fqidRole:
        return result->fqid;
    case titleRole:
        return result->title;
    case authorRole:
        return result->author;
    case editionRole:
        return result->edition;
    case kindLabelsRole:
        return QmlSearchResults::kindLabels(result->kind);
    case coverRole:
        // Empty until the hit's picture has arrived.
        return m_coverSources[size_t(index.row())];
    case inLibraryRole:
        return book != nullptr;
    case libraryTitleRole:
        return bookfacts::titleNoEdition(book);
    case libraryEditionRole:
        return book ? bookfacts::editionText(book).value_or(QString()) : QString();
    case libraryKindsRole:
        return book ? bookfacts::kindTexts(book) : QStringList();
    case libraryCoverRole:
        return book ? QmlCoverImageProvider::coverSource(book->id()) : QString();
    case libraryStateRole:
        return downloadStateName(state);
    case libraryProgressRole:
        // Progress counts only while the download runs; in other states the card reads 0.
        return state && state->isDownloading() ? double(state->progress) : 0.0;
    case libraryCardLabelRole:
        return book ? bookfacts::cardLabel(book) : QString();
    case actionTitleRole:
        // "Open" needs a library book that is fully downloaded. A hit outside the library gets the
        // other text, but hasActionRole is false for it.
        return book && book->book() && book->book()->isDownloaded() ? tr("Open") : tr("Download Book");
    case hasActionRole:
        return book != nullptr;
    default:
        return {};
    }
}

QHash<int, QByteArray> QmlExploreResultModel::roleNames() const
{
    return {{fqidRole, "fqid"},
            {titleRole, "title"},
            {authorRole, "author"},
            {editionRole, "edition"},
            {kindLabelsRole, "kindLabels"},
            {coverRole, "cover"},
            {inLibraryRole, "inLibrary"},
            {libraryTitleRole, "libraryTitle"},
            {libraryEditionRole, "libraryEdition"},
            {libraryKindsRole, "libraryKinds"},
            {libraryCoverRole, "libraryCover"},
            {libraryStateRole, "libraryState"},
            {libraryProgressRole, "libraryProgress"},
            {libraryCardLabelRole, "libraryCardLabel"},
            {actionTitleRole, "actionTitle"},
            {hasActionRole, "hasAction"}};
}

// The results.

QmlSearchResults::QmlSearchResults(LibraryCoordinator *coordinator, QObject *parent)
    : QObject(parent)
    , m_coordinator(coordinator)
    , m_options(new QmlBookOptions(coordinator, this))
{
}

// The options and the pager are children of this object and are deleted by QObject after the
// models. The menu anchor belongs to the host widget and may outlive this object.
QmlSearchResults::~QmlSearchResults() = default;

// Shows a new search in place of the last one. The first catalogue page is read from the pager at
// once, and later ones arrive through onPage.
void QmlSearchResults::setResults(const QString &query, LibraryViewModel_V2::BookList titleMatches,
                                  ExploreSearchPage explore, std::vector<BookContentSearchResultsViewModel> contentMatches,
                                  ResultsTabs selectedTab)
{
    m_query = query;
    m_titles.setBooks(std::move(titleMatches));
    // A newer search's pager replaces the older one; the older one's late pages go nowhere.
    if (m_pager)
        m_pager->deleteLater();
    m_pager = new ExploreResultsPager(query, explore, m_coordinator, this);
    // Set only when one was given, so that the pager otherwise keeps its own way of fetching.
    if (m_exploreFetch)
        m_pager->setFetch(m_exploreFetch);
    m_exploreTotal = m_pager->totalCount();
    m_explore.setResults(m_pager->results(), m_coordinator);
    QPointer<QmlSearchResults> self(this);
    QPointer<ExploreResultsPager> pager = m_pager;
    // The pager is compared as well as checked for null, since deleteLater leaves an older pager
    // alive for a while and its page must not join the new hits.
    m_pager->onPage = [self, pager] {
        if (!self || !pager || self->m_pager != pager)
            return;
        // The pager gives all its hits so far, not just the new page. With 20 rows shown and 45
        // hits in the pager, hits 20 to 44 are appended.
        const ExploreSearchResults &all = pager->results();
        const size_t shown = size_t(self->m_explore.rowCount());
        if (all.size() > shown)
            self->m_explore.appendResults(ExploreSearchResults(all.begin() + qsizetype(shown), all.end()),
                                          self->m_coordinator);
        // Read again with the page, as the total may have changed; exploreTotal() never reports
        // less than the rows shown.
        self->m_exploreTotal = pager->totalCount();
        emit self->resultsChanged();
    };
    m_content.setMatches(std::move(contentMatches));
    // Sent once the three models are filled, so a handler reads counts of the same search. The tab
    // changes after it, so a handler of this signal still reads the previous tab.
    emit resultsChanged();
    m_selectedTab = selectedTab;
    emit selectedTabChanged();
}

bool QmlSearchResults::hasExplore() const
{
    return m_coordinator && m_coordinator->hasExplore();
}

QString QmlSearchResults::exploreName() const
{
    const QString name = m_coordinator ? m_coordinator->brand().exploreName : QString();
    // A brand without a name for its catalogue falls back to this fixed, untranslated word.
    return name.isEmpty() ? QStringLiteral("Explore") : name;
}

QStringList QmlSearchResults::tabTitles() const
{
    return {tr("Titles"), tr("Book Content")};
}

QObject *QmlSearchResults::optionsObject() const
{
    return m_options;
}

QString QmlSearchResults::resultCountText(int count) const
{
    return count == 1 ? tr("1 result") : fillFormat(tr("%1 results"), QLocale().toString(count));
}

QString QmlSearchResults::hitCountText(int count) const
{
    return count == 1 ? tr("1 Content Result") : fillFormat(tr("%1 Content Results"), QLocale().toString(count));
}

QString QmlSearchResults::fill(const QString &format, const QString &first, const QString &second) const
{
    // The two-argument arg() replaces both marks in one pass. With the format "%1 in %2", a first
    // text of "%2" and a second of "x", the result is "%2 in x"; two chained calls would fill the
    // mark inside the first text.
    return format.contains(QLatin1String("%2")) ? format.arg(first, second) : fillFormat(format, first);
}

// Matching ignores case and outer spaces. "eBook + Access Code" gives both badges, "Access Card"
// gives only the access one, and a kind with neither word, such as "Audio", is shown as it came.
// An empty kind gives no badge.
QStringList QmlSearchResults::kindLabels(const QString &kindText)
{
    const QString kind = kindText.trimmed().toLower();
    QStringList labels;
    if (kind.contains(QLatin1String("ebook")) || kind.contains(QLatin1String("book")))
        labels << QStringLiteral("eBook");
    if (kind.contains(QLatin1String("access"))) {
        labels << tr("Access Code");
        return labels;
    }
    if (labels.isEmpty() && !kindText.isEmpty())
        labels << kindText;
    return labels;
}

void QmlSearchResults::selectTab(int tab)
{
    // Any number other than 1 means the titles tab.
    const ResultsTabs selected = tab == 1 ? ResultsTabs::Content : ResultsTabs::Titles;
    // Every choice clears the library's selection, the same tab again too.
    if (m_coordinator)
        m_coordinator->setSelectedBook(nullptr);
    m_selectedTab = selected;
    emit selectedTabChanged();
}

void QmlSearchResults::openTitle(int row)
{
    const auto book = m_titles.book(row);
    if (book && book->isEBook())
        book->openOrDownload();
}

// Refreshes the book's favourite status and then opens its options menu. A null book, as for a
// catalogue hit the library lacks, opens nothing.
void QmlSearchResults::showMenu(const std::shared_ptr<BookViewModel> &book)
{
    if (!book || !m_coordinator)
        return;
    // The panels opened from the menu give the focus back to the results.
    if (!m_menuAnchor && m_host) {
        // Made once and kept for later menus. As a child of the host it is deleted with it; the
        // pointer then reads null and the next host gets a new one.
        m_menuAnchor = new QWidget(m_host);
        m_menuAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_menuAnchor->setFocusPolicy(Qt::StrongFocus);
        m_menuAnchor->resize(0, 0);
    }
    QPointer<QmlSearchResults> self(this);
    // The lambda captures nothing and takes its values as parameters on purpose: a coroutine
    // copies its parameters into its frame, while captures would die with the lambda at the end of
    // this statement. The copied shared pointer also keeps the book alive during the wait.
    [](QPointer<QmlSearchResults> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
        try {
            co_await book->refreshFavoriteStatus();
        } catch (const std::exception &) {
            // The menu opens with the place in Favorites last known.
        }
        // These results may have been deleted during the wait.
        if (!self)
            co_return;
        self->m_options->show(book, self->m_menuAnchor ? self->m_menuAnchor.data() : self->m_host.data());
    }(self, book);
}

void QmlSearchResults::showTitleMenu(int row, QQuickItem *)
{
    showMenu(m_titles.book(row));
}

// With 20 of 45 titles shown, index 20 is requested; once the rows reach the total, nothing is.
void QmlSearchResults::exploreNearEnd()
{
    // The lane's next page, asked for once; the title after the last one
    // shown starts the request.
    if (m_pager && m_explore.rowCount() < m_pager->totalCount())
        m_pager->at(m_explore.rowCount());
}

void QmlSearchResults::exploreAction(int row)
{
    if (const auto book = m_explore.libraryBook(row); book && m_coordinator)
        m_coordinator->openOrDownload(book);
}

void QmlSearchResults::showExploreMenu(int row, QQuickItem *)
{
    showMenu(m_explore.libraryBook(row));
}

void QmlSearchResults::openContentResult(int row)
{
    const BookContentSearchResultsViewModel *match = m_content.match(row);
    // A book that is not an e-book (an access code) has no pages to open.
    if (!match || !match->bookViewModel || !match->bookViewModel->isEBook() || !m_coordinator)
        return;
    const auto hits = searchHits(*match);
    // The reader needs a place to open at, so a first hit without a location opens nothing, even
    // if later hits have one.
    if (hits.isEmpty() || !hits.first()->location())
        return;
    if (LibraryWindowHost *host = m_coordinator->windowHost())
        host->openBookAt(match->bookViewModel, *hits.first()->location(), m_query);
}

void QmlSearchResults::showContentResultDetails(int row)
{
    const BookContentSearchResultsViewModel *match = m_content.match(row);
    if (!match)
        return;
    // The info panel is hidden first, before the listener shows the details.
    if (m_coordinator)
        m_coordinator->hideInfoPanel(true, false);
    if (onShowResultDetails)
        onShowResultDetails(*match);
}

void QmlSearchResults::focusBook(const QString &bookId)
{
    if (!m_coordinator)
        return;
    // An empty id clears the selection.
    m_coordinator->setSelectedBook(bookId.isEmpty() ? nullptr : m_coordinator->bookViewModel(bookId));
}

void QmlSearchResults::tabOut()
{
    if (onTabOut)
        onTabOut();
}

// The no-results view.

QmlNoSearchResults::QmlNoSearchResults(const QString &query, bool shopNowEnabled, bool quenlowStore,
                                       std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_query(query)
    , m_shopNowEnabled(shopNowEnabled)
    , m_quenlowStore(quenlowStore)
    , m_action(std::move(action))
{
}

// The query is escaped on its own before it goes between the tags, so a search for "a<b" shows
// those characters in bold and is not read as markup.
QString QmlNoSearchResults::storePromptHtml() const
{
    return tr("Still not finding what you\u2019re looking for? Find hundreds of titles related to ").toHtmlEscaped()
        + QStringLiteral("<b>") + m_query.toHtmlEscaped() + QStringLiteral("</b>")
        + tr(" on our Store!").toHtmlEscaped();
}

QString QmlNoSearchResults::fill(const QString &format, const QString &text) const
{
    return fillFormat(format, text);
}

void QmlNoSearchResults::openStore()
{
    if (m_action)
        m_action();
}

} // namespace pagemoor
