/*
 * Feeds one shelf to QML: a list model of books, the palette, and the shelf's heading, first-visit
 * card, menu and page links. The constructor subscribes to one of the coordinator's book lists;
 * each new list resets the model, which then follows the download state of its rows. Work that
 * waits (row refreshes, opening the menu, fetching an address) holds its object through a QPointer
 * and checks it on return. Without a coordinator the shelf stays empty, while the first-visit card
 * still works.
 */
#include "app/library/qml/QmlLibraryShelf.h"

#include "app/account/UserState.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryUi.h"
#include "app/library/qml/QmlBookOptions.h"
#include "app/library/qml/QmlCoverImageProvider.h"
#include "app/library/views/BookFacts.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/LibraryViews.h"
#include "app/style/AppearanceService.h"
#include "tessellor/books/Book.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QUrl>
#include <QWidget>

namespace pagemoor {

// The same names as QmlBookInfo::downloadState() returns, so QML can compare one set of strings;
// no state gives a null string.
QString downloadStateName(const std::optional<DownloadState> &state)
{
    if (!state)
        return QString();
    switch (state->kind) {
    case DownloadState::Kind::downloading:
        return QStringLiteral("downloading");
    case DownloadState::Kind::bookInCloud:
        return QStringLiteral("cloud");
    case DownloadState::Kind::bookOnDevice:
        return QStringLiteral("device");
    }
    return QString();
}

// Announces a row once control is back in the event loop. The publisher reports a state before the
// book holds it, and data() reads the book, so an immediate signal would show the old state.
void refreshRowLater(QAbstractListModel *model, int row)
{
    QPointer<QAbstractListModel> self(model);
    QMetaObject::invokeMethod(model, [self, row] {
        // The list may have shrunk since: a refresh of row 7 queued before a reset to 5 books is
        // dropped.
        if (self && row < self->rowCount())
            emit self->dataChanged(self->index(row), self->index(row));
    }, Qt::QueuedConnection);
}

void followBookRow(QAbstractListModel *model, int row, const std::shared_ptr<BookViewModel> &book,
                   base::CancellableSet &subscriptions)
{
    // Registered while the model is still resetting, so covers can be found once QML reads the new
    // rows.
    QmlCoverImageProvider::registerBook(book);
    // The current state is already in the row.
    QPointer<QAbstractListModel> self(model);
    book->downloadState.publisher()
        .dropFirst()
        .sink([self, row](const std::optional<DownloadState> &) {
            if (self)
                refreshRowLater(self, row);
        })
        .store(subscriptions);
}

// The list.

QmlBookListModel::QmlBookListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void QmlBookListModel::setBooks(std::vector<std::shared_ptr<BookViewModel>> books)
{
    beginResetModel();
    // The old subscriptions carry row numbers of the old list, so they go before the new books are
    // followed.
    m_subscriptions.clear();
    m_books = std::move(books);
    for (size_t i = 0; i < m_books.size(); ++i)
        followBookRow(this, int(i), m_books[i], m_subscriptions);
    endResetModel();
}

std::shared_ptr<BookViewModel> QmlBookListModel::book(int row) const
{
    // Null outside the list, including row -1 of an invalid index, which data() answers with an
    // empty QVariant.
    return row >= 0 && row < int(m_books.size()) ? m_books[size_t(row)] : nullptr;
}

int QmlBookListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_books.size());
}

QVariant QmlBookListModel::data(const QModelIndex &index, int role) const
{
    const auto book = this->book(index.row());
    if (!book)
        return {};
    const auto state = book->downloadState.value();
    switch (role) {
    case bookIdRole:
        return book->id();
    case titleRole:
        return bookfacts::titleNoEdition(book);
    case fullTitleRole:
        return bookfacts::fullTitle(book);
    case editionRole:
        return bookfacts::editionText(book).value_or(QString());
    case authorRole:
        return bookfacts::author(book);
    case kindsRole:
        return bookfacts::kindTexts(book);
    case stateRole:
        return downloadStateName(state);
    case progressRole:
        return state && state->isDownloading() ? double(state->progress) : 0.0;
    case coverRole:
        return QmlCoverImageProvider::coverSource(book->id());
    case cardLabelRole:
        return bookfacts::cardLabel(book);
    case isEBookRole:
        return book->isEBook();
    default:
        return {};
    }
}

QHash<int, QByteArray> QmlBookListModel::roleNames() const
{
    // Delegates bind to these names; a changed name breaks the QML that uses it without a C++
    // compile error.
    return {{bookIdRole, "bookId"},     {titleRole, "title"},       {fullTitleRole, "fullTitle"},
            {editionRole, "edition"},   {kindsRole, "kinds"},       {stateRole, "downloadState"},
            {progressRole, "progress"}, {coverRole, "cover"},       {cardLabelRole, "cardLabel"},
            {isEBookRole, "isEBook"},   {authorRole, "author"}};
}

// The colours.

QmlLibraryColors::QmlLibraryColors(QObject *parent)
    : QObject(parent)
{
    // The getters look the colours up on each read, so one signal is enough to refresh the palette
    // after a change of appearance.
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            &QmlLibraryColors::changed);
}

QColor QmlLibraryColors::background() const { return librarycolors::named("PaletteTOCBackground", "#f6f8fc"); }
QColor QmlLibraryColors::panel() const { return librarycolors::named("PaletteAllOnes", "#FFFFFF"); }
QColor QmlLibraryColors::text() const { return librarycolors::named("PaletteBrightText", "#1C1C1C"); }
QColor QmlLibraryColors::brighterText() const { return librarycolors::named("PaletteBrighterText", "#000000"); }
QColor QmlLibraryColors::normalText() const { return librarycolors::named("PaletteNormalText", "#525252"); }
QColor QmlLibraryColors::link() const { return librarycolors::named("PaletteLinkText", "#006C94"); }
QColor QmlLibraryColors::brand() const { return librarycolors::named("PaletteBrandPrimary", "#006C94"); }
QColor QmlLibraryColors::focusRing() const { return librarycolors::named("PaletteBrandSecondary", "#75CFEC"); }
QColor QmlLibraryColors::hover() const { return librarycolors::named("PaletteCircleOver", "#DADADA"); }
QColor QmlLibraryColors::remove() const { return librarycolors::named("PaletteRemoveFromDevice", "#CC313D"); }
bool QmlLibraryColors::dark() const { return isDarkMode(); }

// The shelf.

QmlLibraryShelf::QmlLibraryShelf(const std::optional<QString> &groupName, LibraryCoordinator *coordinator,
                                 QObject *parent, UserState *userState)
    : QObject(parent)
    , m_groupName(groupName)
    , m_coordinator(coordinator)
    , m_options(new QmlBookOptions(coordinator, this))
    , m_userState(userState)
    , m_onboarding(ShelfOnboarding::forShelf(!groupName))
{
    QPointer<QmlLibraryShelf> self(this);
    if (userState) {
        // The flag's first value is skipped, since QML reads showOnboarding() itself; later
        // changes, also those made elsewhere, are passed on.
        ShelfOnboarding::seenFlag(*userState, isMyLibrary())
            .publisher()
            .dropFirst()
            .sink([self](const bool &) {
                if (self)
                    emit self->showOnboardingChanged();
            })
            .store(m_subscriptions);
    }
    if (!coordinator)
        return;
    // The group's name is not looked at: a shelf with one shows Favorites, one without shows the
    // unfiltered list.
    auto &list = groupName ? coordinator->favoritesBooklist : coordinator->unfilteredBooklist;
    // No dropFirst() here: the value sent on subscribing fills the model.
    list.publisher()
        .sink([self](const LibraryCoordinator::OptionalBookList &books) {
            if (!self)
                return;
            // No list shows as an empty shelf. The model is filled before countChanged so that
            // readers of the count get the new one.
            self->m_model.setBooks(books ? *books : LibraryCoordinator::BookList());
            emit self->countChanged();
        })
        .store(m_subscriptions);
}

QmlLibraryShelf::~QmlLibraryShelf() = default;

QString QmlLibraryShelf::heading() const
{
    return m_groupName.value_or(tr("My Library"));
}

QString QmlLibraryShelf::titleCount() const
{
    return bookfacts::titleCount(count());
}

bool QmlLibraryShelf::shopNowEnabled() const
{
    return m_coordinator && m_coordinator->brand().shopNowEnabled;
}

QString QmlLibraryShelf::libraryDescription() const
{
    return tr("Don't see a title you expected? Check that it was bought with the e-mail address associated with "
              "your Quenlow account.");
}

bool QmlLibraryShelf::showOnboarding() const
{
    if (m_userState)
        return !ShelfOnboarding::seenFlag(*m_userState, isMyLibrary()).value();
    // Without a user state the closing is remembered just for this object's lifetime.
    return !m_closedWithoutState;
}

QObject *QmlLibraryShelf::userStateObject() const
{
    return m_userState;
}

void QmlLibraryShelf::closeOnboarding()
{
    if (m_userState) {
        // The subscription made in the constructor answers this with showOnboardingChanged, so the
        // signal is sent by hand only in the branch without a state.
        ShelfOnboarding::seenFlag(*m_userState, isMyLibrary()).send(true);
        return;
    }
    m_closedWithoutState = true;
    emit showOnboardingChanged();
}

void QmlLibraryShelf::openOnboardingHelp()
{
    openPage(true);
}

void QmlLibraryShelf::openOrDownload(int row)
{
    if (const auto book = m_model.book(row))
        book->openOrDownload();
}

QObject *QmlLibraryShelf::optionsObject() const
{
    return m_options;
}

void QmlLibraryShelf::showMenu(int row, QQuickItem *)
{
    const auto book = m_model.book(row);
    if (!book || !m_coordinator)
        return;
    // Marks the latest request. If row 2 is asked for and then row 5 while the first refresh is
    // waiting, the first coroutine finds another book here and stops, so the menu opens for row 5.
    m_menuBook = book;
    // The panels opened from the menu give the focus back to the library's view.
    if (!m_menuAnchor && m_host) {
        // Made once and owned by the host; with no size and no mouse events it serves as a focus
        // target alone.
        m_menuAnchor = new QWidget(m_host);
        m_menuAnchor->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_menuAnchor->setFocusPolicy(Qt::StrongFocus);
        m_menuAnchor->resize(0, 0);
    }
    // The favourite row needs the book's place in Favorites first.
    QPointer<QmlLibraryShelf> self(this);
    // Captures nothing: the arguments are copied into the coroutine's frame, while captures would
    // go with the temporary lambda at the end of this statement.
    [](QPointer<QmlLibraryShelf> self, std::shared_ptr<BookViewModel> book) -> QCoro::Task<> {
        try {
            co_await book->refreshFavoriteStatus();
        } catch (const std::exception &) {
            // The menu opens with the place in Favorites last known.
        }
        if (!self || !self->m_coordinator || self->m_menuBook != book)
            co_return;
        self->m_options->show(book, self->m_menuAnchor ? self->m_menuAnchor.data() : self->m_host.data());
    }(self, book);
}

void QmlLibraryShelf::store()
{
    if (!m_coordinator)
        return;
    m_coordinator->hideInfoPanel(true, true);
    m_coordinator->openStoreInBrowser(false);
}

void QmlLibraryShelf::topPressed()
{
    openPage(true);
}

void QmlLibraryShelf::bottomPressed()
{
    openPage(false);
}

// The callers drop the returned task; the coroutine runs on regardless, and an address that
// arrives after the shelf is gone opens nothing.
QCoro::Task<> QmlLibraryShelf::openPage(bool support)
{
    QPointer<QmlLibraryShelf> self(this);
    // A copy in the coroutine's frame, so the client stays usable if the shelf goes during the
    // wait.
    const LocationsClient locations = *m_locations;
    const LocationsClient::Operation operation = !support ? locations.getStoreMainUrl
        : isMyLibrary()                                   ? locations.getLibrarySupportUrl
                                                          : locations.getFavoritesSupportUrl;
    LocationsClient::Result request = operation();
    const auto address = co_await request;
    // Without an address of the shelf's own, the support pages' home.
    if (self && support)
        LibraryViews::openWebAddress(self->m_coordinator, address, LibraryCoordinator::supportHomeFallbackUrl());
    else if (self)
        self->openAddress(address);
}

void QmlLibraryShelf::openAddress(const std::optional<QString> &address)
{
    // Unlike the support branch of openPage(), this passes no fallback, so an absent store address
    // reaches openWebAddress() as none.
    LibraryViews::openWebAddress(m_coordinator, address);
}

} // namespace pagemoor
