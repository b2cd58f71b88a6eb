#pragma once

#include "app/bookmodel/BookViewModel.h"
#include "base/Reactive.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <utility>

class QPushButton;
class QVBoxLayout;

namespace pagemoor {

class LibraryCoordinator;

// What a book card offers the options menu.
class BookCardHandlerProtocol
{
public:
    virtual ~BookCardHandlerProtocol() = default;
    virtual std::shared_ptr<BookViewModel> cardBookViewModel() const = 0;
    // The title of the card's primary button and whether it opens the book.
    virtual std::pair<QString, bool> primaryActionTitle() const;
    // The same for any book (none: no title).
    static std::pair<QString, bool> primaryActionTitleOf(const std::shared_ptr<BookViewModel> &book);
    virtual void performPrimaryAction() = 0;
    virtual base::Publisher<std::optional<DownloadState>> downloadStatePublisher() const;
    // Told when the menu closes.
    virtual void popupsWillClose() {}
};

// The "More Options" popup of one book: a row per action the book allows
// (open or download, details, favourites, update check, accessibility
// claims, removal from the device), kept in step with the book's download
// state while it is open. Every row acts on the book the popup opened for,
// whatever its card shows by then. Rows are rebuilt only when their titles
// or the book change.
class BookOptionsMenuCoordinator
{
public:
    BookOptionsMenuCoordinator();
    ~BookOptionsMenuCoordinator();

    void setLibraryCoordinator(LibraryCoordinator *coordinator) { m_libraryCoordinator = coordinator; }
    void setBookCardHandler(BookCardHandlerProtocol *card) { m_bookCardHandler = card; }
    BookCardHandlerProtocol *bookCardHandler() const { return m_bookCardHandler; }
    void setMenuButton(QWidget *button) { m_menuButton = button; }

    // The opener's order: card and button, the favourite flag refreshed, then these.
    void showMenu();
    void focusFirstItem();
    void buildMenuItems();
    void close();

    QWidget *popup() const { return m_popup; }
    QStringList rowTitles() const { return m_lastMenuNames; }
    QList<QPushButton *> rows() const;

private:
    void addRow(const QString &title, std::function<void()> action);
    void refreshForDownloadState();

    // The book of the card now, or of the popup while it is open.
    std::shared_ptr<BookViewModel> menuBook() const;

    QPointer<LibraryCoordinator> m_libraryCoordinator;
    BookCardHandlerProtocol *m_bookCardHandler = nullptr;
    std::shared_ptr<BookViewModel> m_shownBook;
    QPointer<QWidget> m_menuButton;
    QPointer<QWidget> m_popup;
    QPointer<QVBoxLayout> m_stack;
    QStringList m_lastMenuNames;
    std::shared_ptr<BookViewModel> m_lastMenuBookViewModel;
    bool m_built = false;
    base::CancellableSet m_subscriptions;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace pagemoor
