#pragma once

// The reader's shared declarations (engine, panels, the window's objects)
// come with the panels' interface.
#include "app/reader/ReaderPanels.h"

#include <QTimer>

class QLabel;

namespace pagemoor {

class HelpAndOnboardingCoordinator;
class PrintCoordinator;

class TessellorCoordinator;
class PreferencesCoordinator;
class BookNavBarCoordinator;
class PageNavigator;
class BookmarksViewModel;
class HighlightersCoordinator;
class ReadAloudCoordinator;
class ReaderReadAloud;
class WindowFrameHold;
class FlashcardDeckViewModel;

// The widgets of the reader window's frame that the reader hands on.
struct ReaderOutlets
{
    QPointer<QWidget> searchButton;
    QPointer<QWidget> workbookButton;
    QPointer<QWidget> drillwiseButton;
    QPointer<QWidget> menuButton;
    QPointer<QWidget> toggleTOCButton;
    QPointer<QWidget> readerPreferencesButton;
    QPointer<QWidget> drillwiseNudgeView;
    QPointer<QWidget> overlayView;
    QPointer<QWidget> viewForSplitview;
    QPointer<QWidget> bottomNavBar;
    QPointer<QWidget> theView;
};

// The brand switches and texts a reader window uses.
struct ReaderBrand
{
    QString appTitleAndVersion;
    bool onboardingEnabled = false;
    bool showAccountEnabled = false;
    bool flashcardsEnabled = false;
    bool showABNTCitation = false;
    // The brand's feedback survey address ("Help" ▸ "feedback_url").
    QString feedbackSurveyUrl;
};

// What to show once the book is open.
struct ReaderOpenRequest
{
    std::shared_ptr<tessellor::QNLink> link;
    OptionalLocation location;
    std::optional<QString> searchQuery;
    std::optional<TrailingPanelType> panelType;
};

// The spine of one reader window: opens the book through the
// TessellorCoordinator, builds the window's working parts in one pass once
// the book view exists, follows the open request, and tears everything down
// in a fixed order when the window closes. GUI thread only.
class ReaderCoordinator : public QObject
{
    Q_OBJECT
public:
    ReaderCoordinator(UserViewModel *userViewModel, BookViewController *bookViewController,
                      ReaderWindowControlling *windowController, BookViewModel *bookViewModel, ReaderOutlets outlets,
                      ReaderBrand brand, std::shared_ptr<BookState> bookState, ReaderOpenRequest request,
                      ReaderLayoutFactory layout, QObject *parent = nullptr);
    ~ReaderCoordinator() override;

    void start();
    void initSuccess();
    void initFailure();
    void tearDown();
    // The first update check (10 seconds after the open).
    void takeAction();
    void closePopups();
    void popupsWillClose();

    QCoro::Task<> setUpSubCoordinators(std::optional<QString> supportUrlString, std::optional<QUrl> drillwiseLearnMoreUrl);
    void bindReaderViewModel();
    void bindPreferences();
    void bindPageLabels();
    void bindAppearance();
    void applyAppAppearanceToPage();
    // The toolbar, the navigation bar and the ground beside the book take a
    // dark look on a dark page (mode 1) or in the dark appearance, else a light one.
    void applySurfaceLook(int pageMode);
    void setAccessibilityRolesHidden(bool hidden);
    bool isDrillwiseNudgeForEachQuestionOn() const;
    bool isDrillwiseShownInReader() const;
    bool shouldNudgeForEachQuestion() const;
    QCoro::Task<> showReaderFeedback();
    // The study of a deck of the book in its review window ("flashcards_study").
    QCoro::Task<> openFlashcardReview(std::shared_ptr<FlashcardDeckViewModel> deck);

    // The reader overview: the window covered, darkened and blurred, with the
    // features overlay over it; and its end.
    void showReaderOverview();
    void hideReaderOverview();
    void showOverlay(bool blurred);
    bool isReaderOverviewShowing() const;
    // Made on first use and kept for the window's life.
    ReaderFeaturesOverlay *featuresOverlayVC();
    // The window's help (the help sheet), once the sub-coordinators exist.
    HelpAndOnboardingCoordinator *helpAndOnboardingCoordinator() const { return m_helpAndOnboardingCoordinator.get(); }
    // The window's printing, made and started as the reader sets up (or on
    // the first use before); none without a book view.
    PrintCoordinator *printCoordinator();

    // The page colour mode channel (raw values of the book view's modes).
    std::shared_ptr<base::CurrentValueSubject<int>> ccMode;

    BookViewModel *bookViewModel() const;
    UserViewModel *userViewModel() const;
    BookViewController *bookViewController() const;
    ReaderWindowControlling *windowController() const { return m_windowController; }
    const std::shared_ptr<BookState> &bookState() const { return m_bookState; }
    TessellorCoordinator *tessellorCoordinator() const { return m_tessellorCoordinator.get(); }
    ReaderPanels *bookPanelsCoordinator() const { return m_bookPanelsCoordinator.get(); }
    MoreOptionsMenu *moreOptionsMenuCoordinator() const { return m_moreOptionsMenuCoordinator.get(); }
    ReaderToolbar *bookToolbarCoordinator() const { return m_bookToolbarCoordinator.get(); }
    BookContainerViewController *bookContainerVC() const;
    ReaderViewModel *readerViewModel() const;
    tessellor::ViewerBookViewController *tessellorBookVC() const;
    BookReaderDelegate *bookReaderDelegate() const;
    const ReaderOutlets &outlets() const { return m_outlets; }
    const ReaderBrand &brand() const { return m_brand; }
    bool reopenedBooksFromLastSession() const { return m_reopenedBooksFromLastSession; }
    bool isFirstUpdateScheduled() const { return m_firstUpdateTimer.isActive(); }
    // The one set-up pass has run (subCoordinatorsReady was sent).
    bool areSubCoordinatorsReady() const { return m_subCoordinatorsReady; }

    // Navigation bar and display settings of the window.
    PreferencesCoordinator *preferencesCoordinator() const { return m_preferencesCoordinator.get(); }
    BookNavBarCoordinator *bookNavBarCoordinator() const { return m_bookNavBarCoordinator.get(); }
    // The one owner of the window's page turns.
    PageNavigator *pageNavigator() const { return m_pageNavigator.get(); }
    // What changes highlighters in this window, and its fast-highlighting switch.
    HighlightersCoordinator *highlightersCoordinator() const { return m_highlightersCoordinator.get(); }
    // The window's read aloud, once its panels exist (none without read-aloud windows).
    ReadAloudCoordinator *readAloudCoordinator() const { return m_readAloudCoordinator.get(); }
    // The book's bookmarks, once the reader has started.
    BookmarksViewModel *bookmarksViewModel() const { return m_bookmarksViewModel.get(); }

signals:
    // The book view exists (or could not be made).
    void opened();
    void openFailed();
    // The one set-up pass has run and the open request was followed.
    void subCoordinatorsReady();
    // The first section is on the screen with the reader around it (or could
    // not be shown): work held back for the book's way may go on. Once.
    void firstPageShown();

private:
    QWidget *readerWindow() const;
    // The trailing panel of the last visit, put back as the window sets up.
    QCoro::Task<> restoreTrailingPanel();
    // Emits firstPageShown once the first section has shown (or failed to)
    // and the window's frames held for the set-up have ended, however it ended.
    void announceFirstPage();

    QPointer<UserViewModel> m_userViewModel;
    QPointer<BookViewController> m_bookViewController;
    ReaderWindowControlling *m_windowController = nullptr;
    QPointer<BookViewModel> m_bookViewModel;
    ReaderOutlets m_outlets;
    ReaderBrand m_brand;
    std::shared_ptr<BookState> m_bookState;
    ReaderOpenRequest m_request;
    ReaderLayoutFactory m_layout;
    bool m_reopenedBooksFromLastSession = false;

    std::unique_ptr<TessellorCoordinator> m_tessellorCoordinator;
    std::unique_ptr<ReaderPanels> m_bookPanelsCoordinator;
    std::unique_ptr<MoreOptionsMenu> m_moreOptionsMenuCoordinator;
    std::unique_ptr<ReaderToolbar> m_bookToolbarCoordinator;
    QPointer<BookContainerViewController> m_bookContainerVC;
    QPointer<ReaderViewModel> m_readerViewModel;
    QPointer<tessellor::ViewerBookViewController> m_tessellorBookVC;
    QPointer<BookReaderDelegate> m_bookReaderDelegate;
    QTimer m_firstUpdateTimer;
    // The window's frames while the reader sets up and its first section loads.
    std::unique_ptr<WindowFrameHold> m_setUpFrames;
    bool m_firstSectionDone = false;
    bool m_firstPageAnnounced = false;
    base::CancellableSet m_subscriptions;
    bool m_tornDown = false;
    bool m_subCoordinatorsReady = false;
    int m_pageMode = 0;

    // Navigation bar and display settings of the window.
    void setUpNavigationAndDisplay();
    void setUpHighlighters();
    void setUpSelectionMenu();
    void setUpReadAloudCoordinator();
    std::unique_ptr<HighlightersCoordinator> m_highlightersCoordinator;
    std::unique_ptr<PreferencesCoordinator> m_preferencesCoordinator;
    std::unique_ptr<BookmarksViewModel> m_bookmarksViewModel;
    std::unique_ptr<PageNavigator> m_pageNavigator;
    std::unique_ptr<BookNavBarCoordinator> m_bookNavBarCoordinator;
    base::CancellableSet m_displaySubscriptions;
    std::unique_ptr<HelpAndOnboardingCoordinator> m_helpAndOnboardingCoordinator;
    std::unique_ptr<PrintCoordinator> m_printCoordinator;
    std::unique_ptr<ReaderReadAloud> m_readAloudReader;
    std::unique_ptr<ReadAloudCoordinator> m_readAloudCoordinator;
    base::CancellableSet m_readAloudSubscriptions;
    base::CancellableSet m_readAloudCloudStatus;
    std::unique_ptr<ReaderFeaturesOverlay> m_featuresOverlayVC;
    QPointer<QLabel> m_overlayBackdrop;
};

} // namespace pagemoor
