#pragma once

#include "app/views/containers/ViewController.h"
#include "base/Reactive.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tessellor {
class BookViewLocation;
class QNAppearance;
class ViewerBookViewController;
}

namespace pagemoor {

class BasicView;
class ButtonWithImageSpace;
class ProgressIndicatorViewController;

class BookReaderDelegate;
class BookState;
class BookViewModel;
class ReaderCoordinator;
class ReaderPanels;
class PageNavigator;
class ReaderViewModel;
class ScrollLimitWatcher;
class WindowFrameHold;

// What a split view allows at one of its dividers.
enum class SplitterSizability { grow, shrink, both, none };

// What the container tells the navigation bar: the window's tab went away.
class NavigationBarAppearance
{
public:
    virtual ~NavigationBarAppearance() = default;
    virtual void viewDidDisappear() {}
};

// The centre of a reader window: hosts the book view and adds the previous
// and next page buttons of scrolled books, the busy indicator of slow page
// loads, page-load timing, the page colour, the keyboard sizers and page
// keys, and the restoring of the book's zoom or fit once the first page has
// loaded. GUI thread only; every link to the reader's objects is weak.
class BookContainerViewController : public ViewController
{
    Q_OBJECT
public:
    explicit BookContainerViewController(QObject *parent = nullptr);
    ~BookContainerViewController() override;

    BasicView *theView() const { return m_theView; }
    BasicView *contentsView() const { return m_contentsView; }
    ButtonWithImageSpace *backButton() const { return m_backButton; }
    ButtonWithImageSpace *forwardButton() const { return m_forwardButton; }
    BasicView *leadingSizerView() const { return m_leadingSizerView; }
    BasicView *trailingSizerView() const { return m_trailingSizerView; }
    BasicView *hiddenLeadingSizerView() const { return m_hiddenLeadingSizerView; }
    ProgressIndicatorViewController *progressIndicatorVC();

    base::CurrentValueSubject<bool> initialPageLoaded { false };
    base::PassthroughSubject<QPointF> willBeginScrollDragging;
    base::PassthroughSubject<std::tuple<QPointF, QSizeF>> didEndScrollDragging;

    // Links set by the panels coordinator.
    QPointer<tessellor::ViewerBookViewController> tessellorBookVC;
    QPointer<BookViewModel> bookViewModel;
    QPointer<ReaderViewModel> readerViewModel;
    QPointer<ReaderCoordinator> readerCoordinator;
    QPointer<BookReaderDelegate> bookReaderDelegate;
    QPointer<ReaderPanels> bookPanelsCoordinator;
    std::weak_ptr<BookState> bookState;
    NavigationBarAppearance *navBarVC = nullptr;
    // The reader's page navigator: the page keys and the page buttons ask it.
    QPointer<PageNavigator> pageNavigator;

    bool isPaginated() const { return m_isPaginated; }
    bool pageIsLoading() const { return m_pageIsLoading; }
    bool pageIsAtTop() const { return m_pageIsAtTop; }
    bool pageIsAtBottom() const { return m_pageIsAtBottom; }
    bool contentIsShorterThanPage() const { return m_contentIsShorterThanPage; }
    void resetPagePosition() { m_pageIsAtTop = m_pageIsAtBottom = false; }
    SplitterSizability leadingState() const { return m_leadingState; }
    SplitterSizability trailingState() const { return m_trailingState; }
    ScrollLimitWatcher *watcher() const { return m_watcher.get(); }

    void bindUI();
    // The colours the reader gives a book view (its search matches, its
    // page chrome).
    static void customizeAppearance(tessellor::QNAppearance &appearance);
    // The room a scrolled section keeps clear at its start and its end: the
    // Previous and Next buttons stand there over the page, with a gap
    // between them and the lines.
    static constexpr int sectionEndRoom() { return pageButtonHeight + pageButtonInset + 8; }
    void tearDown();
    void applyContentMode(int mode);
    void setIsPaginated(bool paginated);
    void setUpPageButtons(int mode);
    void updatePageButtons();
    void updatePageButtonVisibility(bool contentIsShorterThanPage);
    void hideButtons();
    void setDefaultSizeState();
    void setSizerStates(SplitterSizability leading, SplitterSizability trailing);
    // Resizes a side panel through the split view; false when refused.
    QCoro::Task<bool> adjustPanelWidth(bool leading, bool grow, double by);
    void sizerLeftArrow(bool leading, bool held);
    void sizerRightArrow(bool leading, bool held);

    // A page key or a page button: the page navigator turns (the book view
    // itself while the window has none). `pastLabels` goes straight to the
    // book view's next page, without stepping by page label.
    void turnPage(bool forward, bool pastLabels = false);

    // The engine's view shows and hides with the window's tab.
    void viewWillAppear();
    void viewDidAppear();
    void viewWillDisappear();
    void viewDidDisappear();

signals:
    void pageLoadFailed(const QString &title, const QString &description);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutChildren();
    void pageLoadStarted();
    void pageLoadFinished();
    void endLoadFrameHold();
    void startProgressTimer();
    void progressTimerFired();
    void showPageLoadFailure(const QString &cfi, const QString &error);
    // The title of the first contents entry inside the location's section.
    QString sectionTitle(const tessellor::BookViewLocation &location) const;
    void setButtonsHidden(bool hidePrevious, bool hideNext);
    void sizerArrow(bool leading, bool held, bool grow);

    BasicView *m_theView = nullptr;
    BasicView *m_contentsView = nullptr;
    BasicView *m_progressView = nullptr;
    BasicView *m_hiddenLeadingSizerView = nullptr;
    BasicView *m_leadingSizerView = nullptr;
    BasicView *m_trailingSizerView = nullptr;
    ButtonWithImageSpace *m_backButton = nullptr;
    ButtonWithImageSpace *m_forwardButton = nullptr;
    static constexpr int pageButtonHeight = 28;
    // From the view's top to Previous, from Next to its bottom.
    static constexpr int pageButtonInset = 12;
    QSize m_backSize { 157, pageButtonHeight };
    QSize m_forwardSize { 157, pageButtonHeight };
    ProgressIndicatorViewController *m_progressIndicatorVC = nullptr;

    QTimer m_hideButtonsTimer;
    QTimer m_timer;
    QTimer m_repeatTimer;
    bool m_isPaginated = false;
    bool m_showPageToast = false;
    bool m_pageIsLoading = false;
    bool m_pageIsAtTop = false;
    bool m_pageIsAtBottom = false;
    bool m_contentIsShorterThanPage = false;
    bool m_defaultSizeSet = false;
    bool m_isRtoL = false;
    double m_increment = 1.0;
    std::optional<QDateTime> m_beginDate;
    SplitterSizability m_leadingState = SplitterSizability::none;
    SplitterSizability m_trailingState = SplitterSizability::none;
    std::unique_ptr<ScrollLimitWatcher> m_watcher;
    // While a section loads in place of one shown: the window's frames held
    // (see pageLoadStarted).
    std::unique_ptr<WindowFrameHold> m_loadFrames;
    base::CancellableSet m_subscriptions;
    base::CancellableSet m_watcherSubscriptions;
};

} // namespace pagemoor
