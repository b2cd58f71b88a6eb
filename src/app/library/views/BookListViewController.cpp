/*
 * Builds one shelf page and keeps it in step with a book list of the coordinator. configure()
 * picks the list and subscribes; a published list fills the grid, and updateTitleCount() then
 * chooses between the grid and the empty shelf. Switching to the grid also decides on the
 * onboarding card, whose buttons and measured height report back through a second set of
 * subscriptions. The container's height and the header's distance from the top are set separately,
 * so the header can glide up after the card is gone. Callbacks hold the controller weakly, since
 * timers and coroutines can outlast it.
 */
#include "app/library/views/BookListViewController.h"

#include "app/account/UserState.h"
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/CloseButton.h"
#include "app/help/OnBoardingViewController.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/ShelfOnboarding.h"
#include "app/library/views/BookCardGrid.h"
#include "app/library/views/BookFacts.h"
#include "app/library/views/LibraryColors.h"
#include "app/library/views/LibraryViews.h"
#include "app/library/views/LibraryIcons.h"
#include "app/library/views/NullLibraryView.h"
#include "app/style/AccessibilitySettings.h"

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
#include <QVariantAnimation>

#include <cmath>

namespace pagemoor {

namespace {

// Between the rows of the shelf: the card's area, the header, the count and the books.
constexpr int kSpacing = 8;

// Clears the library's selected book when the shelf leaves the screen.
class ShelfView : public QWidget
{
public:
    // Both callbacks are optional. The show callback runs after QWidget's own handling, the hide
    // callback before it.
    std::function<void()> onHide;
    std::function<void()> onShow;

protected:
    void showEvent(QShowEvent *event) override
    {
        QWidget::showEvent(event);
        if (onShow)
            onShow();
    }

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
    root->onShow = [self] {
        if (!self)
            return;
        // The favourites are fetched again each time a shelf comes into sight.
        if (self->m_coordinator && self->m_coordinator->libraryViewModel())
            self->m_coordinator->libraryViewModel()->refreshFavorites.send();
        self->placeCardInTabOrder();
    };

    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(24, 0, 8, 0);
    // This spacing also lies between the top area and the header, which is why setHeaderLabelTop()
    // subtracts it.
    layout->setSpacing(kSpacing);
    // Above the header: the onboarding card's container, in an area as high
    // as the header's distance from the top (less the layout's spacing).
    m_topArea = new QWidget(root);
    m_topArea->setObjectName(QStringLiteral("shelfTopArea"));
    auto *top = new QVBoxLayout(m_topArea);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    m_onboardingView = new QWidget(m_topArea);
    m_onboardingView->setObjectName(QStringLiteral("shelfOnboarding"));
    auto *card = new QVBoxLayout(m_onboardingView);
    card->setContentsMargins(0, 0, 0, 0);
    m_onboardingView->hide();
    top->addWidget(m_onboardingView);
    // The stretch takes up spare height, so the card stays at the top edge when the area is higher
    // than the card.
    top->addStretch();
    layout->addWidget(m_topArea);
    // Needs m_topArea, so it comes after the area is made. A top of 24 gives an area 16 high, and
    // the spacing of 8 makes up the rest.
    setHeaderLabelTop(kHeaderTopWithoutCard);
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
    // A QStackedWidget shows the first page added to it, so the grid is the current page before
    // any books have arrived. updateTitleCount() relies on m_gridShown for that reason.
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
    // Only a named collection remembers its selection. A negative index is ignored, so losing the
    // selection in the grid leaves the remembered index for restoreSelection().
    m_grid->onSelectionChanged = [self](int index) {
        if (self && !self->isMyLibrary() && index >= 0)
            self->selectedIndexPath = index;
    };
    return root;
}

void BookListViewController::configure(const std::optional<QString> &groupName, LibraryCoordinator *coordinator,
                                       UserState *userState)
{
    // The widgets used below are made in loadView(), so the view is requested before any of them
    // is touched.
    view();
    m_groupName = groupName;
    m_coordinator = coordinator;
    m_userState = userState;
    const QString title = groupName.value_or(tr("My Library"));
    m_header->setText(title);
    m_header->setAccessibleName(title);
    m_storeButton->setVisible(coordinator && coordinator->brand().shopNowEnabled);
    m_description->hide();
    m_grid->setCoordinator(coordinator);
    m_grid->setAccessibleName(groupName ? tr("Favorites") : tr("My Library"));
    // Drops the sinks of an earlier call, so that two lists can't both write to the grid.
    m_subscriptions.clear();
    // Without a coordinator there is no list to follow; the page shows the empty shelf, and the
    // Store button is already hidden above.
    if (!coordinator) {
        updateTitleCount(0);
        return;
    }
    QPointer<BookListViewController> self(this);
    // The presence of a group name selects the favourites; its text only serves as the title.
    auto &list = groupName ? coordinator->favoritesBooklist : coordinator->unfilteredBooklist;
    list.publisher()
        .sink([self](const LibraryCoordinator::OptionalBookList &books) {
            if (!self)
                return;
            std::vector<std::shared_ptr<BookViewModel>> shown;
            // A list that is not there yet is handled like an empty one: the grid is cleared and
            // the count is 0.
            if (books)
                shown.assign(books->begin(), books->end());
            const int count = int(shown.size());
            self->m_grid->setBooks(std::move(shown));
            self->m_grid->setAccessibleName(
                tr("%1 (%2)").arg(self->m_groupName ? tr("Favorite Books") : tr("My Books")).arg(count));
            self->updateTitleCount(count);
            // Selecting waits for the next turn of the event loop, when this update has finished
            // and the page has been switched. By then the controller may be gone, hence the second
            // test.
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
        hideOnboardingCardAtOnce();
        m_description->hide();
        // The empty shelf is set up once, with the store setting of that moment; later empty lists
        // only bring it back into view.
        if (!m_nullConfigured) {
            m_nullView->configure(isMyLibrary(), m_coordinator && m_coordinator->brand().shopNowEnabled);
            m_nullConfigured = true;
        }
        m_stack->setCurrentWidget(m_nullView);
        // A second later the help button takes the focus, once the empty shelf is in sight.
        QPointer<NullLibraryView> nullView = m_nullView;
        QTimer::singleShot(1000, nullView, [nullView] {
            // Focus is taken only if the empty shelf is still visible in the active window and no
            // widget there has the focus, so a person who has moved on within that second is not
            // interrupted.
            if (nullView && nullView->isVisible() && nullView->window()->isActiveWindow()
                && !nullView->window()->focusWidget())
                nullView->topButton()->setFocus(Qt::OtherFocusReason);
        });
        return;
    }
    m_description->setText(bookfacts::titleCount(count));
    m_description->show();
    // A further list of books only changes the count.
    if (m_stack->currentWidget() == m_grid && m_gridShown)
        return;
    // The current page alone can't tell the first list with books from a later one, because the
    // stack starts on the grid. After an empty shelf the current page is the null view, so the
    // next books get here again and the card is decided anew.
    m_gridShown = true;
    m_stack->setCurrentWidget(m_grid);
    showOrHideOnboardingCard();
}

// The onboarding card.

OnBoardingViewController *BookListViewController::onBoardingVC() const
{
    return m_onBoardingVC;
}

// Sizes only the card's container. The header does not follow by itself; callers that need it
// moved also call setHeaderLabelTop().
void BookListViewController::setOnBoardingHeight(int height)
{
    m_onBoardingHeight = height;
    m_onboardingView->setFixedHeight(height);
}

void BookListViewController::setHeaderLabelTop(int top)
{
    m_headerLabelTop = top;
    // The area is what pushes the header down: a top of 182 makes it 174 high. The lower bound
    // keeps a top smaller than the spacing from giving a negative height.
    m_topArea->setFixedHeight(std::max(0, top - kSpacing));
}

void BookListViewController::hideOnboardingCardAtOnce()
{
    // Cutting the subscriptions and stopping the animation first keeps a late height or a running
    // move from shifting the header after it is reset below.
    m_onBoardingSubscriptions.clear();
    if (m_headerAnimation)
        m_headerAnimation->stop();
    m_onboardingView->hide();
    setOnBoardingHeight(kHiddenCardHeight);
    setHeaderLabelTop(kHeaderTopWithoutCard);
}

OnBoardingViewController *BookListViewController::makeOnboardingCard()
{
    // The card is made once and then reused, so its text and icon are chosen on first use. The
    // subscriptions are not part of this and are renewed in bindOnboardingCard().
    if (m_onBoardingVC)
        return m_onBoardingVC;
    m_onBoardingVC = new OnBoardingViewController(this);
    addChildViewController(m_onBoardingVC);
    QWidget *card = m_onBoardingVC->view();
    m_onboardingView->layout()->addWidget(card);
    const ShelfOnboarding content = ShelfOnboarding::forShelf(isMyLibrary());
    m_onBoardingVC->configure(OnBoardingViewController::icon(content.iconName), content.welcome, content.details,
                              content.buttonTitle, 0, content.toolTip);
    return m_onBoardingVC;
}

void BookListViewController::placeCardInTabOrder()
{
    // The card is read before the header: its buttons go right after the
    // last control before the shelf in the Tab order. Moving the shelf into
    // a window can reorder the chain, so this runs again when the shelf shows.
    if (!m_onBoardingVC)
        return;
    QWidget *faq = m_onBoardingVC->faqButton();
    QWidget *close = m_onBoardingVC->closeButton();
    QWidget *before = m_storeButton->previousInFocusChain();
    // Walks backwards past widgets that Tab does not stop at. The focus chain is a ring, so coming
    // back to the Store button means that no other Tab stop exists and ends the loop.
    while (before != m_storeButton && !(before->focusPolicy() & Qt::TabFocus))
        before = before->previousInFocusChain();
    // If the control found is one of the card's own buttons, the card already stands before the
    // Store button, and only the order of its two buttons is set.
    if (before != m_storeButton && before != close && before != faq)
        QWidget::setTabOrder(before, faq);
    QWidget::setTabOrder(faq, close);
}

void BookListViewController::showOrHideOnboardingCard()
{
    // Without a user state there is no flag to read, and the card shows.
    if (m_userState && ShelfOnboarding::seenFlag(*m_userState, isMyLibrary()).value()) {
        hideOnboardingCardAtOnce();
        return;
    }
    if (m_headerAnimation)
        m_headerAnimation->stop();
    // A provisional size until the card is measured: 146 for the container and 146 + 36 = 182 for
    // the header's top.
    setOnBoardingHeight(kCardHeightBeforeMeasure);
    setHeaderLabelTop(kCardHeightBeforeMeasure + kHeaderGapBelowCard);
    m_onboardingView->show();
    OnBoardingViewController *card = makeOnboardingCard();
    placeCardInTabOrder();
    // Bound before the delayed measurement below, so that the height it yields reaches the
    // container.
    bindOnboardingCard();
    card->view()->show();
    // Measured for the width the card has once it is laid out.
    QPointer<OnBoardingViewController> measured(card);
    QTimer::singleShot(100, card, [measured] {
        if (measured)
            measured->updateCalculatedHeight();
    });
}

void BookListViewController::bindOnboardingCard()
{
    // The same card is bound again each time it is shown; without this, one press would be handled
    // several times.
    m_onBoardingSubscriptions.clear();
    if (!m_onBoardingVC)
        return;
    QPointer<BookListViewController> self(this);
    m_onBoardingVC->closePressed.publisher()
        .sink([self](const base::Unit &) {
            if (!self)
                return;
            // The flag is stored before the card goes, so the next decision in
            // showOrHideOnboardingCard() finds it set.
            if (self->m_userState)
                ShelfOnboarding::seenFlag(*self->m_userState, self->isMyLibrary()).send(true);
            self->hideOnboardingCard();
        })
        .store(m_onBoardingSubscriptions);
    m_onBoardingVC->buttonPressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->openShelfSupportPage();
        })
        .store(m_onBoardingSubscriptions);
    m_onBoardingVC->calculatedHeight.publisher()
        .sink([self](const std::optional<qreal> &height) {
            // isHidden() tells whether the container itself was hidden, not whether it is on
            // screen. A height that arrives while the whole shelf is out of sight is still used;
            // one for a closed card is not.
            if (!self || !height || self->m_onboardingView->isHidden())
                return;
            // Rounded up so the card's last fraction of a pixel is not cut off: 160.3 gives a
            // container of 161 and a header top of 197.
            const int h = int(std::ceil(*height));
            self->setOnBoardingHeight(h);
            self->setHeaderLabelTop(h + kHeaderGapBelowCard);
        })
        .store(m_onBoardingSubscriptions);
}

void BookListViewController::hideOnboardingCard()
{
    m_onBoardingSubscriptions.clear();
    // The keyboard stays in the shelf: the grid takes it from the closed card.
    const bool hadFocus = m_onboardingView->isAncestorOf(QApplication::focusWidget());
    // Hiding takes the focus away from the card's widgets, so the test above has to come before
    // this line.
    m_onboardingView->hide();
    if (hadFocus && m_grid->isVisible())
        m_grid->setFocus(Qt::OtherFocusReason);
    // An earlier move would otherwise keep setting the header's position alongside the new one.
    if (m_headerAnimation)
        m_headerAnimation->stop();
    if (AccessibilitySettings::instance().shouldReduceMotion()) {
        setHeaderLabelTop(kHeaderTopWithoutCard);
        return;
    }
    m_headerAnimation = new QVariantAnimation(this);
    m_headerAnimation->setObjectName(QStringLiteral("headerMove"));
    m_headerAnimation->setDuration(kHeaderMoveMs);
    m_headerAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // Starts from where the header stands now, so it doesn't jump, whatever height the card was
    // measured at or wherever an earlier move was stopped.
    m_headerAnimation->setStartValue(m_headerLabelTop);
    m_headerAnimation->setEndValue(kHeaderTopWithoutCard);
    QPointer<BookListViewController> self(this);
    connect(m_headerAnimation, &QVariantAnimation::valueChanged, this, [self](const QVariant &value) {
        if (self)
            self->setHeaderLabelTop(value.toInt());
    });
    connect(m_headerAnimation, &QVariantAnimation::finished, this, [self] {
        if (self)
            self->setHeaderLabelTop(kHeaderTopWithoutCard);
    });
    // The animation deletes itself when it ends or is stopped; m_headerAnimation is a QPointer and
    // becomes null with it.
    m_headerAnimation->start(QAbstractAnimation::DeleteWhenStopped);
}

void BookListViewController::selectPreviousItemAfterRemoval()
{
    if (isMyLibrary() || !selectedIndexPath)
        return;
    // Index 3 becomes 2, and 0 stays 0, so removing the first card keeps the selection at the
    // front.
    selectedIndexPath = qMax(0, *selectedIndexPath - 1);
    restoreSelection();
}

void BookListViewController::restoreSelection()
{
    if (isMyLibrary() || !selectedIndexPath || !m_grid || m_grid->books().empty())
        return;
    // The keyboard focus goes to the selected card only if it was already inside the grid; a list
    // update must not pull it away from another control.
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
    // The operation and its request are locals of the coroutine, so they last until the answer
    // arrives. The controller may be destroyed during the wait, which is why self is tested before
    // its members are used.
    LocationsClient::Result request = operation();
    const auto address = co_await request;
    // Without an address of the shelf's own, the support pages' home.
    if (self)
        LibraryViews::openWebAddress(self->m_coordinator, address, LibraryCoordinator::supportHomeFallbackUrl());
}

QCoro::Task<> BookListViewController::openStoreMainPage()
{
    QPointer<BookListViewController> self(this);
    const LocationsClient locations = *m_locations;
    LocationsClient::Result request = locations.getStoreMainUrl();
    const auto address = co_await request;
    // Unlike the support page, no fallback address is passed on here.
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
