/*
 * Builds the home page as a scrolling column of blocks and rebuilds it when the data behind it
 * changes. configure() stores its inputs, then subscribes to the library, the welcome card's seen
 * flag and the blocks' own signals; library and flag changes end in rebuildHome(), which takes the
 * shown blocks out and adds the fitting ones again. The block controllers are made once and
 * reused. m_shown holds the current blocks in visual order, and the Tab walk follows it. An
 * application-wide event filter and the focusChanged signal together steer how the keyboard enters
 * the page.
 */
#include "app/home/HomeViewController.h"

#include "app/account/UserState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/help/OnBoardingViewController.h"
#include "app/home/BannerViewController.h"
#include "app/home/FeatureBlockCatalogue.h"
#include "app/home/FeatureBlocksViewController.h"
#include "app/home/FeatureSideBlockViewController.h"
#include "app/home/HomeWeb.h"
#include "app/home/RecentActivityBookCardViewController.h"
#include "app/home/RecentActivityViewController.h"
#include "app/library/BookOptionsMenuCoordinator.h"
#include "app/library/ContainerCoordinator.h"
#include "app/library/LibraryCoordinator.h"
#include "app/library/LibraryViewModel_V2.h"
#include "app/library/views/LibraryColors.h"
#include "base/PublisherCombining.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace pagemoor {

namespace {

// The focusable controls of `root`, in its own Tab order.
QList<QWidget *> focusableIn(QWidget *root)
{
    QList<QWidget *> found;
    if (!root)
        return found;
    // The focus chain is a ring through the whole window, so the walk ends when it comes back to
    // root and skips what lies outside it. Hidden and disabled controls stay in the list, since
    // controls() sorts them out. The size test follows the append, so the walk stops at 65
    // entries.
    for (QWidget *next = root->nextInFocusChain(); next && next != root; next = next->nextInFocusChain()) {
        if (!root->isAncestorOf(next))
            continue;
        if ((next->focusPolicy() & Qt::TabFocus) && !found.contains(next))
            found << next;
        if (found.size() > 64)
            break;
    }
    return found;
}

// The page's root: Tab and Shift-Tab walk the blocks' controls in the order
// the blocks stand, whatever order the controls were made in; past the
// last (or before the first) the keys leave the page for the window's next
// (or previous) control outside it.
class HomePageView : public QWidget
{
public:
    std::function<QList<QWidget *>()> controls;

protected:
    bool focusNextPrevChild(bool next) override
    {
        // QWidget passes a Tab request up through its parents, so one from a control deep in a
        // block arrives here. When the focused widget is not in the list, Qt's default order
        // applies.
        const QList<QWidget *> list = controls ? controls() : QList<QWidget *>();
        const qsizetype at = list.indexOf(QApplication::focusWidget());
        if (at < 0 || list.isEmpty())
            return QWidget::focusNextPrevChild(next);
        // With three controls and the second focused, Tab gives index 2 and moves there; Tab again
        // gives 3, which is out of range, and the search below leaves the page.
        const qsizetype to = next ? at + 1 : at - 1;
        if (to >= 0 && to < list.size()) {
            list.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        // The search starts at the page's edge control and goes round the window's ring, passing
        // over the page's own widgets. It ends back at the start when nothing outside can take the
        // focus.
        QWidget *from = next ? list.last() : list.first();
        for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
             w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
            if (w == this || isAncestorOf(w))
                continue;
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && w->window() == window()) {
                w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        return QWidget::focusNextPrevChild(next);
    }
};

} // namespace

HomeViewController::HomeViewController(QObject *parent)
    : ViewController(parent)
{
}

HomeViewController::~HomeViewController() = default;

QWidget *HomeViewController::loadView()
{
    auto *page = new HomePageView;
    page->controls = [this] { return controls(); };
    m_theView = page;
    m_theView->setObjectName(QStringLiteral("homePage"));
    auto *layout = new QVBoxLayout(m_theView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scrollView = new QScrollArea(m_theView);
    m_scrollView->setObjectName(QStringLiteral("homeScrollArea"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setFocusPolicy(Qt::NoFocus);
    m_scrollView->setAccessibleName(tr("Home scroll area"));
    m_stackView = new QWidget;
    m_stackView->setObjectName(QStringLiteral("homeStack"));
    m_stackView->setAutoFillBackground(true);
    m_stackLayout = new QVBoxLayout(m_stackView);
    m_stackLayout->setContentsMargins(0, 16, 0, 24);
    m_stackLayout->setSpacing(8);
    // This stretch stays the last item and takes up spare height; addBlock() relies on it when it
    // works out where to insert.
    m_stackLayout->addStretch();
    m_scrollView->setWidget(m_stackView);
    layout->addWidget(m_scrollView);
    // Scrolling closes an open options menu.
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { closeOptionsMenu(); });
    // The callback may run long after this point, so it holds a QPointer and does nothing once the
    // controller is gone. The stack fills its own background and therefore needs the colours as
    // well as the page.
    QPointer<HomeViewController> self(this);
    librarycolors::followAppearance(m_theView, [self] {
        if (!self)
            return;
        const QColor ground = librarycolors::named("PaletteTOCBackground", "#f6f8fc");
        const QColor text = librarycolors::named("PaletteBrightText", "#1C1C1C");
        librarycolors::setColors(self->m_theView, ground, text);
        librarycolors::setColors(self->m_stackView, ground, text);
    });
    m_theView->installEventFilter(this);
    // Tab into the page from outside lands on its first control (Shift-Tab
    // on its last), whatever control the window's order reached.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Qt delivers FocusIn before it emits focusChanged, so eventFilter() has already stored
        // the reason for this move. It is taken and reset at once, which keeps it from being
        // applied to a later change. The setFocus() below sets off a nested change that starts
        // inside the page, so that one returns early and there is no loop.
        const Qt::FocusReason reason = m_enteringBy;
        m_enteringBy = Qt::OtherFocusReason;
        if (!m_theView || !now || !m_theView->isAncestorOf(now) || (old && m_theView->isAncestorOf(old))
            || reason == Qt::OtherFocusReason)
            return;
        const QList<QWidget *> all = controls();
        if (all.isEmpty())
            return;
        QWidget *target = reason == Qt::TabFocusReason ? all.first() : all.last();
        if (target != now)
            target->setFocus(reason);
    });
    qApp->installEventFilter(this);
    return m_theView;
}

void HomeViewController::configure(LibraryCoordinator *libraryCoordinator, LibraryViewModel_V2 *libraryViewModel,
                                   UserState *userState, const QString &appBrand, bool drillwiseEnabled,
                                   const QString &exploreName)
{
    // The page's widgets have to exist before the bindings: the welcome card's holder is parented
    // to m_stackView and the blocks go into its layout.
    view();
    m_libraryCoordinator = libraryCoordinator;
    m_libraryViewModel = libraryViewModel;
    m_userState = userState;
    m_appBrand = appBrand.isEmpty() ? QStringLiteral("Pagemoor") : appBrand;
    m_drillwiseEnabled = drillwiseEnabled;
    m_exploreName = exploreName.isEmpty() ? QStringLiteral("Explore") : exploreName;
    // Dropping the old subscriptions first keeps a second configure() from handling each press
    // twice. The fields above are set before the bindings because bindActions() creates the
    // welcome card, which reads m_appBrand.
    m_subscriptions.clear();
    bindLibrary();
    bindOnboarding();
    bindActions();
    rebuildHome();
}

OnBoardingViewController *HomeViewController::onBoardingVC()
{
    // The card is created on first use and its title takes the brand at that moment. It sits in a
    // holder whose height is fixed at 260 until calculatedHeight reports a value; elsewhere the
    // holder, not the card's view, is the widget to lay out, hide or scroll to.
    if (!m_onBoardingVC) {
        m_onBoardingVC = new OnBoardingViewController(this);
        m_onBoardingHolder = new QWidget(m_stackView);
        m_onBoardingHolder->setObjectName(QStringLiteral("homeWelcome"));
        auto *holder = new QVBoxLayout(m_onBoardingHolder);
        holder->setContentsMargins(0, 0, 0, 0);
        holder->addWidget(m_onBoardingVC->view());
        m_onBoardingHolder->setFixedHeight(260);
        m_onBoardingHolder->installEventFilter(this);
        m_onBoardingHolder->hide();
        m_onBoardingVC->configure(OnBoardingViewController::icon(QStringLiteral("home_icon")),
                                  tr("Welcome to %1!").arg(m_appBrand),
                                  tr("Use your dashboard to quickly access your content, add new items to your "
                                     "library, jump back into your last study session, and more!"),
                                  tr("View FAQs"), 33.0, tr("Go to our frequently asked questions page in your browser"));
    }
    return m_onBoardingVC;
}

RecentActivityViewController *HomeViewController::recentActivityVC()
{
    if (!m_recentActivityVC) {
        m_recentActivityVC = new RecentActivityViewController(this);
        m_recentActivityVC->view()->hide();
    }
    return m_recentActivityVC;
}

FeatureBlocksViewController *HomeViewController::featureBlocksVC()
{
    if (!m_featureBlocksVC) {
        m_featureBlocksVC = new FeatureBlocksViewController(this);
        m_featureBlocksVC->view()->hide();
    }
    return m_featureBlocksVC;
}

FeatureBlocksViewController *HomeViewController::featureBlocksVC2()
{
    // A second instance of the same class, so that two panels can be on the page together, each
    // with its own configuration.
    if (!m_featureBlocksVC2) {
        m_featureBlocksVC2 = new FeatureBlocksViewController(this);
        m_featureBlocksVC2->view()->hide();
    }
    return m_featureBlocksVC2;
}

FeatureSideBlockViewController *HomeViewController::featureSideBlockVC()
{
    if (!m_featureSideBlockVC) {
        m_featureSideBlockVC = new FeatureSideBlockViewController(this);
        m_featureSideBlockVC->view()->hide();
    }
    return m_featureSideBlockVC;
}

BannerViewController *HomeViewController::storeBannerViewController()
{
    if (!m_storeBannerViewController) {
        m_storeBannerViewController = new BannerViewController(this);
        m_storeBannerViewController->view()->hide();
    }
    return m_storeBannerViewController;
}

BannerViewController *HomeViewController::exploreBannerViewController()
{
    if (!m_exploreBannerViewController) {
        m_exploreBannerViewController = new BannerViewController(this);
        m_exploreBannerViewController->view()->hide();
    }
    return m_exploreBannerViewController;
}

void HomeViewController::bindLibrary()
{
    if (!m_libraryViewModel || !m_libraryCoordinator)
        return;
    QPointer<HomeViewController> self(this);
    // Both values are stored before the one rebuild, so the page is laid out from a matching pair.
    // A book list that is absent and one that is empty both count as no recents.
    base::combineLatest(m_libraryViewModel->hasExplore.publisher(), m_libraryCoordinator->unfilteredBooklist.publisher())
        .sink([self](const std::tuple<bool, LibraryCoordinator::OptionalBookList> &value) {
            if (!self)
                return;
            self->m_hasExplore = std::get<0>(value);
            const auto &books = std::get<1>(value);
            self->m_haveRecents = books && !books->empty();
            self->rebuildHome();
        })
        .store(m_subscriptions);
}

void HomeViewController::bindOnboarding()
{
    if (!m_userState)
        return;
    QPointer<HomeViewController> self(this);
    // Closing the welcome card sends true on this flag, and the rebuild that follows is what takes
    // the card off the page.
    m_userState->hasUserSeen11_0_HomeOnBoarding.publisher()
        .sink([self](const bool &) {
            if (self)
                self->rebuildHome();
        })
        .store(m_subscriptions);
}

void HomeViewController::bindActions()
{
    QPointer<HomeViewController> self(this);
    // The getters in this method also create the blocks, which rebuildHome() partly relies on: it
    // shows the recent activity only when that controller already exists.
    storeBannerViewController()->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (!self || !self->m_libraryCoordinator)
                return;
            PM_LOG(QStringLiteral("home banner: the store"));
            self->m_libraryCoordinator->hideInfoPanel(true, true);
            self->m_libraryCoordinator->openStoreInBrowser(false);
        })
        .store(m_subscriptions);
    exploreBannerViewController()->pressed.publisher()
        .sink([self](const base::Unit &) {
            if (!self || !self->m_libraryViewModel)
                return;
            PM_LOG(QStringLiteral("home banner: the catalogue"));
            self->m_libraryViewModel->setSelectedTab(Tab::explore(self->m_exploreName));
        })
        .store(m_subscriptions);
    onBoardingVC()->closePressed.publisher()
        .sink([self](const base::Unit &) {
            if (!self || !self->m_userState)
                return;
            PM_LOG(QStringLiteral("home welcome card closed"));
            // The keyboard stays on the page: the first control after the card takes it.
            const bool hadFocus = self->m_onBoardingHolder
                && self->m_onBoardingHolder->isAncestorOf(QApplication::focusWidget());
            // hadFocus has to be known by now, because sending the flag sets off a rebuild that
            // hides the card and moves the focus.
            self->m_userState->hasUserSeen11_0_HomeOnBoarding.send(true);
            if (hadFocus)
                self->focusFirstControl();
        })
        .store(m_subscriptions);
    onBoardingVC()->buttonPressed.publisher()
        .sink([self](const base::Unit &) {
            if (self)
                self->openFaqs();
        })
        .store(m_subscriptions);
    onBoardingVC()->calculatedHeight.publisher()
        .sink([self](const std::optional<qreal> &height) {
            // Rounding up keeps the card from being cut: 211.2 becomes 212. Without a value the
            // present height stays. A changed height resizes the holder and so asks for a new
            // calculation, which settles once the height repeats.
            if (self && height && self->m_onBoardingHolder)
                self->m_onBoardingHolder->setFixedHeight(int(std::ceil(*height)));
        })
        .store(m_subscriptions);
    const auto scrollOnFocus = [self](ViewController *block) {
        return [self, block = QPointer<ViewController>(block)](const bool &focused) {
            if (self && focused && block)
                self->scrollToBlock(block);
        };
    };
    // The getter on the left creates the block if need be, and C++17 evaluates it before the
    // argument on the right, so scrollOnFocus() receives the finished pointer and not null.
    onBoardingVC()->focusChange.publisher().sink(scrollOnFocus(m_onBoardingVC)).store(m_subscriptions);
    recentActivityVC()->focusChange.publisher().sink(scrollOnFocus(m_recentActivityVC)).store(m_subscriptions);
    featureBlocksVC()->focusChange.publisher().sink(scrollOnFocus(m_featureBlocksVC)).store(m_subscriptions);
    storeBannerViewController()->focusChange.publisher().sink(scrollOnFocus(m_storeBannerViewController)).store(m_subscriptions);
    exploreBannerViewController()->focusChange.publisher()
        .sink(scrollOnFocus(m_exploreBannerViewController))
        .store(m_subscriptions);
    featureSideBlockVC()->focusChange.publisher().sink(scrollOnFocus(m_featureSideBlockVC)).store(m_subscriptions);
    featureBlocksVC2()->focusChange.publisher().sink(scrollOnFocus(m_featureBlocksVC2)).store(m_subscriptions);
    recentActivityVC()->focusedBookChange.publisher()
        .sink([self](const std::shared_ptr<BookViewModel> &book) {
            if (!self || !self->m_libraryCoordinator)
                return;
            self->m_libraryCoordinator->setSelectedBook(book);
            if (ContainerCoordinator *container = self->m_libraryCoordinator->containerCoordinator();
                container && container->topViewController())
                container->topViewController()->clearFavoritesSelection();
        })
        .store(m_subscriptions);
}

void HomeViewController::addBlock(ViewController *block)
{
    QWidget *item = block == m_onBoardingVC ? m_onBoardingHolder.data() : block->view();
    if (!hasChild(block))
        addChildViewController(block);
    if (item->parentWidget() != m_stackView)
        item->setParent(m_stackView);
    // The last item is the stretch, so the new block goes just before it: with two blocks present
    // the count is 3 and the index 2. The order of calls is therefore the order on the page, and
    // m_shown records the same order for Tab.
    m_stackLayout->insertWidget(m_stackLayout->count() - 1, item);
    item->show();
    m_shown << block;
}

void HomeViewController::rebuildHome()
{
    if (!m_userState || !m_theView)
        return;
    // Where the keyboard was: it stays on the page, on its control when that
    // is still shown, else on the first; meanwhile it rests on the page itself,
    // so that hiding a block does not send it along the window's order.
    QPointer<QWidget> focus = QApplication::focusWidget();
    const bool focusOnPage = focus && m_stackView->isAncestorOf(focus);
    if (focusOnPage)
        m_theView->setFocus(Qt::OtherFocusReason);
    // removeWidget() only takes the item out of the layout; the widget keeps its parent and stays
    // hidden until addBlock() inserts it again.
    for (ViewController *block : std::as_const(m_shown)) {
        QWidget *item = block == m_onBoardingVC ? m_onBoardingHolder.data() : block->view();
        m_stackLayout->removeWidget(item);
        item->hide();
    }
    m_shown.clear();
    if (!m_userState->hasUserSeen11_0_HomeOnBoarding.value()) {
        addBlock(onBoardingVC());
        QPointer<OnBoardingViewController> card = m_onBoardingVC;
        // The height is worked out on a later turn of the event loop, when the layout has had the
        // chance to give the card its width. The timer's context object drops the call if the card
        // is deleted.
        QTimer::singleShot(0, card, [card] {
            if (card)
                card->updateCalculatedHeight();
        });
    }
    if (m_haveRecents) {
        if (m_recentActivityVC)
            addBlock(m_recentActivityVC);
    }
    const bool shopNow = m_libraryCoordinator && m_libraryCoordinator->brand().shopNowEnabled;
    featureBlocksVC()->configure(m_libraryCoordinator, false, m_haveRecents, m_hasExplore, shopNow, m_exploreName);
    addBlock(m_featureBlocksVC);
    // At most one banner is shown and the store comes first: with both shopNow and m_hasExplore
    // true the catalogue banner stays hidden.
    if (shopNow) {
        const bool quenlow = m_libraryCoordinator && m_libraryCoordinator->quenlowStore();
        storeBannerViewController()->configure(
            quenlow ? tr("Save up to 80% with eTextbooks from Quenlow") : tr("Find additional eTextbooks on our Store!"),
            std::nullopt, QStringLiteral("homepage-hero-store"),
            quenlow ? tr("Shop ") + featureblocks::storeSiteName() : tr("Shop Now"),
            tr("Go to our store page in your browser"));
        addBlock(m_storeBannerViewController);
    } else if (m_hasExplore) {
        exploreBannerViewController()->configure(tr("Explore content available to you"),
                                                 tr("Discover the books available to read right now!"),
                                                 QStringLiteral("homepage-hero-explore"), tr("Explore Now"),
                                                 tr("Explore Now"));
        addBlock(m_exploreBannerViewController);
    }
    // The practice-question panel and the second feature panel exclude each other, and whichever
    // is chosen closes the page.
    if (m_drillwiseEnabled) {
        featureSideBlockVC()->configure(m_libraryCoordinator, m_exploreName);
        addBlock(m_featureSideBlockVC);
    } else {
        featureBlocksVC2()->configure(m_libraryCoordinator, true, false, false, false, m_exploreName);
        addBlock(m_featureBlocksVC2);
    }
    if (focusOnPage) {
        // isVisibleTo() asks whether the control would show if the page did, so the test also
        // works while the page itself is hidden. A control in a block that was not added again
        // fails it.
        if (focus && focus->isVisibleTo(m_theView) && focus->isEnabled())
            focus->setFocus(Qt::OtherFocusReason);
        else
            focusFirstControl();
    }
    QStringList names;
    for (ViewController *block : std::as_const(m_shown)) {
        if (block == m_onBoardingVC)
            names << QStringLiteral("welcome card");
        else if (block == m_recentActivityVC)
            names << QStringLiteral("recent activity");
        else if (block == m_featureBlocksVC)
            names << m_featureBlocksVC->headerLabel()->text();
        else if (block == m_storeBannerViewController)
            names << QStringLiteral("store banner");
        else if (block == m_exploreBannerViewController)
            names << QStringLiteral("catalogue banner");
        else if (block == m_featureSideBlockVC)
            names << QStringLiteral("practice questions");
        else if (block == m_featureBlocksVC2)
            names << m_featureBlocksVC2->headerLabel()->text();
    }
    const QString line = QStringLiteral("home blocks: ") + names.join(QStringLiteral(", "));
    // Rebuilds can come often, so the line is logged only when the set of blocks or a header text
    // differs from the last one.
    if (line != m_loggedBlocks) {
        m_loggedBlocks = line;
        PM_LOG(line);
    }
}

QList<QWidget *> HomeViewController::controls() const
{
    QList<QWidget *> all;
    for (ViewController *block : std::as_const(m_shown)) {
        // Blocks come in page order, and controls within a block in focus chain order. Visibility
        // is measured against the page, so the list is also usable before the page is on screen; a
        // button hidden inside a shown block is left out.
        for (QWidget *control : focusableIn(block == m_onBoardingVC ? m_onBoardingHolder.data() : block->view())) {
            if (control->isVisibleTo(m_theView) && control->isEnabled())
                all << control;
        }
    }
    return all;
}

void HomeViewController::focusFirstControl()
{
    const QList<QWidget *> all = controls();
    if (!all.isEmpty())
        all.first()->setFocus(Qt::OtherFocusReason);
}

void HomeViewController::focusFirstBook()
{
    // The first recent book's primary button (its options for a book without one).
    if (m_recentActivityVC && m_shown.contains(m_recentActivityVC)) {
        if (RecentActivityBookCardViewController *card = m_recentActivityVC->firstCard();
            card && card->view()->isVisibleTo(m_theView)) {
            QWidget *target = card->continueReadingButton()->isVisibleTo(m_theView) ? static_cast<QWidget *>(card->continueReadingButton())
                                                                                    : card->menuButton();
            if (target->isEnabled()) {
                target->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
    // Reached when the recent activity is not on the page, when it has no visible first card, or
    // when the chosen button is disabled.
    focusFirstControl();
}

void HomeViewController::scrollToBlock(ViewController *block)
{
    QWidget *item = block == m_onBoardingVC ? m_onBoardingHolder.data() : block->view();
    if (m_scrollView && item && item->isVisible()) {
        // The focused control itself, when it is in the block, else the block's top.
        QWidget *focus = QApplication::focusWidget();
        // Going to the control matters for a block taller than the viewport, whose top could be in
        // view while the focus is not. The vertical margin of 24 leaves some space around the
        // target.
        m_scrollView->ensureWidgetVisible(focus && item->isAncestorOf(focus) ? focus : item, 0, 24);
    }
}

void HomeViewController::openFaqs()
{
    PM_LOG(QStringLiteral("home welcome card: View FAQs"));
    homeweb::openLocation(m_libraryCoordinator, dependency<LocationsClient>().getPagemoorFeaturesSupportUrl,
                          homeweb::featuresFaqFallbackUrl(), QStringLiteral("the FAQ page"));
}

void HomeViewController::closeOptionsMenu()
{
    // The scroll bar reports each change of its value, so this can run often and acts only when a
    // popup exists and is visible. Either coordinator may be missing.
    if (BookOptionsMenuCoordinator *menu
        = m_libraryCoordinator ? m_libraryCoordinator->bookOptionsMenuCoordinator() : nullptr;
        menu && menu->popup() && menu->popup()->isVisible())
        menu->close();
}

bool HomeViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The application-wide filter sees the FocusIn of every widget, but only Tab and Shift-Tab
    // moves to the page's descendants are stored for the focusChanged handler. Returning false
    // lets the widget receive its event as usual.
    if (event->type() == QEvent::FocusIn) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (widget && m_theView && m_theView->isAncestorOf(widget)
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
            m_enteringBy = reason;
        return false;
    }
    // A new width can rewrap the card's text and change the height it needs. The calculation waits
    // for the event loop because this filter runs before the holder has handled the resize.
    if (watched == m_onBoardingHolder && event->type() == QEvent::Resize && m_onBoardingVC) {
        QPointer<OnBoardingViewController> card = m_onBoardingVC;
        QTimer::singleShot(0, card, [card] {
            if (card)
                card->updateCalculatedHeight();
        });
    } else if (watched == m_theView && event->type() == QEvent::Hide && m_libraryCoordinator) {
        // Leaving Home leaves no book selected.
        m_libraryCoordinator->setSelectedBook(nullptr);
    }
    return ViewController::eventFilter(watched, event);
}

} // namespace pagemoor
