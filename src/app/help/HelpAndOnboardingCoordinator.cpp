/*
 * Runs a reader window's help and onboarding from the context it is handed: the first loaded page
 * starts the open count and the side-loading sheet, read aloud asks for its card and tip, and the
 * help sheet's buttons call back in for the rest. The view controllers are made on demand and held
 * by QPointer; the help sheet alone is rebuilt for each showing. Steps meant to happen once test a
 * stored flag and set it before they show anything.
 */
#include "app/help/HelpAndOnboardingCoordinator.h"

#include "app/account/UserState.h"
#include "app/account/UserViewModel.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/logging/LogFunction.h"
#include "app/help/HelpQml.h"
#include "app/help/HelpTexts.h"
#include "app/help/HelpViewController.h"
#include "app/help/OnboardingBookState.h"
#include "app/help/ReadAloudOnboardingViewController.h"
#include "app/help/SideloadingOnboardingViewController.h"
#include "app/shell/sheets/SheetTitlebarViewController.h"
#include "tessellor/books/Book.h"
#include "tessellor/core/StorageEntity.h"

#include <QTextStream>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace pagemoor {

HelpAndOnboardingCoordinator::HelpAndOnboardingCoordinator(Context context, QObject *parent)
    : QObject(parent), m_context(std::move(context))
{
    // When no user state is given, the context is pointed at one owned here, so the other methods
    // read m_context.userState in either case. A caller's object may still be deleted earlier,
    // hence their null checks.
    if (!m_context.userState) {
        m_ownUserState = std::make_unique<UserState>();
        m_context.userState = m_ownUserState.get();
    }
}

// The members are read directly, because the accessors would make a missing host during
// destruction. The flags and QPointers cover a host that was never made or is already deleted.
HelpAndOnboardingCoordinator::~HelpAndOnboardingCoordinator()
{
    // A card or tip still up goes with the window, as does a help sheet.
    if (m_host1Created && m_swiftUIHostViewController)
        m_swiftUIHostViewController->closePresentation();
    if (m_host2Created && m_swiftUIHostViewController2)
        m_swiftUIHostViewController2->closePresentation();
    if (m_helpVC)
        m_helpVC->dismissSheet();
}

UserState *HelpAndOnboardingCoordinator::userState() const
{
    return m_context.userState;
}

// Asked afresh on each call, so the result follows the view if it moves to another window; null
// when there is no view.
QWidget *HelpAndOnboardingCoordinator::readerWindow() const
{
    QWidget *view = m_context.readerView ? m_context.readerView() : nullptr;
    return view ? view->window() : nullptr;
}

HelpViewController *HelpAndOnboardingCoordinator::helpVC() const
{
    return m_helpVC;
}

SideloadingOnboardingViewController *HelpAndOnboardingCoordinator::sideloadingOnBoardingVC()
{
    // The QPointer turns null if the controller is deleted elsewhere, and the next call then makes
    // a new one. Calling view() at once means the controller is handed out with its view loaded.
    if (!m_sideloadingOnBoardingVC) {
        m_sideloadingOnBoardingVC = new SideloadingOnboardingViewController(this);
        m_sideloadingOnBoardingVC->view();
    }
    return m_sideloadingOnBoardingVC;
}

ReadAloudOnboardingViewController *HelpAndOnboardingCoordinator::readAloudOnBoardingVC()
{
    if (!m_readAloudOnBoardingVC) {
        m_readAloudOnBoardingVC = new ReadAloudOnboardingViewController(this);
        m_readAloudOnBoardingVC->view();
    }
    return m_readAloudOnBoardingVC;
}

SwiftUIHostViewController *HelpAndOnboardingCoordinator::swiftUIHostViewController()
{
    if (!m_swiftUIHostViewController) {
        m_swiftUIHostViewController = new SwiftUIHostViewController(this);
        m_swiftUIHostViewController->view();
        m_host1Created = true;
    }
    return m_swiftUIHostViewController;
}

// A second host, so that the tip has a presentation of its own and leaves the card's host alone.
SwiftUIHostViewController *HelpAndOnboardingCoordinator::swiftUIHostViewController2()
{
    if (!m_swiftUIHostViewController2) {
        m_swiftUIHostViewController2 = new SwiftUIHostViewController(this);
        m_swiftUIHostViewController2->view();
        m_host2Created = true;
    }
    return m_swiftUIHostViewController2;
}

void HelpAndOnboardingCoordinator::observeInitialPageLoaded(const base::Publisher<bool> &initialPageLoaded)
{
    QPointer<HelpAndOnboardingCoordinator> self(this);
    initialPageLoaded
        .sink([self](const bool &loaded) {
            // The flag is set before the onboarding runs, so a repeated true, or one published
            // while it runs, is ignored; a false leaves it waiting. It is set even when onboarding
            // is disabled.
            if (!self || !loaded || self->m_hasInitialPageLoaded)
                return;
            self->m_hasInitialPageLoaded = true;
            self->runBookOpenOnboarding();
        })
        .store(m_subscriptions);
}

void HelpAndOnboardingCoordinator::runBookOpenOnboarding()
{
    if (!m_context.onboardingEnabled)
        return;
    UserState *user = m_context.userState;
    const bool first = user ? user->firstTimeUser : true;
    const std::shared_ptr<tessellor::Book> book = m_context.bookViewModel ? m_context.bookViewModel->book() : nullptr;

    // How often this user has opened this book, kept in the user's own store.
    std::shared_ptr<tessellor::StorageEntity> child;
    // Without a book, child stays null: the stored count then reads as 0 and no count is written
    // back.
    if (book)
        child = dependency<QuenlowUserStorageEntityClient>().getOrCreateChild(book->id());
    const qint64 stored = child ? child->getInt(QString::fromLatin1(bookOpenCountKey)) : 0;
    qint64 count = 1;
    // A stored 3 gives 4, and a first-time user with nothing stored gets 1. A returning user with
    // nothing stored gets 2 if the earlier onboarding was seen, else 1. The max keeps a negative
    // stored value from lowering the count: -5 for a first-time user still gives 1.
    if (stored > 0 || first) {
        count = std::max<qint64>(stored, 0) + 1;
    } else if (!user || !user->getBool(user->UserHasSeen10_0OnboardingKey)) {
        count = 1;
    } else {
        // A returning user who saw the earlier onboarding starts at the second opening.
        user->setText(user->UserOnboardingVersionKey, QString::fromLatin1(onboardingVersion));
        count = 2;
    }
    if (child)
        child->setInt(count, QString::fromLatin1(bookOpenCountKey));

    if (m_context.userViewModel) {
        const QString firstVersion = dependency<AnonymousUserStorageEntityClient>().getText(
            QString::fromLatin1(UserViewModel::appVersionForUsersFirstSignInKey));
        if (!firstVersion.isEmpty())
            QTextStream(stdout) << "another firstAppVersion " << firstVersion << Qt::endl;
    }

    // The rest concerns side-loaded books. Its flag belongs to the user, not the book, so a second
    // side-loaded book finds it set and shows no sheet.
    if (!book || !book->isSideLoaded())
        return;
    if (user && user->getBool(user->UserHasSeenSideLoadingOnboardingKey))
        return;
    // Written before the sheet shows: a second window of the book finds it set.
    if (user)
        user->setBool(true, user->UserHasSeenSideLoadingOnboardingKey);
    showSideloadingInformation();
}

void HelpAndOnboardingCoordinator::showSideloadingInformation()
{
    PM_LOG(QStringLiteral("showing the side-loading onboarding"));
    SheetTitlebarViewController::showWithoutTitlebar(readerWindow(), sideloadingOnBoardingVC(),
                                                     tr("Sideloaded Information"), QString());
}

void HelpAndOnboardingCoordinator::setReadAloud(std::function<void()> openReadAloud,
                                               std::function<HostedRootView()> aiVoicesEnabledTip)
{
    m_context.openReadAloud = std::move(openReadAloud);
    m_context.aiVoicesEnabledTip = std::move(aiVoicesEnabledTip);
}

void HelpAndOnboardingCoordinator::showAIVoicesOnboardingIfNeeded()
{
    // Its Try It opens read aloud: without read aloud there is no card.
    if (!m_context.openReadAloud)
        return;
    const std::shared_ptr<OnboardingBookState> book = m_context.bookState.lock();
    // The practice questions' announcement comes first; the card waits for a later call.
    if (m_context.hasDrillwise && m_context.hasDrillwise() && book
        && !book->getBool(OnboardingBookState::userHasSeenDrillwiseAAPopoverKey, false))
        return;
    UserState *user = m_context.userState;
    if (!user || !m_context.reopenedBooksFromLastSession || user->firstTimeUser)
        return;
    if (book && book->getBool(OnboardingBookState::userHasSeenAIVoicesOnboardingKey, false))
        return;
    // Written after every check that can put the card off, so a call that returns early does not
    // use up the book's one showing.
    if (book)
        book->setBool(true, OnboardingBookState::userHasSeenAIVoicesOnboardingKey);
    // The card's QML lies in the help resources, so these and the module are registered before the
    // host is given its address.
    installHelpQml(nullptr);
    auto *viewModel = new SwiftUIHostViewModel(swiftUIHostViewController());
    QWidget *anchor = m_context.readerView ? m_context.readerView() : nullptr;
    QPointer<HelpAndOnboardingCoordinator> self(this);
    swiftUIHostViewController()->showInPopupWindow(
        anchor, HelpTexts::text("ai_voice_enabled_tip_heading"), viewModel,
        HostedRootView { QUrl(QStringLiteral("qrc:/pagemoor/help/AIEnhancedVoicesOnboardingCardView.qml")), {} },
        aiVoicesCardXInset, aiVoicesCardYInset, [self] {
            // Looked up when the card calls back, not when it is shown, so a callback replaced
            // through setReadAloud in the meantime is the one that runs.
            if (self && self->m_context.openReadAloud)
                self->m_context.openReadAloud();
        });
}

void HelpAndOnboardingCoordinator::showAIVoicesEnabledTip(QWidget *anchor, PopoverEdge edge)
{
    if (!m_context.aiVoicesEnabledTip)
        return;
    const std::shared_ptr<OnboardingBookState> book = m_context.bookState.lock();
    if (book && book->getBool(OnboardingBookState::userHasSeenAIVoicesEnabledKey, false))
        return;
    if (book)
        book->setBool(true, OnboardingBookState::userHasSeenAIVoicesEnabledKey);
    auto *viewModel = new SwiftUIHostViewModel(swiftUIHostViewController2());
    swiftUIHostViewController2()->showInPopover(anchor, edge, HelpTexts::text("ai_voice_enabled_tip_heading"),
                                                viewModel, m_context.aiVoicesEnabledTip());
}

void HelpAndOnboardingCoordinator::showWhatsNew()
{
    if (!canShowWhatsNew())
        return;
    dependency<AnalyticsClient>().log(AnalyticsEvent::whats_new, {});
    SheetTitlebarViewController::showWithoutTitlebar(readerWindow(), readAloudOnBoardingVC(), tr("What's New"),
                                                     QString());
}

void HelpAndOnboardingCoordinator::prepareHelpViewController()
{
    // An earlier controller leaves its sheet if it is in a window. It is deleted from the event
    // loop rather than here, since one of its own handlers may still be on the stack. isViewLoaded
    // is asked first because view() would load a missing view.
    if (m_helpVC) {
        if (m_helpVC->isViewLoaded() && m_helpVC->view()->window())
            m_helpVC->dismissSheet();
        m_helpVC->deleteLater();
    }
    auto *help = new HelpViewController(this);
    // Set before view(), because viewDidLoad reads it to decide whether What's New is visible.
    help->helpAndOnboardingCoordinator = this;
    help->view();
    m_helpVC = help;
}

void HelpAndOnboardingCoordinator::showHelp()
{
    prepareHelpViewController();
    QPointer<HelpViewController> help = m_helpVC;
    // The close callback holds a QPointer, so a close that arrives after the controller is deleted
    // does nothing.
    help->sheetTitlebarViewController()->show(readerWindow(), help, [help] {
        if (help)
            help->dismissSheet();
    });
}

void HelpAndOnboardingCoordinator::showReaderOverview()
{
    if (m_context.showReaderOverview)
        m_context.showReaderOverview();
}

void HelpAndOnboardingCoordinator::openContactSupport()
{
    // Only a web address goes to the browser; anything else (a mail address too) opens nothing.
    const QUrl url(m_context.supportUrlString, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An empty string, a relative path or an address without a host fails here before openable is
    // asked.
    if (m_context.supportUrlString.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || !OpenURLClient::openable(url))
        return;
    dependency<OpenURLClient>().open(url);
}

} // namespace pagemoor
