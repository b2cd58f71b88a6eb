#include "app/reader/ReaderCoordinator.h"

#include "app/highlights/HighlightItems.h"
#include "app/readaloud/AIEnhancedVoicesEnabledTipView.h"
#include "app/readaloud/ReadAloudCoordinator.h"
#include "app/readaloud/ReadAloudViewModel.h"
#include "app/reader/ReaderReadAloud.h"
#include "tessellor/core/StageTrace.h"

#include "app/config/brand/FeedbackSurvey.h"
#include "app/config/dependencies/DependencyValues.h"
#include "app/config/clients/LocationsClient.h"
#include "app/config/logging/LogFunction.h"
#include "app/config/clients/OpenURLClient.h"
#include "app/config/analytics/AnalyticsClient.h"
#include "app/config/analytics/AnalyticsEvent.h"
#include "app/config/dependencies/Dependencies.h"
#include "app/style/AppearanceService.h"
#include "app/help/HelpAndOnboardingCoordinator.h"
#include "app/print/PrintCoordinator.h"
#include "app/reader/BookContainerViewController.h"
#include "app/reader/BookState.h"
#include "app/reader/BookViewController.h"
#include "app/bookmodel/BookViewModel.h"
#include "app/reader/ReaderViewModel.h"
#include "app/reader/ReaderWindowControlling.h"
#include "app/reader/TessellorCoordinator.h"
#include "app/reader/display/PreferencesCoordinator.h"
#include "app/highlights/HighlighterListViewModel.h"
#include "app/highlights/ContextMenuCoordinator.h"
#include "app/highlights/DefinitionViewController.h"
#include "app/highlights/HighlightItem.h"
#include "app/highlights/HighlightNoteEditor.h"
#include "app/highlights/HighlightersCoordinator.h"
#include "app/reader/navigation/BookNavBarCoordinator.h"
#include "app/reader/navigation/PageNavigator.h"
#include "app/reader/navigation/BookmarksViewModel.h"
#include "app/reader/navigation/NavBarViewController.h"
#include "app/views/accessibility/AccessibilityAnnouncer.h"
#include "app/views/basic/BasicView.h"
#include "app/views/windows/WindowFrameHold.h"
#include "app/account/UserViewModel.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/books/Book.h"
#include "tessellor/bookview/QNBookContentControls.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace pagemoor {

namespace {

// The longest the window's frames wait for the reader's set-up and its first
// section: the book container's loading indicator shows a second after the
// section was asked for, and is drawn.
constexpr int setUpFramesHeldMs = 1000;
// After the first section showed, the page's next frame is awaited this long at most.
constexpr int pageFrameAwaitedMs = 300;

} // namespace

ReaderCoordinator::ReaderCoordinator(UserViewModel *userViewModel, BookViewController *bookViewController,
                                     ReaderWindowControlling *windowController, BookViewModel *bookViewModel,
                                     ReaderOutlets outlets, ReaderBrand brand, std::shared_ptr<BookState> bookState,
                                     ReaderOpenRequest request, ReaderLayoutFactory layout, QObject *parent)
    : QObject(parent)
    , ccMode(std::make_shared<base::CurrentValueSubject<int>>(0))
    , m_userViewModel(userViewModel)
    , m_bookViewController(bookViewController)
    , m_windowController(windowController)
    , m_bookViewModel(bookViewModel)
    , m_outlets(std::move(outlets))
    , m_brand(std::move(brand))
    , m_bookState(std::move(bookState))
    , m_request(std::move(request))
    , m_layout(std::move(layout))
    , m_reopenedBooksFromLastSession(windowController && windowController->reopenedBooksFromLastSession())
{
    m_firstUpdateTimer.setSingleShot(true);
    connect(&m_firstUpdateTimer, &QTimer::timeout, this, &ReaderCoordinator::takeAction);
}

ReaderCoordinator::~ReaderCoordinator()
{
    if (!m_tornDown)
        tearDown();
}

BookViewModel *ReaderCoordinator::bookViewModel() const { return m_bookViewModel; }
UserViewModel *ReaderCoordinator::userViewModel() const { return m_userViewModel; }
BookViewController *ReaderCoordinator::bookViewController() const { return m_bookViewController; }
BookContainerViewController *ReaderCoordinator::bookContainerVC() const { return m_bookContainerVC; }
ReaderViewModel *ReaderCoordinator::readerViewModel() const { return m_readerViewModel; }
tessellor::ViewerBookViewController *ReaderCoordinator::tessellorBookVC() const { return m_tessellorBookVC; }
BookReaderDelegate *ReaderCoordinator::bookReaderDelegate() const { return m_bookReaderDelegate; }

PrintCoordinator *ReaderCoordinator::printCoordinator()
{
    if (m_printCoordinator || !m_bookViewModel || !m_tessellorBookVC)
        return m_printCoordinator.get();
    PrintCoordinator::Context context;
    context.bookViewModel = m_bookViewModel;
    context.tessellorBookVC = m_tessellorBookVC;
    if (m_bookReaderDelegate) {
        context.scrolledLocations = m_bookReaderDelegate->scrolledLocations();
        context.navigatedLocations = m_bookReaderDelegate->navigatedLocations();
    }
    QPointer<ReaderCoordinator> self(this);
    context.readerWindow = [self]() -> QWidget * { return self ? self->readerWindow() : nullptr; };
    m_printCoordinator = std::make_unique<PrintCoordinator>(std::move(context));
    m_printCoordinator->start();
    return m_printCoordinator.get();
}

QWidget *ReaderCoordinator::readerWindow() const
{
    return m_outlets.theView ? m_outlets.theView->window() : nullptr;
}

void ReaderCoordinator::start()
{
    if (!m_windowController || !m_userViewModel || !m_bookViewModel) {
        initFailure();
        return;
    }
    // Bookmarks of the workbook are not part of this window yet.
    // The book view is made in the area the book container will fill, at
    // its size: the first section is laid out once, for the size it shows at.
    // The navigation bar below it comes once the panels are set up: its room is kept now.
    BookNavBarCoordinator::keepRoomForBar(m_outlets.bottomNavBar);
    // The toolbar, the panels, the split view and the bar come in many small
    // steps while the first section loads behind the page's placeholder: the
    // window shows what they made in one frame, with the page, not each step
    // (each frame of a window with a page in it is composed anew, on the GUI
    // thread the section's load needs too). The hold ends with the section,
    // at the person's first input, or before the reader's loading indicator
    // would show.
    m_setUpFrames = std::make_unique<WindowFrameHold>(m_windowController->window(), setUpFramesHeldMs);
    QWidget *bookArea = m_outlets.viewForSplitview ? m_outlets.viewForSplitview.data() : m_outlets.theView.data();
    m_tessellorCoordinator = std::make_unique<TessellorCoordinator>(m_bookViewModel, m_userViewModel, m_windowController,
                                                                    this, m_bookState, bookArea, 172800);
    // The periodic update check asks the library, through the window management that knows it.
    // (The window management outlives the coordinator that holds the check.)
    if (m_windowController->canCheckForBookUpdate()) {
        ReaderWindowControlling *windows = m_windowController;
        m_tessellorCoordinator->libraryUpdateCheck = [windows](BookViewModel *book, bool showErrors) {
            windows->checkForBookUpdate(book, showErrors);
        };
    }
    QPointer<TessellorCoordinator> coordinator = m_tessellorCoordinator.get();
    QTimer::singleShot(0, this, [coordinator] {
        if (coordinator)
            coordinator->createTessellorBookVC();
    });
}

void ReaderCoordinator::initSuccess()
{
    if (!m_bookViewModel) {
        initFailure();
        return;
    }
    if (m_tessellorCoordinator)
        m_tessellorCoordinator->start();
    m_tessellorBookVC = m_tessellorCoordinator ? m_tessellorCoordinator->tessellorBookVC() : nullptr;
    m_readerViewModel = m_tessellorCoordinator ? m_tessellorCoordinator->readerViewModel() : nullptr;
    m_bookReaderDelegate = m_tessellorCoordinator ? m_tessellorCoordinator->bookReaderDelegate() : nullptr;
    if (m_tessellorBookVC && m_tessellorBookVC->isLoading()) {
        // Unless the book view showed the section with the view's frame of
        // it, the page's view draws the section's picture on its next frame:
        // the window's frame waits for it (a short while at most), so that
        // the set-up and the page come in one frame instead of the set-up
        // around an empty page, then the page. The hold may end before the
        // section shows (its longest time, the person's input): the first
        // page counts as shown only once both have come.
        auto shown = [this] {
            m_firstSectionDone = true;
            if (!m_setUpFrames || !m_setUpFrames->isHolding()) {
                QTimer::singleShot(0, this, &ReaderCoordinator::announceFirstPage);
                return;
            }
            if (m_tessellorBookVC && m_tessellorBookVC->shownWithItsFrame()) {
                // The book view waited for the view's frame of the page
                // itself: another frame of it comes only if the page changes.
                TESSELLOR_STAGE << "the window's frames held for the set-up go on with the page's frame";
                m_setUpFrames->release();
                return;
            }
            TESSELLOR_STAGE << "the window's frames held for the set-up go on at the page's next frame";
            m_setUpFrames->releaseAfterNextFrameOf(m_tessellorBookVC ? m_tessellorBookVC->view() : nullptr,
                                                   pageFrameAwaitedMs);
        };
        auto failed = [this] {
            m_firstSectionDone = true;
            if (!m_setUpFrames || !m_setUpFrames->isHolding()) {
                QTimer::singleShot(0, this, &ReaderCoordinator::announceFirstPage);
                return;
            }
            TESSELLOR_STAGE << "the window's frames held for the set-up go on";
            m_setUpFrames->release();
        };
        connect(m_tessellorBookVC, &tessellor::ViewerBookViewController::navigated, this, shown);
        connect(m_tessellorBookVC, &tessellor::ViewerBookViewController::pageLoadFailed, this, failed);
        if (m_setUpFrames) {
            m_setUpFrames->whenEnded([this] {
                // (Not from inside the hold's end, which may be this coordinator's own end.)
                QTimer::singleShot(0, this, &ReaderCoordinator::announceFirstPage);
            });
        }
    } else {
        m_setUpFrames.reset();
        m_firstSectionDone = true;
        QTimer::singleShot(0, this, &ReaderCoordinator::announceFirstPage);
    }

    QPointer<ReaderCoordinator> self(this);
    QTimer::singleShot(0, this, [self]() {
        if (!self)
            return;
        [](QPointer<ReaderCoordinator> self) -> QCoro::Task<> {
            const auto locations = dependency<LocationsClient>();
            const auto support = co_await locations.getContactSupportUrl();
            if (!self)
                co_return;
            const auto learnMoreText = co_await locations.getDrillwiseLearnMoreUrl();
            if (!self)
                co_return;
            // A missing address only turns off its own link: the set-up runs all the same.
            std::optional<QUrl> learnMore;
            if (learnMoreText) {
                QUrl url(*learnMoreText, QUrl::StrictMode);
                if (url.isValid() && !url.scheme().isEmpty())
                    learnMore = url;
            }
            co_await self->setUpSubCoordinators(support, learnMore);
            if (!self)
                co_return;
            if (auto *panels = self->m_bookPanelsCoordinator.get()) {
                QPointer<ReaderPanels> guard(panels);
                co_await panels->onOpenBook(self->m_request.link, self->m_request.location, self->m_request.searchQuery,
                                            self->m_request.panelType);
                if (!self || !guard)
                    co_return;
            }
            self->m_subCoordinatorsReady = true;
            TESSELLOR_STAGE << "reader's panels and bars set up";
            emit self->subCoordinatorsReady();
        }(self);
    });

    PM_LOG(QStringLiteral("...created book window for ") + m_bookViewModel->formatDescription() + QLatin1Char(' ')
           + m_bookViewModel->id() + QStringLiteral(" '") + m_bookViewModel->displayTitle() + QLatin1Char('\''));
    AccessibilityAnnouncer::announce(tr("Opened book %1").arg(m_bookViewModel->displayTitle()));
    m_firstUpdateTimer.start(10000);
    emit opened();
}

void ReaderCoordinator::announceFirstPage()
{
    if (m_firstPageAnnounced || !m_firstSectionDone || (m_setUpFrames && m_setUpFrames->isHolding()))
        return;
    m_firstPageAnnounced = true;
    TESSELLOR_STAGE << "the reader's first page shown";
    emit firstPageShown();
}

void ReaderCoordinator::takeAction()
{
    if (m_tessellorCoordinator)
        m_tessellorCoordinator->checkForBookUpdate(true);
}

void ReaderCoordinator::initFailure()
{
    m_setUpFrames.reset();
    if (!m_bookViewModel) {
        PM_LOG(QStringLiteral("...open book failed - no bookViewModel"));
        emit openFailed();
        return;
    }
    const QString formatDescription = m_bookViewModel->formatDescription();
    const QString id = m_bookViewModel->id();
    const QString title = m_bookViewModel->displayTitle();
    QPointer<ReaderCoordinator> self(this);
    if (m_windowController)
        m_windowController->close(m_bookViewModel);
    PM_LOG(QStringLiteral("...open book failed for ") + formatDescription + QLatin1Char(' ') + id + QStringLiteral(" '")
           + title + QLatin1Char('\''));
    if (self)
        emit openFailed();
}

void ReaderCoordinator::tearDown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    m_firstUpdateTimer.stop();
    m_setUpFrames.reset();
    if (m_tessellorCoordinator) {
        m_tessellorCoordinator->tearDown();
        m_tessellorCoordinator.reset();
    }
    if (m_bookPanelsCoordinator) {
        m_bookPanelsCoordinator->tearDown();
        m_bookPanelsCoordinator.reset();
    }
    hideReaderOverview();
    m_featuresOverlayVC.reset();
    m_helpAndOnboardingCoordinator.reset();
    m_printCoordinator.reset();
    m_bookToolbarCoordinator.reset();
    if (m_bookViewController)
        m_bookViewController->clearMenuReferences();
    m_displaySubscriptions.clear();
    if (m_bookContainerVC) {
        m_bookContainerVC->navBarVC = nullptr;
        m_bookContainerVC->pageNavigator = nullptr;
    }
    m_bookNavBarCoordinator.reset();
    m_pageNavigator.reset();
    m_bookmarksViewModel.reset();
    m_preferencesCoordinator.reset();
    if (auto *menu = findChild<ContextMenuCoordinator *>(QString(), Qt::FindDirectChildrenOnly)) {
        menu->dismissMenu();
        delete menu;
    }
    m_highlightersCoordinator.reset();
    // Read aloud goes off when the bar serves this book; a bar serving another book stays.
    if (m_readAloudCoordinator)
        m_readAloudCoordinator->turnOffReadAloud();
    m_readAloudCoordinator.reset();
    m_readAloudReader.reset();
}

QCoro::Task<> ReaderCoordinator::setUpSubCoordinators(std::optional<QString> supportUrlString,
                                                      std::optional<QUrl> drillwiseLearnMoreUrl)
{
    QPointer<ReaderCoordinator> self(this);
    if (!m_userViewModel || !m_windowController || !m_outlets.viewForSplitview || !m_outlets.bottomNavBar
        || !m_bookViewController || !m_tessellorCoordinator || !m_tessellorCoordinator->tessellorBookVC()
        || !m_tessellorCoordinator->readerViewModel() || !m_bookViewModel)
        co_return;

    if (m_layout.makeMoreOptionsMenu)
        m_moreOptionsMenuCoordinator = m_layout.makeMoreOptionsMenu();

    if (m_layout.makePanels) {
        ReaderPanelsContext context;
        context.bookState = m_bookState;
        context.tessellorBookVC = m_tessellorCoordinator->tessellorBookVC();
        context.bookViewModel = m_bookViewModel;
        context.readerViewModel = m_tessellorCoordinator->readerViewModel();
        context.userViewModel = m_userViewModel;
        context.readerCoordinator = this;
        context.bookReaderDelegate = m_tessellorCoordinator->bookReaderDelegate();
        context.windowController = m_windowController;
        context.bookMenuViewController = m_bookViewController;
        context.drillwiseLearnMoreUrl = drillwiseLearnMoreUrl;
        context.showABNTCitation = m_brand.showABNTCitation;
        m_bookPanelsCoordinator = m_layout.makePanels(context);
    }
    if (m_bookPanelsCoordinator) {
        QWidget *window = m_windowController->window();
        const QSize size = window ? window->size() : QSize(640, 480);
        QPointer<ReaderPanels> panels = m_bookPanelsCoordinator.get();
        TESSELLOR_STAGE << "reader's panels made";
        co_await panels->start(size, m_brand.appTitleAndVersion, m_brand.flashcardsEnabled);
        if (!self || !panels)
            co_return;
        TESSELLOR_STAGE << "reader's panels started";
        panels->embedSplitView(m_bookViewController, m_outlets.viewForSplitview);
        TESSELLOR_STAGE << "reader's split view shown";
        // The trailing panel of the last visit, in a task of its own.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->restoreTrailingPanel();
        });
    }
    // Help and onboarding: the help sheet, and the onboarding due once the first page has loaded.
    HelpAndOnboardingCoordinator::Context help;
    help.bookViewModel = m_bookViewModel;
    help.userViewModel = m_userViewModel;
    help.bookState = m_bookState;
    help.onboardingEnabled = m_brand.onboardingEnabled;
    help.reopenedBooksFromLastSession = m_reopenedBooksFromLastSession;
    help.supportUrlString = supportUrlString.value_or(QString());
    help.readerView = [self]() -> QWidget * { return self ? self->m_outlets.theView.data() : nullptr; };
    help.showReaderOverview = [self] {
        if (self)
            self->showReaderOverview();
    };
    help.hasDrillwise = [self] {
        return self && self->m_bookPanelsCoordinator && self->m_bookPanelsCoordinator->hasDrillwiseValue();
    };
    m_helpAndOnboardingCoordinator = std::make_unique<HelpAndOnboardingCoordinator>(std::move(help));
    // The toolbar, once the panels exist, then the menu commands' references.
    if (m_layout.makeToolbar)
        m_bookToolbarCoordinator = m_layout.makeToolbar(this);
    if (m_bookToolbarCoordinator) {
        QPointer<HelpAndOnboardingCoordinator> help = m_helpAndOnboardingCoordinator.get();
        m_bookToolbarCoordinator->showBookHelp = [help] {
            if (help)
                help->showHelp();
        };
        QPointer<ReaderCoordinator> reader(this);
        m_bookToolbarCoordinator->printState = [reader]() -> std::pair<bool, QString> {
            PrintCoordinator *print = reader ? reader->printCoordinator() : nullptr;
            return print ? std::pair { print->canPrint.value(), print->printTooltip.value() }
                         : std::pair { false, PrintCoordinator::notAvailableText() };
        };
        m_bookToolbarCoordinator->showPrintPage = [reader] {
            if (PrintCoordinator *print = reader ? reader->printCoordinator() : nullptr)
                print->showPrintPage(reader->readerWindow());
        };
        if (m_windowController->canOpenMyAccount()) {
            QPointer<ReaderCoordinator> reader(this);
            m_bookToolbarCoordinator->showMyAccount = [reader] {
                if (reader && reader->m_windowController)
                    reader->m_windowController->openMyAccount();
            };
        }
        m_bookToolbarCoordinator->feedbackEnabled = bool(FeedbackSurvey::brandAddress(m_brand.feedbackSurveyUrl));
        m_bookToolbarCoordinator->setUpButtons();
        m_bookToolbarCoordinator->bindPanelState();
    }
    if (m_bookViewController)
        m_bookViewController->fillMenuReferences(this);
    if (auto *nudge = qobject_cast<BasicView *>(m_outlets.drillwiseNudgeView.data()))
        nudge->setBackgroundColor(Qt::transparent);
    bindPageLabels();
    // Printing learns now whether the book can be printed, so that the
    // print commands are ready as their menus first open.
    printCoordinator();
    m_bookContainerVC = m_bookPanelsCoordinator ? m_bookPanelsCoordinator->bookContainerVC() : nullptr;
    if (m_bookContainerVC)
        m_helpAndOnboardingCoordinator->observeInitialPageLoaded(m_bookContainerVC->initialPageLoaded.publisher());
    bindReaderViewModel();
    setUpHighlighters();
    setUpNavigationAndDisplay();
    // The menu commands and the toolbar reach the bar and the display preferences.
    if (m_bookViewController)
        m_bookViewController->attachCommands(m_bookNavBarCoordinator.get(), m_preferencesCoordinator.get());
    if (m_bookToolbarCoordinator && m_preferencesCoordinator) {
        QPointer<PreferencesCoordinator> preferences = m_preferencesCoordinator.get();
        QPointer<ReaderToolbar> toolbar = m_bookToolbarCoordinator.get();
        m_bookToolbarCoordinator->showReaderPreferences = [preferences, toolbar](QWidget *anchor) {
            if (preferences)
                preferences->showReaderPreferences(ReaderPreferencesTab::display, toolbar,
                                                   anchor ? anchor->window() : nullptr, anchor);
        };
    }
    setUpReadAloudCoordinator();
    bindPreferences();
    bindAppearance();
}

void ReaderCoordinator::setUpReadAloudCoordinator()
{
    ReadAloudWindows *windows = m_windowController ? m_windowController->readAloudWindows() : nullptr;
    // Read aloud where the book view gives its text to speak.
    if (m_readAloudCoordinator || !m_bookPanelsCoordinator || !windows || !m_tessellorBookVC
        || !m_tessellorBookVC->speechTextSource())
        return;
    m_readAloudReader = std::make_unique<ReaderReadAloud>(this);
    m_readAloudCoordinator = std::make_unique<ReadAloudCoordinator>(m_readAloudReader.get(), windows);
    if (m_bookViewController)
        m_bookViewController->readAloudCoordinator = m_readAloudCoordinator.get();
    QPointer<ReadAloudCoordinator> readAloud = m_readAloudCoordinator.get();
    auto openReadAloud = [readAloud] {
        if (readAloud)
            readAloud->openReadAloud(std::nullopt);
    };
    if (m_bookToolbarCoordinator)
        m_bookToolbarCoordinator->showReadAloud = openReadAloud;
    // The help's What's New and AI-voices card open read aloud; the bar's tip
    // tells that AI-enhanced voices are on.
    if (m_helpAndOnboardingCoordinator) {
        m_helpAndOnboardingCoordinator->setReadAloud(openReadAloud, [] {
            return HostedRootView { AIEnhancedVoicesEnabledTipView::source(), {} };
        });
        // The card once AI-enhanced voices can be used, from each read-aloud
        // model as it is made: a book that is not read aloud makes no speech
        // controller for it.
        QPointer<HelpAndOnboardingCoordinator> help = m_helpAndOnboardingCoordinator.get();
        if (m_readerViewModel)
            m_readerViewModel->_readAloudViewModelMade.publisher()
                .sink([this, help](ReadAloudViewModel *model) {
                    m_readAloudCloudStatus.clear();
                    model->cloudSpeechStatus.publisher()
                        .sink([help](const tessellor::QNCloudSpeechStatusEnum &status) {
                            using S = tessellor::QNCloudSpeechStatusEnum;
                            if (status != S::available && status != S::slowConnection && status != S::cellular)
                                return;
                            if (help)
                                QTimer::singleShot(0, help.data(), [help] {
                                    if (help)
                                        help->showAIVoicesOnboardingIfNeeded();
                                });
                        })
                        .store(m_readAloudCloudStatus);
                })
                .store(m_readAloudSubscriptions);
    }
}

void ReaderCoordinator::setUpHighlighters()
{
    auto book = m_bookViewModel ? m_bookViewModel->book() : nullptr;
    m_highlightersCoordinator = std::make_unique<HighlightersCoordinator>(m_tessellorBookVC,
                                                                          !(book && book->isSideLoaded()));
    m_highlightersCoordinator->highlighterListViewModel = HighlighterListViewModel::forUser(m_userViewModel);
    m_highlightersCoordinator->isbn = m_bookViewModel ? m_bookViewModel->id() : QString();
    m_highlightersCoordinator->parentWindow = m_windowController ? m_windowController->window() : nullptr;
    QPointer<ReaderViewModel> readerViewModel = m_readerViewModel;
    m_highlightersCoordinator->bookFastHighlighting = [readerViewModel]() -> bool {
        return readerViewModel && readerViewModel->bookFastHighlighting();
    };
    if (m_readerViewModel)
        m_readerViewModel->bindFastHighlighting(m_highlightersCoordinator->fastHighlightingIsOn.publisher());
    setUpSelectionMenu();
}

QCoro::Task<> ReaderCoordinator::restoreTrailingPanel()
{
    QPointer<ReaderCoordinator> self(this);
    if (!m_bookPanelsCoordinator)
        co_return;
    const auto state = m_bookPanelsCoordinator->bookState();
    co_await m_bookPanelsCoordinator->setTrailingVC(state ? state->getOpenPanel() : TrailingPanelType::none, false,
                                                    false, false);
    // Put back without animation as the window sets up its panels: the page
    // takes its width at once instead of holding its first size.
    if (self && m_bookPanelsCoordinator)
        m_bookPanelsCoordinator->endPanelResizeNow();
}

void ReaderCoordinator::setUpSelectionMenu()
{
    if (!m_tessellorBookVC || !m_bookReaderDelegate)
        return;
    // Owned as a child: it lives as long as the window's reader.
    auto *menu = new ContextMenuCoordinator(m_tessellorBookVC, m_highlightersCoordinator.get(),
                                            m_highlightersCoordinator->highlighterListViewModel, this);
    menu->setObjectName(QStringLiteral("selectionMenuCoordinator"));
    menu->bindActiveHighlighter();
    QPointer<ReaderCoordinator> self(this);
    auto book = m_bookViewModel ? m_bookViewModel->book() : nullptr;
    // A highlight's note is written in the margin beside the page; where the
    // margin does not show the page's notes, in a note window of its own.
    auto openNote = [self](const std::shared_ptr<HighlightItem> &item, bool madeForTheNote, double yPosition,
                           bool showOnly) {
        if (!self || !item)
            return;
        [](QPointer<ReaderCoordinator> self, QPointer<ReaderPanels> panels, std::shared_ptr<HighlightItem> item,
           bool madeForTheNote, double yPosition, bool showOnly) -> QCoro::Task<> {
            bool inMargin = false;
            if (panels)
                inMargin = showOnly ? co_await panels->showNoteInMargin(item)
                                    : co_await panels->openNoteEditor(item, madeForTheNote, yPosition);
            if (!inMargin && self)
                HighlightNoteEditor::open(item, self->readerWindow());
        }(self, self->m_bookPanelsCoordinator.get(), item, madeForTheNote, yPosition, showOnly);
    };
    // Define: the dictionary's answer in a popup beside the word.
    auto *definitions = new DefinitionViewController;
    definitions->setParent(menu);
    definitions->searchWeb = [](const QString &word) {
        dependency<OpenURLClient>().open(ContextMenuViewController::webSearchUrl(word));
    };
    const QString bookId = m_bookViewModel ? m_bookViewModel->id() : QStringLiteral("nil");
    menu->configureMenuView = [self, openNote, definitions, bookId](ContextMenuViewController *view) {
        view->openNoteEditor = [openNote](const std::shared_ptr<HighlightItem> &item, double yPosition) {
            openNote(item, false, yPosition, false);
        };
        view->showNote = [openNote](const std::shared_ptr<HighlightItem> &item) { openNote(item, false, 0, true); };
        QPointer<DefinitionViewController> popup(definitions);
        view->lookUp = [popup, bookId](const QString &word, QPoint at, QWidget *from) {
            dependency<AnalyticsClient>().log(AnalyticsEvent::dictionary_lookup, { { QStringLiteral("fqid"), bookId } });
            if (popup)
                popup->lookUp(word, at, from);
        };
        // Read aloud from the selection or highlight, where the book is read aloud.
        if (self && self->m_readAloudCoordinator) {
            QPointer<ReadAloudCoordinator> readAloud = self->m_readAloudCoordinator.get();
            view->readAloud = [readAloud](const tessellor::QNBookLocation &at) {
                if (readAloud)
                    readAloud->openReadAloud(at);
            };
        }
        view->showHighlighterSettings = [self] {
            if (self && self->m_preferencesCoordinator)
                self->m_preferencesCoordinator->showReaderPreferences(ReaderPreferencesTab::highlighters, nullptr,
                                                                      self->readerWindow(), nullptr);
        };
    };
    QPointer<ContextMenuCoordinator> guard(menu);
    const bool reflowable = book && book->contentKind() == tessellor::QNContentKind::epub;
    m_bookReaderDelegate->selectionChangedSubject.publisher()
        .sink([self, guard, reflowable](const auto &event) {
            if (!self || !guard)
                return;
            const auto &[hasText, canBeHighlighted, location, range] = event;
            if (!hasText || !canBeHighlighted || !location) {
                // The click that opened a highlight's menu left no selection:
                // that menu stays.
                if (!(!hasText && guard->showsHighlightMenu()))
                    guard->dismissMenu();
                return;
            }
            guard->parentWindow = self->readerWindow();
            // A reflowable page reports a selection once it is made; other
            // pages wait until a double click could have finished.
            guard->pendingShowContextMenu.append({ *location, nullptr, range, !reflowable });
            if (reflowable)
                guard->takeAction();
            else
                guard->startDoubleClickTimer();
        })
        .store(m_subscriptions);
    // A highlight is taken from the window's model of the book's highlights,
    // the one the workbook lists, when there is one.
    auto itemFor = [self, book](tessellor::QNHighlightToken token) -> std::shared_ptr<HighlightItem> {
        if (HighlightItems *items = self && self->m_readerViewModel ? self->m_readerViewModel->highlightItems() : nullptr)
            if (auto item = items->highlightItem(token.id))
                return item;
        const auto annotations = self && self->m_tessellorBookVC ? self->m_tessellorBookVC->annotations() : nullptr;
        if (!annotations)
            return nullptr;
        return std::make_shared<HighlightItem>(token, book, annotations->highlights());
    };
    m_bookReaderDelegate->highlightSelectedSubject.publisher()
        .sink([self, guard, itemFor](const auto &event) {
            if (!self || !guard)
                return;
            const auto &[token, location, noteIcon] = event;
            Q_UNUSED(noteIcon);
            const auto item = itemFor(token);
            if (!item || !location)
                return;
            guard->parentWindow = self->readerWindow();
            guard->pendingShowContextMenu.append({ *location, item, std::nullopt, false });
            guard->takeAction();
        })
        .store(m_subscriptions);
    // Every highlight made is counted; one made by the menu's note button opens its note.
    m_bookReaderDelegate->highlightCreatedSubject.publisher()
        .sink([self, itemFor, openNote](const auto &event) {
            const auto &[token, context, location] = event;
            if (!self)
                return;
            const auto annotations = self->m_tessellorBookVC ? self->m_tessellorBookVC->annotations() : nullptr;
            if (self->m_highlightersCoordinator)
                self->m_highlightersCoordinator->highlightMade(token, context,
                                                               annotations ? annotations->highlights() : nullptr);
            if (context != QLatin1String("Note2Edit"))
                return;
            if (const auto item = itemFor(token))
                openNote(item, true, location ? location->targetRect.top() : 0.0, false);
        })
        .store(m_subscriptions);
}

void ReaderCoordinator::setUpNavigationAndDisplay()
{
    auto book = m_bookViewModel ? m_bookViewModel->book() : nullptr;
    PreferencesCoordinator::Links links;
    links.bookViewModel = m_bookViewModel;
    links.tessellorBookVC = m_tessellorBookVC;
    links.readerViewModel = m_readerViewModel;
    links.readerCoordinator = this;
    links.bookState = m_bookState;
    m_preferencesCoordinator = std::make_unique<PreferencesCoordinator>(
        book && book->contentKind() == tessellor::QNContentKind::epub, book && book->isSideLoaded(), links);
    m_preferencesCoordinator->bindContinuousScrolling();

    // The colour around the page and the container's paginated state follow
    // the preferences, on the next turn of the event loop.
    QPointer<ReaderCoordinator> self(this);
    m_preferencesCoordinator->preferredContentMode.publisher().receiveOnMain().sink([self](int mode) {
        if (self && self->m_bookContainerVC)
            self->m_bookContainerVC->applyContentMode(mode);
        if (self)
            self->applySurfaceLook(mode);
    }).store(m_displaySubscriptions);
    m_preferencesCoordinator->doublePage.publisher().receiveOnMain().sink([self](bool on) {
        if (self && self->m_bookContainerVC)
            self->m_bookContainerVC->setIsPaginated(on);
    }).store(m_displaySubscriptions);
    m_preferencesCoordinator->updateFollowAppearance(m_preferencesCoordinator->currentContentMode());

    // The page navigator, which every page turn asks: the container's page
    // keys and buttons, the navigation bar and the menu commands.
    PageNavigator::Links pageLinks;
    pageLinks.tessellorBookVC = m_tessellorBookVC;
    pageLinks.bookViewModel = m_bookViewModel;
    pageLinks.readerViewModel = m_readerViewModel;
    pageLinks.bookReaderDelegate = m_bookReaderDelegate;
    m_pageNavigator = std::make_unique<PageNavigator>(pageLinks);
    if (m_bookContainerVC) {
        m_bookContainerVC->pageNavigator = m_pageNavigator.get();
        m_pageNavigator->setIsPaginated(m_bookContainerVC->isPaginated());
    }

    // The navigation bar at the bottom of the window, fed with the book's page labels.
    m_bookmarksViewModel = std::make_unique<BookmarksViewModel>(m_tessellorBookVC);
    BookNavBarCoordinator::Links navLinks;
    navLinks.bookState = m_bookState;
    navLinks.tessellorBookVC = m_tessellorBookVC;
    navLinks.bookViewModel = m_bookViewModel;
    navLinks.readerViewModel = m_readerViewModel;
    navLinks.readerCoordinator = this;
    navLinks.bookmarksViewModel = m_bookmarksViewModel.get();
    navLinks.bookReaderDelegate = m_bookReaderDelegate;
    navLinks.pageNavigator = m_pageNavigator.get();
    m_bookNavBarCoordinator = std::make_unique<BookNavBarCoordinator>(navLinks);
    m_bookNavBarCoordinator->start(m_bookContainerVC, m_outlets.workbookButton, m_bookViewController,
                                   m_outlets.bottomNavBar);
    if (m_bookPanelsCoordinator) {
        m_bookPanelsCoordinator->pageLabels().sink([self](const QList<std::pair<QString, OptionalLocation>> &labels) {
            if (self && self->m_pageNavigator)
                self->m_pageNavigator->setPageLabels(labels);
        }).store(m_displaySubscriptions);
    }
}

void ReaderCoordinator::bindReaderViewModel()
{
    if (!m_readerViewModel)
        return;
    if (const auto mode = m_readerViewModel->bookContentMode())
        ccMode = std::make_shared<base::CurrentValueSubject<int>>(*mode);
    m_readerViewModel->bindMode(ccMode->publisher());
}

void ReaderCoordinator::bindPreferences()
{
    // Without the preferences coordinator the container follows the mode channel.
    if (m_preferencesCoordinator)
        return;
    QPointer<ReaderCoordinator> self(this);
    ccMode->publisher().sink([self](int mode) {
        if (self && self->m_bookContainerVC)
            self->m_bookContainerVC->applyContentMode(mode);
        if (self)
            self->applySurfaceLook(mode);
    }).store(m_subscriptions);
}

void ReaderCoordinator::bindPageLabels()
{
    // The page labels feed the navigation bar, which arrives with its own subsystem.
}

void ReaderCoordinator::bindAppearance()
{
    applyAppAppearanceToPage();
    applySurfaceLook(m_pageMode);
    QPointer<ReaderCoordinator> self(this);
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            [self] {
                if (!self)
                    return;
                self->applyAppAppearanceToPage();
                self->applySurfaceLook(self->m_pageMode);
                if (self->m_preferencesCoordinator)
                    self->m_preferencesCoordinator->updateFollowAppearance(
                        self->m_preferencesCoordinator->currentContentMode());
            });
}

void ReaderCoordinator::applySurfaceLook(int pageMode)
{
    m_pageMode = pageMode;
    // Around a dark page nothing stays light, and in the dark appearance
    // nothing of the window does.
    const bool dark = pageMode == int(tessellor::QNBookContentControls::Mode::night) || AppearanceService::instance().isDark();
    if (m_bookViewController)
        m_bookViewController->setToolsDark(dark);
    if (m_bookToolbarCoordinator)
        m_bookToolbarCoordinator->setSurfacesDark(dark);
    if (m_bookPanelsCoordinator)
        m_bookPanelsCoordinator->setSurfacesDark(dark);
    if (m_bookNavBarCoordinator)
        m_bookNavBarCoordinator->navBarVC()->setSurfacesDark(dark);
}

void ReaderCoordinator::applyAppAppearanceToPage()
{
    if (!m_bookState || !m_bookState->followDisplayForBackgroundColor())
        return;
    if (!m_tessellorBookVC || !m_tessellorBookVC->contentControls())
        return;
    const bool dark = AppearanceService::instance().isDark();
    ccMode->send(dark ? 1 : 0);
    if (m_bookReaderDelegate) {
        m_bookReaderDelegate->defaultPlaceholderBackgroundColor = QColor(dark ? QStringLiteral("#2f2f38") : QStringLiteral("#ffffff"));
    }
    m_tessellorBookVC->refreshPlaceholder();
}

ReaderFeaturesOverlay *ReaderCoordinator::featuresOverlayVC()
{
    if (!m_featuresOverlayVC && m_layout.makeFeaturesOverlay)
        m_featuresOverlayVC = m_layout.makeFeaturesOverlay();
    return m_featuresOverlayVC.get();
}

bool ReaderCoordinator::isReaderOverviewShowing() const
{
    return m_outlets.overlayView && m_outlets.overlayView->isVisible();
}

void ReaderCoordinator::showReaderOverview()
{
    showOverlay(true);
    QWidget *cover = m_outlets.overlayView;
    ReaderFeaturesOverlay *overlay = featuresOverlayVC();
    if (!cover || !overlay)
        return;
    const bool hasDrillwise = m_bookPanelsCoordinator && m_bookPanelsCoordinator->hasDrillwiseValue();
    overlay->configure(this, hasDrillwise, m_brand.showAccountEnabled, false);
    QWidget *view = overlay->overlayView();
    view->setParent(cover);
    view->setGeometry(cover->rect());
    view->show();
    view->raise();
    // Laid out for the window's size once it is on the screen.
    QPointer<ReaderCoordinator> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->m_featuresOverlayVC && self->isReaderOverviewShowing()) {
            self->m_featuresOverlayVC->overlayView()->setGeometry(self->m_outlets.overlayView->rect());
            self->m_featuresOverlayVC->viewDidAppear();
        }
    });
    AccessibilityAnnouncer::announce(QCoreApplication::translate("ReaderCoordinator", "Showing Reader Overview"));
}

void ReaderCoordinator::showOverlay(bool blurred)
{
    hideReaderOverview();
    setAccessibilityRolesHidden(true);
    auto *cover = qobject_cast<BasicView *>(m_outlets.overlayView.data());
    if (!cover)
        return;
    // A still picture of the window, softened, under black at 0.8: the page
    // behind cannot be blurred while it lives.
    QImage backdrop;
    if (blurred && m_outlets.theView) {
        const QImage shot = m_outlets.theView->grab().toImage();
        if (!shot.isNull()) {
            const QSize small = (shot.size() / 4).expandedTo(QSize(1, 1));
            backdrop = shot.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            backdrop.setDevicePixelRatio(shot.devicePixelRatio());
        }
    }
    cover->setBackgroundColor(QColor(0, 0, 0, int(0.8 * 255)));
    if (!backdrop.isNull()) {
        m_overlayBackdrop = new QLabel(cover);
        m_overlayBackdrop->setObjectName(QStringLiteral("overlayBackdrop"));
        m_overlayBackdrop->setPixmap(QPixmap::fromImage(backdrop));
        m_overlayBackdrop->setScaledContents(true);
        m_overlayBackdrop->setGeometry(cover->rect());
        m_overlayBackdrop->lower();
        m_overlayBackdrop->show();
        // The black stands over the picture.
        auto *dim = new BasicView(m_overlayBackdrop);
        dim->setBackgroundColor(QColor(0, 0, 0, int(0.8 * 255)));
        dim->setGeometry(m_overlayBackdrop->rect());
        dim->show();
    }
    cover->setGeometry(m_outlets.theView ? m_outlets.theView->rect() : cover->geometry());
    cover->show();
    cover->raise();
}

void ReaderCoordinator::hideReaderOverview()
{
    QWidget *cover = m_outlets.overlayView;
    if (m_featuresOverlayVC && m_featuresOverlayVC->overlayView()->parentWidget() == cover) {
        m_featuresOverlayVC->overlayView()->hide();
        m_featuresOverlayVC->overlayView()->setParent(nullptr);
    }
    if (cover) {
        for (QWidget *child : cover->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            child->deleteLater();
        cover->hide();
    }
    if (!m_tornDown)
        setAccessibilityRolesHidden(false);
}

void ReaderCoordinator::setAccessibilityRolesHidden(bool hidden)
{
    if (m_bookViewController)
        m_bookViewController->setAccessibilityRolesHidden(hidden);
}

bool ReaderCoordinator::isDrillwiseNudgeForEachQuestionOn() const
{
    return m_bookState && m_bookState->showDrillwiseNudgeForEachQuestion();
}

bool ReaderCoordinator::isDrillwiseShownInReader() const
{
    return m_bookState && m_bookState->showDrillwiseInReader();
}

bool ReaderCoordinator::shouldNudgeForEachQuestion() const
{
    return m_bookPanelsCoordinator && m_bookPanelsCoordinator->hasDrillwiseValue() && isDrillwiseNudgeForEachQuestionOn();
}

void ReaderCoordinator::closePopups()
{
    // The context menu of the highlights subsystem closes here once it exists.
}

void ReaderCoordinator::popupsWillClose()
{
    if (m_bookToolbarCoordinator)
        m_bookToolbarCoordinator->popupsWillClose();
}

QCoro::Task<> ReaderCoordinator::openFlashcardReview(std::shared_ptr<FlashcardDeckViewModel> deck)
{
    if (!m_bookViewModel)
        co_return;
    Dependency<AnalyticsClient> analytics;
    analytics->log(AnalyticsEvent::flashcards_study, { { QStringLiteral("fqid"), m_bookViewModel->id() } });
    PM_LOG(QStringLiteral("Opening a flashcard review of ") + m_bookViewModel->id());
    if (m_windowController) {
        QCoro::Task<> opening = m_windowController->openFlashcardReview(m_bookViewModel, std::move(deck), std::nullopt);
        co_await opening;
    }
}

QCoro::Task<> ReaderCoordinator::showReaderFeedback()
{
    QPointer<ReaderCoordinator> self(this);
    const auto address = co_await dependency<LocationsClient>().getReaderFeedbackSurveyUrl();
    if (!self)
        co_return;
    if (!address || !FeedbackSurvey::isWebAddress(QUrl(*address, QUrl::StrictMode)))
        PM_LOG(QStringLiteral("ReaderFeedbackSurvey locations is nil"));
    if (const auto survey = FeedbackSurvey::address(address, self->m_brand.feedbackSurveyUrl))
        dependency<OpenURLClient>().open(*survey);
}

} // namespace pagemoor
