#pragma once

#include "app/shell/storyboards/SwiftUIHostViewController.h"
#include "base/Reactive.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace pagemoor {

class BookViewModel;
class HelpViewController;
class OnboardingBookState;
class ReadAloudOnboardingViewController;
class SideloadingOnboardingViewController;
class UserState;
class UserViewModel;

// A reader window's help and one-time onboarding. When the book's first page
// has loaded it counts this user's openings of the book and, the first time
// a user opens a side-loaded book, explains side-loading; it shows the help
// sheet, and from its What's New the read-aloud card; and, asked by read
// aloud, the AI-enhanced voices card (once per book) and tip. Each reader
// window has one, made by its reader coordinator with the window's
// references, for as long as the window is open. Main thread only.
class HelpAndOnboardingCoordinator : public QObject
{
    Q_OBJECT
public:
    // What the reader window hands over. Every reference may be gone; the
    // step that needs it is then left out.
    struct Context
    {
        QPointer<BookViewModel> bookViewModel;
        QPointer<UserViewModel> userViewModel;
        // The per-user flags; the coordinator makes its own when none is given.
        QPointer<UserState> userState;
        std::weak_ptr<OnboardingBookState> bookState;
        bool onboardingEnabled = false;
        // True for the windows opened after the last session's books reopened.
        bool reopenedBooksFromLastSession = false;
        // The platform's contact-support page; empty when it has none.
        QString supportUrlString;
        // The reader's main view, whose window sheets go on.
        std::function<QWidget *()> readerView;
        std::function<void()> showReaderOverview;
        // Opens the read-aloud bar; none while the window has no read aloud,
        // and then nothing that leads to it is shown.
        std::function<void()> openReadAloud;
        // The book offers practice questions (the panels' published flag).
        std::function<bool()> hasDrillwise;
        // The read-aloud bar's tip telling that AI-enhanced voices are on;
        // none while read aloud has none.
        std::function<HostedRootView()> aiVoicesEnabledTip;
    };

    // The onboarding version recorded for a returning user.
    static constexpr const char *onboardingVersion = "10.4";
    static constexpr const char *bookOpenCountKey = "BookOpenCountKey";
    // The popup window of the AI-enhanced voices card sits this far in from
    // the reader window's trailing side and down from its top.
    static constexpr qreal aiVoicesCardXInset = 15;
    static constexpr qreal aiVoicesCardYInset = 125;

    explicit HelpAndOnboardingCoordinator(Context context, QObject *parent = nullptr);
    ~HelpAndOnboardingCoordinator() override;

    const Context &context() const { return m_context; }
    // The window's read aloud, once it has one (the reader makes it after
    // its help): the What's New and the AI-voices card and tip then show.
    void setReadAloud(std::function<void()> openReadAloud, std::function<HostedRootView()> aiVoicesEnabledTip);
    QString supportUrlString() const { return m_context.supportUrlString; }
    bool hasInitialPageLoaded() const { return m_hasInitialPageLoaded; }
    UserState *userState() const;

    // Follows the book container's flag; its first true runs the book-open onboarding.
    void observeInitialPageLoaded(const base::Publisher<bool> &initialPageLoaded);
    // The book-open decisions: the open count, the first version line, the
    // side-loading sheet.
    void runBookOpenOnboarding();
    void showSideloadingInformation();

    // Asked by the reader when read aloud's AI-enhanced voices become
    // available: the card, once per book, for returning readers.
    void showAIVoicesOnboardingIfNeeded();
    // Asked by the read-aloud bar: the tip beside `anchor`, once per book.
    void showAIVoicesEnabledTip(QWidget *anchor, PopoverEdge edge);

    // The help sheet's What's New: the read-aloud card as a sheet, once the
    // window has read aloud.
    bool canShowWhatsNew() const { return bool(m_context.openReadAloud); }
    void showWhatsNew();
    void showHelp();
    void prepareHelpViewController();
    HelpViewController *helpVC() const;

    // Called by the help sheet's buttons.
    void showReaderOverview();
    void openContactSupport();

    // Made on first use and kept for the window's life.
    SideloadingOnboardingViewController *sideloadingOnBoardingVC();
    ReadAloudOnboardingViewController *readAloudOnBoardingVC();
    SwiftUIHostViewController *swiftUIHostViewController();
    SwiftUIHostViewController *swiftUIHostViewController2();
    bool host1Created() const { return m_host1Created; }
    bool host2Created() const { return m_host2Created; }

private:
    QWidget *readerWindow() const;

    Context m_context;
    std::unique_ptr<UserState> m_ownUserState;
    bool m_hasInitialPageLoaded = false;
    base::CancellableSet m_subscriptions;
    QPointer<HelpViewController> m_helpVC;
    QPointer<SideloadingOnboardingViewController> m_sideloadingOnBoardingVC;
    QPointer<ReadAloudOnboardingViewController> m_readAloudOnBoardingVC;
    bool m_host1Created = false;
    QPointer<SwiftUIHostViewController> m_swiftUIHostViewController;
    bool m_host2Created = false;
    QPointer<SwiftUIHostViewController> m_swiftUIHostViewController2;
};

} // namespace pagemoor
