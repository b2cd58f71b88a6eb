#include "app/library/views/BookListViewController.h"

#include "app/library/LibraryCoordinator.h"
#include "app/library/views/BookCardGrid.h"
#include "app/library/views/BookFacts.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/LibraryViews.h"
#include "app/library/views/LibraryIcons.h"
#include "app/library/views/NullLibraryView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace pagemoor {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Library", text);
}

// Clears the library's selected book when the shelf leaves the screen.
class ShelfView : public QWidget
{
public:
    std::function<void()> onHide;

protected:
    void hideEvent(QHideEvent *event) override
    {
        if (onHide)
            onHide();
        QWidget::hideEvent(event);
    }
};

} // namespace

BookListViewController::BookListViewController(QObject *parent)
    : ViewController(parent)
{
}

BookListViewController::~BookListViewController() = default;

QWidget *BookListViewController::loadView()
{
    auto *root = new ShelfView;
    root->setObjectName(QStringLiteral("bookListView"));
    root->setAutoFillBackground(true);
    QPointer<BookListViewController> self(this);
    root->onHide = [self] {
        if (self && self->m_coordinator)
            self->m_coordinator->setSelectedBook(nullptr);
    };

    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 24, 8, 0);
    layout->setSpacing(8);
    auto *headerRow = new QHBoxLayout;
    m_header = new QLabel(root);
    m_header->setObjectName(QStringLiteral("shelfHeader"));
    m_header->setFont(librarycolors::headerFont());
    m_header->setFocusPolicy(Qt::NoFocus);
    m_header->setAccessibleDescription(tr("heading level 1"));
    m_storeButton = new QPushButton(tr("Store"), root);
    m_storeButton->setObjectName(QStringLiteral("shelfStoreButton"));
    m_storeButton->setFlat(true);
    m_storeButton->setCursor(Qt::PointingHandCursor);
    m_storeButton->setFont(librarycolors::systemFont(14));
    m_storeButton->setToolTip(tr("Visit our online store"));
    m_storeButton->setAccessibleName(tr("Store"));
    m_storeButton->setAccessibleDescription(tr("Visit our online store"));
    m_storeButton->setMinimumHeight(32);
    headerRow->addWidget(m_header, 1);
    headerRow->addWidget(m_storeButton, 0, Qt::AlignVCenter);
    layout->addLayout(headerRow);
    m_description = new QLabel(root);
    m_description->setObjectName(QStringLiteral("shelfTitleCount"));
    m_description->setFont(librarycolors::systemFont(14, QFont::Medium));
    m_description->setFocusPolicy(Qt::NoFocus);
    m_description->hide();
    layout->addWidget(m_description);

    m_stack = new QStackedWidget(root);
    m_grid = new BookCardGrid(m_stack);
    m_nullView = new NullLibraryView(m_stack);
    m_stack->addWidget(m_grid);
    m_stack->addWidget(m_nullView);
    layout->addWidget(m_stack, 1);

    connect(m_storeButton, &QPushButton::clicked, this, [self] {
        if (!self || !self->m_coordinator)
            return;
        self->m_coordinator->hideInfoPanel(true, true);
        self->m_coordinator->openStoreInBrowser(false);
    });
    connect(m_nullView, &NullLibraryView::topPressed, this, [self] {
        if (self)
            self->openShelfSupportPage();
    });
    connect(m_nullView, &NullLibraryView::bottomPressed, this, [self] {
        if (self)
            self->openStoreMainPage();
    });
    librarycolors::followAppearance(root, [self, root] {
        if (!self)
            return;
        const QColor text = librarycolors::named("PaletteBrightText", "#1C1C1C");
        librarycolors::setColors(root, librarycolors::named("PaletteTOCBackground", "#f6f8fc"), text);
        librarycolors::setColors(self->m_description, QColor(), librarycolors::named("PaletteNormalText", "#525252"));
        self->m_storeButton->setIcon(libraryicons::icon(QStringLiteral("tag"), 18, text));
        root->update();
    });
    m_grid->onSelectionChanged = [self](int index) {
        if (self && !self->isMyLibrary() && index >= 0)
            self->selectedIndexPath = index;
    };
    return root;
}

void BookListViewController::configure(const std::optional<QString> &groupName, LibraryCoordinator *coordinator)
{
    view();
    m_groupName = groupName;
    m_coordinator = coordinator;
    const QString title = groupName.value_or(tr("My Library"));
    m_header->setText(title);
    m_header->setAccessibleName(title);
    m_storeButton->setVisible(coordinator && coordinator->brand().shopNowEnabled);
    m_description->hide();
    m_grid->setCoordinator(coordinator);
    m_grid->setAccessibleName(groupName ? tr("Favorites") : tr("My Library"));
    m_subscriptions.clear();
    if (!coordinator) {
        updateTitleCount(0);
        return;
    }
    QPointer<BookListViewController> self(this);
    auto &list = groupName ? coordinator->favoritesBooklist : coordinator->unfilteredBooklist;
    list.publisher()
        .sink([self](const LibraryCoordinator::OptionalBookList &books) {
            if (!self)
                return;
            std::vector<std::shared_ptr<BookViewModel>> shown;
            if (books)
                shown.assign(books->begin(), books->end());
            const int count = int(shown.size());
            self->m_grid->setBooks(std::move(shown));
            self->m_grid->setAccessibleName(
                tr("%1 (%2)").arg(self->m_groupName ? tr("Favorite Books") : tr("My Books")).arg(count));
            self->updateTitleCount(count);
            QTimer::singleShot(0, self, [self] {
                if (self)
                    self->restoreSelection();
            });
        })
        .store(m_subscriptions);
}

bool BookListViewController::isShowingGrid() const
{
    return m_stack && m_stack->currentWidget() == m_grid;
}

void BookListViewController::updateTitleCount(int count)
{
    if (count <= 0) {
        m_description->hide();
        if (!m_nullConfigured) {
            m_nullView->configure(isMyLibrary(), m_coordinator && m_coordinator->brand().shopNowEnabled);
            m_nullConfigured = true;
        }
        m_stack->setCurrentWidget(m_nullView);
        // A second later the help button takes the focus, once the empty shelf is in sight.
        QPointer<NullLibraryView> nullView = m_nullView;
        QTimer::singleShot(1000, nullView, [nullView] {
            if (nullView && nullView->isVisible() && nullView->window()->isActiveWindow()
                && !nullView->window()->focusWidget())
                nullView->topButton()->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    m_description->setText(bookfacts::titleCount(count));
    m_description->show();
    m_stack->setCurrentWidget(m_grid);
}

void BookListViewController::selectPreviousItemAfterRemoval()
{
    if (isMyLibrary() || !selectedIndexPath)
        return;
    selectedIndexPath = qMax(0, *selectedIndexPath - 1);
    restoreSelection();
}

void BookListViewController::restoreSelection()
{
    if (isMyLibrary() || !selectedIndexPath || !m_grid || m_grid->books().empty())
        return;
    const bool focus = m_grid->isAncestorOf(QApplication::focusWidget());
    m_grid->selectItem(*selectedIndexPath, focus);
}

void BookListViewController::openAddress(const std::optional<QString> &address)
{
    LibraryViews::openWebAddress(m_coordinator, address);
}

QCoro::Task<> BookListViewController::openShelfSupportPage()
{
    QPointer<BookListViewController> self(this);
    const LocationsClient locations = *m_locations;
    const LocationsClient::Operation operation
        = isMyLibrary() ? locations.getLibrarySupportUrl : locations.getFavoritesSupportUrl;
    LocationsClient::Result request = operation();
    const auto address = co_await request;
    if (self)
        self->openAddress(address);
}

QCoro::Task<> BookListViewController::openStoreMainPage()
{
    QPointer<BookListViewController> self(this);
    const LocationsClient locations = *m_locations;
    LocationsClient::Result request = locations.getStoreMainUrl();
    const auto address = co_await request;
    if (self)
        self->openAddress(address);
}

BookCardGrid *BookListViewController::grid() const
{
    return m_grid;
}

NullLibraryView *BookListViewController::nullLibraryView() const
{
    return m_nullView;
}

} // namespace pagemoor
