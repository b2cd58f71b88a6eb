// A reader window's help and one-time onboarding, on real widgets, real
// sheets and a real store, with real clicks and keys: the count of a book's
// openings and the returning user's onboarding version, the side-loading
// sheet once per user (never with onboarding off), the help sheet's What's
// New with the read-aloud card (offered only with read aloud), and the AI
// voices card and tip, called as read aloud will call them; in light and dark.
#include "app/account/UserState.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/clients/UserStorageEntityClient.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/controls/buttons/BigButton.h"
#include "app/controls/buttons/ImageAndTextButton.h"
#include "app/controls/images/BasicImageView.h"
#include "app/help/HelpAndOnboardingCoordinator.h"
#include "app/help/HelpViewController.h"
#include "app/help/OnboardingBookState.h"
#include "app/help/ReadAloudOnboardingViewController.h"
#include "app/help/SideloadingOnboardingViewController.h"
#include "app/style/AppearanceService.h"
#include "app/views/basic/BasicView.h"
#include "shell/SheetTesting.h"
#include "tessellor/books/Book.h"
#include "tessellor/books/BookRecord.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QLabel>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The names are spelled out here, so a key renamed in the app shows up as a failure. The first
// three are kept on the anonymous user's entity; the open count is kept on a child of the
// signed-in user's entity named by the book's id.
const QString kSeenSideLoading = QStringLiteral("UserHasSeenSideLoadingOnboarding");
const QString kSeen10 = QStringLiteral("UserHasSeen10_0Onboarding");
const QString kVersion = QStringLiteral("UserOnboardingVersion");
const QString kOpenCount = QStringLiteral("BookOpenCountKey");

// The client of a store over one entity of a real database.
template<class Client>
Client storeClient(std::function<std::shared_ptr<tessellor::StorageEntity>()> entity)
{
    // The entity comes as a function and is looked up again on each access, so the client holds no
    // entity between calls. Each closure keeps its own copy of that function. The template lets
    // the anonymous and the signed-in client, two types with the same members, share this code.
    Client c;
    c.getBool = [entity](const QString key) { return entity()->getBool(key); };
    c.setBool = [entity](bool value, const QString key) { entity()->setBool(value, key); };
    c.getInt = [entity](const QString key) { return qint64(entity()->getInt(key)); };
    c.setInt = [entity](qint64 value, const QString key) { entity()->setInt(value, key); };
    c.getText = [entity](const QString key) { return entity()->getText(key); };
    c.setText = [entity](const QString value, const QString key) { entity()->setText(value, key); };
    c.hasAttribute = [entity](const QString key) { return entity()->hasAttribute(key); };
    c.find = [entity](const QString path) { return entity()->find(path); };
    c.getOrCreateChild = [entity](const QString name) { return entity()->getOrCreateChild(name); };
    return c;
}

// A book's onboarding flags in memory, as the reader's book state keeps them.
class MemoryBookState : public OnboardingBookState
{
public:
    // A key that was never set gives the caller's default, so "not yet seen" and "stored as false"
    // stay apart for a caller that passes true.
    bool getBool(const QString &key, bool defaultValue) const override { return flags.value(key, defaultValue); }
    void setBool(bool value, const QString &key) override { flags.insert(key, value); }
    // Public so that a test can set a flag as if the user had already seen something, and read
    // what the coordinator wrote.
    QHash<QString, bool> flags;
};

// The store is a real database in a temporary folder, while analytics and the opening of addresses
// are replaced by lists. Tests first set the members that describe the situation, then make a
// coordinator from them, then look at the window, the store and the lists.
class ReaderOnboarding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Chosen before any QML is shown, since the voices card and the tip are drawn by Qt Quick.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        ASSERT_TRUE(m_dir.isValid());
        m_database = tessellor::StorageDatabase::open(m_dir.filePath(QStringLiteral("store.sqlite")),
                                                      tessellor::StorageDatabase::UpgradePolicy::perform);
        ASSERT_TRUE(m_database);
        // The children are made on first use, so a test begins with an empty store and needs no
        // setup for either user.
        const auto anonymous = [this] { return m_database->root()->getOrCreateChild(QStringLiteral("anonymous")); };
        const auto signedIn = [this] { return m_database->root()->getOrCreateChild(QStringLiteral("reader")); };
        m_anonymous = anonymous;
        // The replaced clients are held by this scope, which the fixture keeps until the test has
        // ended. The two entity functions are copied into it; the lists are reached through this.
        m_scope = std::make_unique<DependencyScope>([=, this](DependencyValues &values) {
            values.set<AnonymousUserStorageEntityClient>(storeClient<AnonymousUserStorageEntityClient>(anonymous));
            values.set<QuenlowUserStorageEntityClient>(storeClient<QuenlowUserStorageEntityClient>(signedIn));
            AnalyticsClient analytics;
            // The event is kept and its parameters are dropped, so the tests can check which
            // events were sent and how often, but not with what.
            analytics.log = [this](AnalyticsEvent event, const AnalyticsParameters &) { m_events << event; };
            analytics.logNonFatalException = [](const NonFatalError &) {};
            values.set<AnalyticsClient>(analytics);
            OpenURLClient open;
            // The address is only recorded; no browser opens during a test.
            open.open = [this](const QUrl &url) { m_opened << url; };
            values.set<OpenURLClient>(open);
        });
        // Within the test screen (800 x 600): the popups stay where they are put.
        m_window = documentWindow(QStringLiteral("The Reader"), QRect(40, 40, 700, 520));
        // The window owns this view; the member is a QPointer and becomes null when the window
        // deletes it.
        m_view = new QWidget(m_window.get());
    }

    void TearDown() override
    {
        AppearanceService::instance().setChosenAppearance(Appearance::light);
        AppearanceService::instance().applyToApplication();
    }

    // A returning user has had a book checked for a newer edition on this computer.
    void makeReturningUser()
    {
        // That the child exists is the whole mark, as nothing is stored in it. Calling this again
        // changes nothing, and no helper takes the mark away within a test.
        m_anonymous()->getOrCreateChild(QString::fromLatin1(UserState::lastCheckForUpdatedBookKey));
    }

    // The coordinator gets only a raw pointer to the model, so a test keeps this shared pointer
    // for as long as its coordinator lives.
    std::shared_ptr<BookViewModel> book(const QString &id, bool sideLoaded)
    {
        tessellor::BookRecord record;
        record.id = id;
        record.isSideLoaded = sideLoaded;
        return std::make_shared<BookViewModel>(tessellor::Book::get(record));
    }

    // A reader window's coordinator for the book, as the reader makes it.
    std::unique_ptr<HelpAndOnboardingCoordinator> coordinator(BookViewModel *model, bool onboarding = true)
    {
        // Most values are copied when the coordinator is made, so m_reopened, m_openReadAloud,
        // m_tip and m_supportUrl must be set before this call. Only m_hasDrillwise is read later,
        // through the lambda. An empty m_openReadAloud stands for a window without read aloud, an
        // empty m_tip for one without a tip.
        HelpAndOnboardingCoordinator::Context context;
        context.bookViewModel = model;
        context.bookState = m_bookState;
        context.onboardingEnabled = onboarding;
        context.reopenedBooksFromLastSession = m_reopened;
        // The lambda holds a QPointer, so it gives null once the view is gone and not a dangling
        // pointer.
        QPointer<QWidget> view = m_view;
        context.readerView = [view]() -> QWidget * { return view; };
        context.openReadAloud = m_openReadAloud;
        context.hasDrillwise = [this] { return m_hasDrillwise; };
        context.aiVoicesEnabledTip = m_tip;
        context.supportUrlString = m_supportUrl;
        return std::make_unique<HelpAndOnboardingCoordinator>(std::move(context));
    }

    // Reads the store and not the coordinator, so it sees what was really written. A book that was
    // never counted reads as 0.
    qint64 openCount(const QString &id)
    {
        return m_database->root()->getOrCreateChild(QStringLiteral("reader"))->getOrCreateChild(id)->getInt(kOpenCount);
    }

    // Declared first and so destroyed last: the database is let go before the folder with its file
    // is removed.
    QTemporaryDir m_dir;
    std::shared_ptr<tessellor::StorageDatabase> m_database;
    std::function<std::shared_ptr<tessellor::StorageEntity>()> m_anonymous;
    std::unique_ptr<DependencyScope> m_scope;
    std::unique_ptr<MyWindow> m_window;
    QPointer<QWidget> m_view;
    std::shared_ptr<MemoryBookState> m_bookState = std::make_shared<MemoryBookState>();
    QList<AnalyticsEvent> m_events;
    bool m_reopened = true;
    bool m_hasDrillwise = false;
    int m_readAloudOpened = 0;
    std::function<void()> m_openReadAloud;
    std::function<HostedRootView()> m_tip;
    QString m_supportUrl;
    QList<QUrl> m_opened;
};

TEST_F(ReaderOnboarding, TheOpenCountStartsByTheUsersHistoryAndGrowsWithEachOpening)
{
    struct Case
    {
        const char *name;
        bool returning;
        qint64 stored;
        bool seenEarlierOnboarding;
        qint64 expected;
        QString version;
    };
    // A stored count is simply raised: 4 becomes 5, and the version stays empty although the
    // earlier onboarding was seen. With no count, a returning user who saw the earlier onboarding
    // is taken to have opened the book once before, so 0 becomes 2 and the version is written. The
    // order matters: the mark of a returning user stays once made, so the first-time cases come
    // first.
    const Case cases[] = {
        { "first-time user, first opening", false, 0, false, 1, QString() },
        { "first-time user, third opening", false, 2, false, 3, QString() },
        { "returning user with a count", true, 4, true, 5, QString() },
        { "returning user who saw the earlier onboarding", true, 0, true, 2, QStringLiteral("10.4") },
        { "returning user who did not", true, 0, false, 1, QString() },
    };
    int i = 0;
    for (const Case &c : cases) {
        // Each case has a book of its own, as all of them share one database and a count left by
        // one would change the next.
        const QString id = QStringLiteral("book-%1").arg(++i);
        if (c.returning)
            makeReturningUser();
        m_anonymous()->setBool(c.seenEarlierOnboarding, kSeen10);
        // The version belongs to the user and not to the book, so the one a case wrote has to be
        // cleared before the next.
        m_anonymous()->removeAttribute(kVersion);
        // For 0 nothing is written, which leaves the attribute missing as it is for a book never
        // opened.
        if (c.stored > 0)
            m_database->root()->getOrCreateChild(QStringLiteral("reader"))->getOrCreateChild(id)->setInt(c.stored, kOpenCount);
        const auto model = book(id, false);
        auto help = coordinator(model.get());
        help->runBookOpenOnboarding();
        EXPECT_EQ(openCount(id), c.expected) << c.name;
        // A null and an empty QString compare equal, so the cases without a version pass whichever
        // of the two a missing attribute gives.
        EXPECT_EQ(m_anonymous()->getText(kVersion), c.version) << c.name;
    }
}

TEST_F(ReaderOnboarding, TheFirstSideLoadedBookExplainsItselfOnceWhenItsFirstPageHasLoaded)
{
    const auto sideLoaded = book(QStringLiteral("sideloaded-one"), true);
    // The subject hands its present value to a new subscriber, so the coordinator first hears
    // false: the page has not loaded yet.
    base::CurrentValueSubject<bool> loaded { false };
    auto help = coordinator(sideLoaded.get());
    help->observeInitialPageLoaded(loaded.publisher());
    testsupport::wait(100); // proves that nothing shows before the first page
    EXPECT_EQ(WindowSheets::attachedSheet(m_window.get()), nullptr);
    // The first page: the sheet, with the flag written first.
    loaded.send(true);
    QWidget *sheet = waitForSheet(m_window.get());
    ASSERT_NE(sheet, nullptr);
    // Written while the sheet is still open, so a window closed without the button has used up the
    // one showing too.
    EXPECT_TRUE(m_anonymous()->getBool(kSeenSideLoading));
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Sideloaded Information"));
    SideloadingOnboardingViewController *card = help->sideloadingOnBoardingVC();
    EXPECT_EQ(card->headerLabel()->text(), QStringLiteral("You've sideloaded an ePub"));
    EXPECT_EQ(card->noteLabel()->text(), QStringLiteral("Some features may not be available"));
    // A text that still began with this would be a lookup key shown in place of its wording.
    EXPECT_FALSE(card->descriptionLabel()->text().startsWith(QStringLiteral("sideload_")));
    EXPECT_FALSE(card->imageView()->image().isNull());
    EXPECT_EQ(openCount(sideLoaded->id()), 1);
    screenShot(sheet, QStringLiteral("sideloading-light"));
    // The sheet stays open while the appearance changes, so the second picture shows the same
    // widgets redrawn in dark.
    AppearanceService::instance().setChosenAppearance(Appearance::dark);
    AppearanceService::instance().applyToApplication();
    ASSERT_TRUE(testsupport::waitFor([] { return AppearanceService::instance().isDark(); }));
    screenShot(sheet, QStringLiteral("sideloading-dark"));
    // More loads of the first page do not run it again.
    loaded.send(false);
    loaded.send(true);
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(m_window.get()); }));
    EXPECT_EQ(openCount(sideLoaded->id()), 1) << "one opening counted once";

    // The same book in another window, and another side-loaded book: the user has seen it.
    for (const char *id : { "sideloaded-one", "sideloaded-two" }) {
        const auto again = book(QString::fromLatin1(id), true);
        auto next = coordinator(again.get());
        // The subject still holds true, so the page counts as loaded as soon as each new
        // coordinator subscribes.
        next->observeInitialPageLoaded(loaded.publisher());
        testsupport::wait(100); // proves that no second sheet comes
        EXPECT_EQ(WindowSheets::attachedSheet(m_window.get()), nullptr) << id;
    }
    // The first book's second window raised its count from 1 to 2. The other book has a count of
    // its own and adds nothing here.
    EXPECT_EQ(openCount(sideLoaded->id()), 2);
}

TEST_F(ReaderOnboarding, WithOnboardingOffOrABookOfThePlatformNothingIsCountedOrShown)
{
    // It starts as true, the case of a page that had loaded before anyone observed it.
    base::CurrentValueSubject<bool> loaded { true };
    const auto sideLoaded = book(QStringLiteral("sideloaded-off"), true);
    auto off = coordinator(sideLoaded.get(), false);
    off->observeInitialPageLoaded(loaded.publisher());
    // With onboarding off the loaded page is still noted; only the count, the flag and the sheet
    // are left out.
    EXPECT_TRUE(off->hasInitialPageLoaded());
    const auto platform = book(QStringLiteral("platform-book"), false);
    auto onPlatform = coordinator(platform.get());
    onPlatform->observeInitialPageLoaded(loaded.publisher());
    testsupport::wait(100); // proves that no sheet comes
    EXPECT_EQ(WindowSheets::attachedSheet(m_window.get()), nullptr);
    EXPECT_EQ(openCount(sideLoaded->id()), 0);
    EXPECT_FALSE(m_anonymous()->getBool(kSeenSideLoading));
    // The opening of a platform book is counted like any other; it is the sheet alone that it does
    // not get.
    EXPECT_EQ(openCount(platform->id()), 1);
}

TEST_F(ReaderOnboarding, TheSideLoadingInstructionsTakeTheHeightOfTheirTextNeverLessThanALine)
{
    SideloadingOnboardingViewController card;
    const QFont font = card.descriptionLabel()->font();
    const qreal line = QFontMetricsF(font).height();
    // An empty text still takes a line. The limit is rounded down, so a height cut to whole pixels
    // also passes.
    EXPECT_GE(SideloadingOnboardingViewController::instructionHeight(QString(), font), std::floor(line));
    const qreal one = SideloadingOnboardingViewController::instructionHeight(QStringLiteral("Short."), font);
    const qreal many = SideloadingOnboardingViewController::instructionHeight(
        QStringLiteral("A longer text ").repeated(40), font);
    EXPECT_GE(one, std::floor(line));
    // Forty copies of 14 characters make 560, enough to wrap onto more than three lines.
    EXPECT_GT(many, 3 * one);
    // The label has whole pixels, so the fraction is cut off: 51.6 would give 51.
    EXPECT_EQ(card.descriptionLabel()->height(), int(SideloadingOnboardingViewController::instructionHeight(
                                                      card.descriptionLabel()->text(), font)));
}

TEST_F(ReaderOnboarding, WhatsNewIsOfferedOnlyWithReadAloudAndShowsTheSameCardEachTime)
{
    const auto model = book(QStringLiteral("news-book"), false);
    {
        auto withoutReadAloud = coordinator(model.get());
        withoutReadAloud->showHelp();
        ASSERT_NE(waitForSheet(m_window.get()), nullptr);
        EXPECT_FALSE(withoutReadAloud->helpVC()->whatsNewButton()->isVisible());
        // Called directly, since the button is hidden: the guard has to hold in the method too and
        // not only in the button.
        withoutReadAloud->showWhatsNew();
        EXPECT_TRUE(m_events.isEmpty()) << "no news of a read aloud the window does not have";
        withoutReadAloud->helpVC()->dismissSheet();
        ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(m_window.get()); }));
    }
    // Set before the coordinator is made, because the function is copied into its context.
    m_openReadAloud = [this] { ++m_readAloudOpened; };
    auto help = coordinator(model.get());
    // The second round uses the same coordinator, so the sheet and the card have to open again
    // after they have been closed.
    for (int round = 0; round < 2; ++round) {
        help->showHelp();
        QWidget *sheet = waitForSheet(m_window.get());
        ASSERT_NE(sheet, nullptr);
        ImageAndTextButton *whatsNew = help->helpVC()->whatsNewButton();
        ASSERT_TRUE(whatsNew->isVisible());
        if (round == 0)
            screenShot(sheet, QStringLiteral("help-with-whats-new"));
        QTest::mouseClick(whatsNew, Qt::LeftButton);
        // The help sheet goes, and half a second later the card comes.
        ASSERT_TRUE(testsupport::waitFor([&] { return WindowSheets::attachedSheet(m_window.get()) != sheet; }));
        QWidget *card = waitForSheet(m_window.get(), 5000);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->windowTitle(), QStringLiteral("What's New"));
        EXPECT_EQ(m_events.count(AnalyticsEvent::whats_new), round + 1);
        ReadAloudOnboardingViewController *news = help->readAloudOnBoardingVC();
        EXPECT_EQ(news->titleLabel()->text(), QStringLiteral("Read Aloud just got better!"));
        EXPECT_EQ(news->titleLabel()->accessibleName(), news->titleLabel()->text());
        // The pictures are decoration. With an empty name they add nothing to the text a screen
        // reader speaks.
        for (BasicImageView *picture : news->imageViews())
            EXPECT_TRUE(picture->accessibleName().isEmpty()) << "a picture is read out";
        if (round == 0)
            screenShot(card, QStringLiteral("whats-new"));
        QTest::mouseClick(news->okButton(), Qt::LeftButton);
        // The next round can only show help once this sheet has left the window.
        ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(m_window.get()); }, 5000))
            << "Got It did not close the card in round " << round;
    }
    // Got It only closes the card; it does not start read aloud.
    EXPECT_EQ(m_readAloudOpened, 0);
}

TEST_F(ReaderOnboarding, ContactSupportClosesTheSheetAndOpensOnlyAWebAddress)
{
    const auto model = book(QStringLiteral("support-book"), false);
    struct Case
    {
        const char *address;
        bool opens;
    };
    // Only http and https open. Mail, script and file addresses and an empty one are dropped, as
    // the address is handed on to the system.
    for (const Case &c : { Case { "https://support.example.org/contact", true }, Case { "http://support.example.org", true },
                           Case { "mailto:help@example.org", false }, Case { "", false },
                           Case { "javascript:alert(1)", false }, Case { "file:///etc/passwd", false } }) {
        SCOPED_TRACE(c.address);
        m_supportUrl = QString::fromLatin1(c.address);
        m_opened.clear();
        // A new coordinator for each case, because the address is copied when it is made.
        auto help = coordinator(model.get());
        help->showHelp();
        ASSERT_NE(waitForSheet(m_window.get()), nullptr);
        QTest::mouseClick(help->helpVC()->contactSupportButton(), Qt::LeftButton);
        // The sheet closes for every address, also for one that is not opened, so the button never
        // seems dead.
        ASSERT_TRUE(testsupport::waitFor([&] { return !WindowSheets::attachedSheet(m_window.get()); }, 5000));
        if (c.opens) {
            // The address may be opened after the sheet has gone, so it is waited for by itself.
            ASSERT_TRUE(testsupport::waitFor([&] { return m_opened.size() == 1; }));
            EXPECT_EQ(m_opened.first(), QUrl(m_supportUrl));
        } else {
            testsupport::wait(50); // proves that nothing opens
            EXPECT_TRUE(m_opened.isEmpty());
        }
    }
}

TEST_F(ReaderOnboarding, TheAIVoicesCardComesOncePerBookToReturningReadersAfterThePracticeQuestionsAnnouncement)
{
    const auto model = book(QStringLiteral("voices-book"), false);
    makeReturningUser();
    // Without read aloud there is no card to offer it.
    coordinator(model.get())->showAIVoicesOnboardingIfNeeded();
    // A card that could not show must not be marked as seen, or it would never come once read
    // aloud is there.
    EXPECT_FALSE(m_bookState->flags.value(OnboardingBookState::userHasSeenAIVoicesOnboardingKey));

    m_openReadAloud = [this] { ++m_readAloudOpened; };
    struct Case
    {
        const char *name;
        bool reopened;
        bool drillwisePending;
        bool firstTimeUser;
    };
    // Each case has one reason to hold the card back. The first is a window that was not reopened
    // from the last session, with no announcement pending; the second was reopened but still has
    // the announcement to show. Neither may write the flag, so the card can still come later.
    for (const Case &c : { Case { "a window the session restore opened", false, false, false },
                           Case { "the practice questions' announcement first", true, true, false } }) {
        m_reopened = c.reopened;
        m_hasDrillwise = c.drillwisePending;
        coordinator(model.get())->showAIVoicesOnboardingIfNeeded();
        EXPECT_FALSE(m_bookState->flags.value(OnboardingBookState::userHasSeenAIVoicesOnboardingKey)) << c.name;
    }
    // The announcement seen: the card shows, top right of the reader window.
    m_reopened = true;
    // The last case left m_hasDrillwise true, so this flag alone is what now lets the card
    // through.
    m_bookState->flags.insert(OnboardingBookState::userHasSeenDrillwiseAAPopoverKey, true);
    auto help = coordinator(model.get());
    help->showAIVoicesOnboardingIfNeeded();
    // Read before the popup is waited for: the flag is written by the call itself and not when the
    // card is answered.
    EXPECT_TRUE(m_bookState->flags.value(OnboardingBookState::userHasSeenAIVoicesOnboardingKey));
    SwiftUIHostViewController *host = help->swiftUIHostViewController();
    ASSERT_TRUE(testsupport::waitFor([&] { return host->currentPopupWindow() && host->view()->isVisible(); }));
    QWidget *popup = host->currentPopupWindow()->window();
    // 15 in from the reader window's trailing side, 125 down from its top.
    EXPECT_EQ(popup->geometry().topLeft(),
              SwiftUIHostViewController::popupOrigin(m_window->frameGeometry(), host->theView()->size(), 15, 125, false)
                  .toPoint());
    auto *quick = host->theView()->findChild<QQuickWidget *>();
    ASSERT_NE(quick, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return quick->rootObject() != nullptr; }));
    const QString title = quick->rootObject()->property("title").toString();
    // The waving hand lies outside the basic plane and takes two UTF-16 units, so finding it shows
    // that the title reached the scene undamaged.
    EXPECT_TRUE(title.contains(QStringLiteral("\U0001F44B"))) << title.toStdString();
    EXPECT_LE(quick->rootObject()->width(), 400);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    screenShot(popup, QStringLiteral("ai-voices-card"));
    // The popup took the keyboard as it showed. Tab goes from Try It to Maybe Later, Shift-Tab back.
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == popup; }));
    auto *tryIt = quick->rootObject()->findChild<QQuickItem *>(QStringLiteral("tryItButton"));
    auto *maybeLater = quick->rootObject()->findChild<QQuickItem *>(QStringLiteral("maybeLaterButton"));
    ASSERT_TRUE(tryIt && maybeLater);
    // The focus may sit on an item inside the button, so a descendant counts as well. With no
    // focus item at all the answer is false.
    const auto focusIn = [&](QQuickItem *button) {
        QQuickItem *focused = quick->quickWindow()->activeFocusItem();
        return focused && (focused == button || button->isAncestorOf(focused));
    };
    tryIt->setProperty("requestFocus", true);
    ASSERT_TRUE(testsupport::waitFor([&] { return focusIn(tryIt); }));
    // The keys go to the hosting widget and not to an item, so the scene's own Tab order is what
    // moves the focus.
    QTest::keyClick(quick, Qt::Key_Tab);
    ASSERT_TRUE(testsupport::waitFor([&] { return focusIn(maybeLater); }));
    // Qt reports Shift-Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    QTest::keyClick(quick, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return focusIn(tryIt); }));
    // Try It: the card goes and read aloud opens.
    const QPointF centre = tryIt->mapToScene(QPointF(tryIt->width() / 2, tryIt->height() / 2));
    QTest::mouseClick(quick, Qt::LeftButton, {}, centre.toPoint());
    ASSERT_TRUE(testsupport::waitFor([&] { return m_readAloudOpened == 1; }));
    // The card counts as gone when there is no popup, when the popup has lost its window, or when
    // that window is hidden, so the check does not depend on which way it was closed.
    const auto cardShown = [&] {
        PopupWindows *shown = host->currentPopupWindow();
        return shown && shown->window() && shown->window()->isVisible();
    };
    ASSERT_TRUE(testsupport::waitFor([&] { return !cardShown(); }));

    // Once per book: a later call sees nothing.
    help->showAIVoicesOnboardingIfNeeded();
    testsupport::wait(100); // proves that no second card comes
    EXPECT_FALSE(cardShown());
}

TEST_F(ReaderOnboarding, TheVoicesTipComesOncePerBookAndOnlyWhenReadAloudHasOne)
{
    const auto model = book(QStringLiteral("tip-book"), false);
    // The anchor has two owners, this pointer and the window. The pointer goes first, at the end
    // of the test, and a deleted child takes itself off its parent. The coordinator below is
    // destroyed before the anchor.
    auto anchor = std::make_unique<QWidget>(m_window.get());
    anchor->setGeometry(20, 20, 120, 30);
    anchor->show();
    coordinator(model.get())->showAIVoicesEnabledTip(anchor.get(), PopoverEdge::maxX);
    EXPECT_FALSE(m_bookState->flags.value(OnboardingBookState::userHasSeenAIVoicesEnabledKey))
        << "a tip that could not show was marked seen";
    // A small scene given as QML text, 200 x 40, stands for the tip. It is set before the next
    // coordinator is made, since that one copies it.
    m_tip = [] {
        return HostedRootView { {}, QByteArrayLiteral("import QtQuick\nRectangle { implicitWidth: 200; implicitHeight: 40 }") };
    };
    auto help = coordinator(model.get());
    help->showAIVoicesEnabledTip(anchor.get(), PopoverEdge::maxX);
    EXPECT_TRUE(m_bookState->flags.value(OnboardingBookState::userHasSeenAIVoicesEnabledKey));
    ASSERT_TRUE(testsupport::waitFor([&] { return help->swiftUIHostViewController2()->currentPopover(); }));
    // Closed before the third call, so a popover found at the end could only be a new one.
    help->swiftUIHostViewController2()->closePresentation();
    // No wait here: closePresentation has to drop the popover before it returns.
    ASSERT_FALSE(help->swiftUIHostViewController2()->currentPopover());
    help->showAIVoicesEnabledTip(anchor.get(), PopoverEdge::maxX);
    testsupport::wait(100); // proves that the tip does not come again
    EXPECT_FALSE(help->swiftUIHostViewController2()->currentPopover());
}

} // namespace
