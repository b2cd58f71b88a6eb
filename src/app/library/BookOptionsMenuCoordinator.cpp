/*
 * Builds and runs a popup of actions for one book. showMenu fixes the book, builds the rows,
 * places the popup and then listens to the book's download state, which runs the build again. A
 * build gathers titles and actions first and touches the rows only if the titles or the book
 * differ from the last build. A click closes the popup and then runs the row's action. Callbacks
 * that may outlive the coordinator hold a weak m_alive and test it before using a member.
 */
#include "app/library/BookOptionsMenuCoordinator.h"

#include "app/library/LibraryCoordinator.h"
#include "app/config/clients/NotificationCenter.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"
#include "tessellor/books/Book.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Library", text);
}

} // namespace

std::pair<QString, bool> BookCardHandlerProtocol::primaryActionTitle() const
{
    return primaryActionTitleOf(cardBookViewModel());
}

std::pair<QString, bool> BookCardHandlerProtocol::primaryActionTitleOf(const std::shared_ptr<BookViewModel> &book)
{
    if (!book)
        return {QString(), false};
    const auto state = book->downloadState.value();
    const QString title = LibraryCoordinator::primaryActionTitle(state);
    // At full progress the book already counts as one that opens: 1.0 gives true, 0.99 gives
    // false. buildMenuItems takes this flag as its test for being on the device, so the rows that
    // depend on it appear at that point too.
    const bool opens = state && (state->kind == DownloadState::Kind::bookOnDevice
                                 || (state->isDownloading() && state->progress >= 1.0f));
    return {title, opens};
}

base::Publisher<std::optional<DownloadState>> BookCardHandlerProtocol::downloadStatePublisher() const
{
    const auto book = cardBookViewModel();
    return book ? book->downloadState.publisher() : base::empty<std::optional<DownloadState>>();
}

BookOptionsMenuCoordinator::BookOptionsMenuCoordinator() = default;

BookOptionsMenuCoordinator::~BookOptionsMenuCoordinator()
{
    // Subscriptions go first, so that no state change rebuilds rows while the popup is being
    // deleted. The popup has no parent that would delete it.
    m_subscriptions.clear();
    if (m_popup)
        delete m_popup;
}

QList<QPushButton *> BookOptionsMenuCoordinator::rows() const
{
    return m_popup ? m_popup->findChildren<QPushButton *>() : QList<QPushButton *>();
}

// Tells the card only if a visible popup was closed, so a second call sends no second
// popupsWillClose. The kept book is dropped in either case, and menuBook then falls back to the
// card's.
void BookOptionsMenuCoordinator::close()
{
    if (m_popup && m_popup->isVisible()) {
        m_popup->close();
        if (m_bookCardHandler)
            m_bookCardHandler->popupsWillClose();
    }
    m_shownBook.reset();
    m_subscriptions.clear();
}

std::shared_ptr<BookViewModel> BookOptionsMenuCoordinator::menuBook() const
{
    if (m_shownBook)
        return m_shownBook;
    return m_bookCardHandler ? m_bookCardHandler->cardBookViewModel() : nullptr;
}

void BookOptionsMenuCoordinator::addRow(const QString &title, std::function<void()> action)
{
    auto *button = new QPushButton(title, m_popup);
    button->setFlat(true);
    // Return and Enter choose the focused row, as Space does.
    button->setAutoDefault(true);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setFixedHeight(22 + 8);
    // The text of the appearance (the sheet reads it again at a switch);
    // the row under the pointer or the keyboard in the link colour of the
    // light look, which white stands out from in both.
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 16px; color: palette(button-text); }"
                                         "QPushButton:hover, QPushButton:focus { background: #006C94; color: white;"
                                         " border: none; border-radius: 4px; }"));
    std::weak_ptr<bool> alive = m_alive;
    QObject::connect(button, &QPushButton::clicked, button, [this, alive, action] {
        if (alive.expired())
            return;
        // Every action first closes the popup.
        close();
        // close() has dropped m_shownBook by now, so an action must bring its own book; the rows
        // capture it when they are built.
        if (action)
            action();
    });
    m_stack->addWidget(button);
}

void BookOptionsMenuCoordinator::buildMenuItems()
{
    if (!m_bookCardHandler)
        return;
    if (!m_popup) {
        m_popup = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
        m_popup->setObjectName(QStringLiteral("bookOptionsMenu"));
        m_popup->setWindowTitle(tr("More Options"));
        m_popup->setAccessibleName(tr("More Options"));
        m_popup->setAutoFillBackground(true);
        setAppearanceColor(m_popup, QPalette::Window, PaletteColors::allOnes);
        m_stack = new QVBoxLayout(m_popup);
        m_stack->setContentsMargins(6, 12, 6, 12);
        m_stack->setSpacing(2);
    }
    const auto book = menuBook();
    const bool hasEBook = book && book->isEBook();
    // Other kinds of book get an empty title and false, so they show neither the update check nor
    // the removal row.
    const auto [primary, onDevice]
        = hasEBook ? BookCardHandlerProtocol::primaryActionTitleOf(book) : std::pair<QString, bool>();
    const bool sideLoaded = book && book->book()->isSideLoaded();
    const bool favourite = book && book->isFavorite.value();

    struct Row
    {
        QString title;
        std::function<void()> action;
    };
    std::vector<Row> shown;
    // The primary title goes in up front, and the loop below starts at 1 for an e-book so as not
    // to list it twice. A cloud e-book that is neither a favourite nor side-loaded gives the
    // primary title, Book Details, Add to Favorites and View Accessibility Claims. For other books
    // the list starts with an empty string that has no row.
    QStringList names{primary};
    QPointer<LibraryCoordinator> coordinator = m_libraryCoordinator;
    QPointer<QWidget> button = m_menuButton;
    if (book) {
        if (hasEBook) {
            std::weak_ptr<bool> alive = m_alive;
            shown.push_back({primary, [this, alive, coordinator, book] {
                                 // The card, while it still shows the book; else the library.
                                 BookCardHandlerProtocol *card = alive.expired() ? nullptr : m_bookCardHandler;
                                 if (card && card->cardBookViewModel() == book)
                                     card->performPrimaryAction();
                                 else if (coordinator)
                                     coordinator->openOrDownload(book);
                             }});
            shown.push_back({tr("Book Details"), [coordinator, book, button] {
                                 if (coordinator)
                                     coordinator->showBookDetails(book, button);
                             }});
        }
        if (favourite) {
            shown.push_back({tr("Remove from Favorites"), [coordinator, book] {
                                 if (coordinator)
                                     coordinator->removeFromFavorites(book);
                             }});
        } else {
            std::weak_ptr<bool> alive = m_alive;
            shown.push_back({tr("Add to Favorites"), [this, alive, book] {
                                 postNotification(dependency<NotificationCenterKey>(),
                                                  notification::addBookToFavorites, book->id());
                                 // The timer has no context object that could cancel it, so alive
                                 // must be tested before m_libraryCoordinator is read.
                                 QTimer::singleShot(5000, [this, alive] {
                                     if (!alive.expired() && m_libraryCoordinator
                                         && m_libraryCoordinator->libraryViewModel())
                                         m_libraryCoordinator->libraryViewModel()->refreshFavorites.send();
                                 });
                             }});
        }
        if (onDevice && !sideLoaded)
            shown.push_back({tr("Check for Book Updates"), [coordinator, book] {
                                 if (coordinator)
                                     coordinator->checkForBookUpdate(book, true);
                             }});
        if (!sideLoaded)
            shown.push_back({tr("View Accessibility Claims"), [coordinator, book, button] {
                                 if (coordinator)
                                     coordinator->showBookInfo(book, button, 1);
                             }});
        if (onDevice)
            shown.push_back({tr("Remove from Device"), [coordinator, book] {
                                 if (coordinator)
                                     coordinator->removeFromDevice(book);
                             }});
        for (std::size_t i = hasEBook ? 1 : 0; i < shown.size(); ++i)
            names << shown[i].title;
    }
    // Two books can have the same titles, but the old rows act on the old book. Clearing the names
    // forces a rebuild, since the new list has at least the primary entry and so never equals an
    // empty one.
    if (m_lastMenuBookViewModel != book)
        m_lastMenuNames.clear();
    // Rows that still fit stay in place, so a focused row keeps its focus through download updates
    // that alter no title.
    if (m_built && m_lastMenuNames == names)
        return;
    m_built = true;
    m_lastMenuNames = names;
    m_lastMenuBookViewModel = book;
    // rows() returns a list of its own, so deleting a child does not disturb the walk. The
    // deletion must happen at once, because the rows() call below should find just the new
    // buttons.
    for (QPushButton *row : rows())
        delete row;
    const QFontMetrics metrics(m_popup->font());
    int width = 0;
    for (const Row &row : shown)
        width = std::max(width, metrics.horizontalAdvance(row.title));
    for (const Row &row : shown)
        addRow(row.title, row.action);
    // The 32 is the style sheet's padding of 16 px on both sides: a widest title of 140 px makes
    // every row at least 172 px wide.
    for (QPushButton *row : rows())
        row->setMinimumWidth(width + 32);
}

void BookOptionsMenuCoordinator::refreshForDownloadState()
{
    buildMenuItems();
    if (m_popup)
        m_popup->adjustSize();
}

void BookOptionsMenuCoordinator::showMenu()
{
    m_subscriptions.clear();
    if (m_popup && m_popup->isVisible())
        m_popup->close();
    // The popup stays with this book, whatever the card shows later.
    m_shownBook = m_bookCardHandler ? m_bookCardHandler->cardBookViewModel() : nullptr;
    buildMenuItems();
    if (!m_popup)
        return;
    m_popup->adjustSize();
    // Screen position for a missing or hidden button; otherwise the popup's top left corner meets
    // the button's bottom left.
    QPoint anchor(500, 500);
    if (m_menuButton && m_menuButton->window() && m_menuButton->isVisible())
        anchor = m_menuButton->mapToGlobal(QPoint(0, m_menuButton->height()));
    m_popup->move(anchor);
    m_popup->show();
    const auto book = m_shownBook;
    if (book && book->isEBook()) {
        std::weak_ptr<bool> alive = m_alive;
        // For other kinds of book no row depends on the download state, so they get no
        // subscription. This one ends with close() or the next showMenu.
        book->downloadState.publisher()
            .sink([this, alive](const std::optional<DownloadState> &) {
                if (alive.expired())
                    return;
                refreshForDownloadState();
            })
            .store(m_subscriptions);
    }
}

void BookOptionsMenuCoordinator::focusFirstItem()
{
    const auto buttons = rows();
    if (buttons.isEmpty())
        return;
    QPointer<QPushButton> first = buttons.first();
    // The row may be rebuilt before the next turn comes, so the context object and the pointer
    // both guard against a deleted button. The window is activated first, since a widget has the
    // keyboard only in an active window.
    QTimer::singleShot(0, first, [first] {
        if (first && first->window()) {
            first->window()->activateWindow();
            first->setFocus(Qt::TabFocusReason);
        }
    });
}

} // namespace pagemoor
