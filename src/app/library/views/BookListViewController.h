#pragma once

#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QPointer>

#include <QCoroTask>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace pagemoor {

class BookCardGrid;
class LibraryCoordinator;
class NullLibraryView;

// One shelf of the widget build: My Library (no group name) or a named
// collection (Favorites). A header with the shelf's title, its title count
// and the Store button, over the grid of the shelf's books, or the empty
// shelf when it has none. Every action goes to the library coordinator.
class BookListViewController : public ViewController
{
    Q_OBJECT

public:
    explicit BookListViewController(QObject *parent = nullptr);
    ~BookListViewController() override;

    // Once, after creation.
    void configure(const std::optional<QString> &groupName, LibraryCoordinator *coordinator);

    bool isMyLibrary() const { return !m_groupName; }
    // The remembered selection of a named collection (the card that last had the focus).
    std::optional<int> selectedIndexPath;
    // Moves the remembered selection one card back (a book is leaving Favorites).
    void selectPreviousItemAfterRemoval();
    void restoreSelection();

    BookCardGrid *grid() const;
    NullLibraryView *nullLibraryView() const;
    QLabel *headerLabel() const { return m_header; }
    QLabel *descriptionLabel() const { return m_description; }
    QPushButton *storeButton() const { return m_storeButton; }
    bool isShowingGrid() const;

    QCoro::Task<> openShelfSupportPage();
    QCoro::Task<> openStoreMainPage();

protected:
    QWidget *loadView() override;

private:
    void updateTitleCount(int count);
    void openAddress(const std::optional<QString> &address);

    std::optional<QString> m_groupName;
    QPointer<LibraryCoordinator> m_coordinator;
    Dependency<LocationsClient> m_locations;
    QPointer<QLabel> m_header;
    QPointer<QLabel> m_description;
    QPointer<QPushButton> m_storeButton;
    QPointer<QStackedWidget> m_stack;
    QPointer<BookCardGrid> m_grid;
    QPointer<NullLibraryView> m_nullView;
    bool m_nullConfigured = false;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
