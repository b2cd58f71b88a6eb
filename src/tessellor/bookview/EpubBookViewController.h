#pragma once

#include "tessellor/bookview/BookLocator.h"
#include "tessellor/bookview/BookSpreads.h"
#include "tessellor/bookview/ViewerBookViewController.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVariantMap>

class QLabel;
class QWebChannel;
class QWebEngineProfile;
class QWebEngineView;

namespace tessellor {

class BookPage;
class BookPageBridge;
class EpubAnnotationLayer;
class BookRequestInterceptor;
class BookSchemeHandler;

// The book view of an EPUB book: one section at a time in a web engine page
// of its own off-the-record profile. A reflowable section is scrolled (the
// default), paginated in columns, or scrolled on from section to section; a
// fixed-layout page is shown whole, scaled to fit, alone or beside another
// as a spread.
class EpubBookViewController : public ViewerBookViewController
{
    Q_OBJECT
public:
    enum class Layout { scrolled, paginated, continuous, fixed };
    Q_ENUM(Layout)

    EpubBookViewController(std::shared_ptr<const BookViewSource> book, QWidget *parent);
    ~EpubBookViewController() override;

    // Opens the book at its first section, or at `location`.
    void start(const std::optional<BookViewLocation> &location = std::nullopt) override;

    void navigate(const BookViewLocation &to) override;
    void nextPage() override;
    void previousPage() override;
    bool hasPreviousPage() const override;
    bool hasNextPage() const override;
    std::optional<BookViewLocation> currentLocation() const override { return m_start; }
    // The start of the next page, or none when the section ends on this one.
    std::optional<BookViewLocation> currentPageEnd() const { return m_end; }

    // Text and content controls apply to reflowable sections only; a book
    // of fixed-layout pages offers none of them, and fitting and zooming
    // apply to its pages.
    bool canResizeText() const override { return !m_allFixed; }
    int textSize() const override { return m_allFixed ? -1 : m_textSize; }
    void setTextSize(int size) override;
    int minTextSize() const override { return m_allFixed ? -1 : 1; }
    int maxTextSize() const override { return m_allFixed ? -1 : 11; }
    bool canScale() const override { return true; }
    double scale() const override { return showingFixed() ? m_fixedScale : m_scale; }
    void setScale(double scale) override;
    double minScale() const override { return showingFixed() ? 0.25 : 0.5; }
    double maxScale() const override { return showingFixed() ? 4.0 : 3.0; }
    bool canFitToWidth() const override { return m_anyFixed; }
    bool canFitToHeight() const override { return m_anyFixed; }
    void fitToWidth() override;
    void fitToHeight() override;
    bool isFitToWidth() const override { return m_anyFixed && m_fit == Fit::width; }
    bool isFitToHeight() const override { return m_anyFixed && m_fit == Fit::height; }
    bool canSetFacingPages() const override { return !m_allFixed || m_readerChoosesSpreads; }
    bool preferFacingPages() const override { return m_facing; }
    void setPreferFacingPages(bool prefer) override;
    bool canSetContinuousScroll() const override { return !m_allFixed; }
    bool continuousScroll() const override { return m_continuous; }
    void setContinuousScroll(bool continuous) override;
    bool isBookReflowable() const override { return !m_allFixed; }
    QNBookContentControls *contentControls() override { return m_allFixed ? nullptr : &m_controls; }

    void setScrollBarVisibility(bool hideVertical, bool hideHorizontal) override;
    void setSectionEndRoom(int pixels) override;
    // A book's sound and video stop when its view goes.
    void viewWillDisappear() override;

    void search(const QString &with) override;
    void clearTextSelection() override;
    void refreshPlaceholder() override;

    // Selection, highlights and the marks in the page.
    void getSelectionTextAsync(QNTaskDelegateForString *delegate) override;
    void highlightSelectedText(const QString &context) override;
    void copySelectedText() override;
    QNContentPointOfInterestSet *contentPointOfInterestSet() override;
    EpubAnnotationLayer *annotationLayer() const { return m_annotationLayer; }

    QString pageLabel(const BookViewLocation &location) const override
    {
        return m_locator.pageLabel(location);
    }
    QString chapterTitle(const BookViewLocation &location) const override
    {
        return m_locator.chapterTitle(location);
    }
    std::optional<BookViewLocation> locationOfPageLabel(const QString &label) const override
    {
        return m_locator.locationOfPageLabel(label);
    }
    const BookLocator &locator() const { return m_locator; }

    Layout layout() const;
    int currentSectionIndex() const { return m_section; }
    // The fixed-layout pages shown, by spine index: left, then right (a
    // single page alone); empty while a reflowable section shows.
    QList<int> shownPages() const;
    bool isLoading() const override { return m_loading; }
    bool isShowingFixedLayoutPages() const override { return showingFixed(); }
    bool shownWithItsFrame() const override { return m_shownWithItsFrame; }
    int pageInSection() const { return m_pageIndex; }
    int pagesInSection() const { return m_pageCount; }
    // Pages of a reflowable section shown side by side: 2 where facing pages
    // are wanted and the view is wide enough, else 1.
    int columnsShown() const { return m_columns; }
    // The size of the page as the page last reported it.
    QSizeF pageSize() const { return m_pageSize; }
    int searchMatchCount() const { return m_searchMatches; }
    // The message shown in place of a section that could not be shown; null
    // while the section shows.
    QString failureShown() const;
    QWebEngineView *webView() const { return m_webView; }
    BookRequestInterceptor *requestInterceptor() const { return m_interceptor; }

    // Asks the page what it shows at a location (tests and tools); the answer
    // comes as `probed`.
    void probe(const std::optional<BookViewLocation> &location, const QString &tag);
    // The time after which a section load counts as long.
    void setLongLoadThreshold(int ms) { m_longLoad.setInterval(ms); }
    // Whether the next section is made ahead in a page of its own under the
    // shown one while the reader is on a section's last page, to be raised
    // on the turn, and End's place elsewhere (on unless turned off: tests
    // and benchmarks compare).
    void setNextSectionAhead(bool ahead);
    // The next section is laid out ahead and the turn would raise it.
    bool isNextSectionAhead() const { return m_ahead.section >= 0 && !m_ahead.target && !m_ahead.state.isEmpty(); }
    // And its view holds its frame: the turn shows it as it is, at once.
    bool isNextSectionFramed() const { return isNextSectionAhead() && m_ahead.framed; }
    // While no next section is wanted ahead (the shown page is not its
    // section's last), End's place is made ahead in the same page, when it
    // lies in another section of formulas shown the same way; the jump to it
    // raises it.
    void setEndTarget(const std::optional<BookViewLocation> &target) override;
    // From the page shown now, End's place is one to make ahead.
    bool isEndToBeMadeAhead() const { return endAheadSection() >= 0; }
    // End's place is laid out ahead and the jump to it would raise it; and
    // its view holds its frame.
    bool isEndAhead() const { return m_ahead.section >= 0 && m_ahead.target && !m_ahead.state.isEmpty(); }
    bool isEndFramed() const { return isEndAhead() && m_ahead.framed; }

signals:
    void probed(const QVariantMap &answer);
    void searchFinished(int matches);
    void stateReported();

protected:
    void show(const BookViewLocation &location) override;
    void annotationsReplaced() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void animatedResizeEnded() override;

private:
    friend class EpubAnnotationLayer;

    // A page of the book with what it is shown through and talks over.
    struct PageParts
    {
        BookPage *page = nullptr;
        QWebEngineView *view = nullptr;
        QWebChannel *channel = nullptr;
        BookPageBridge *bridge = nullptr;
    };
    // Makes `page` a page of the book: its settings, the engine's script, its
    // channel and bridge, and its view in the book view's.
    PageParts makePage(BookPage *page);
    // The shown page's signals, and those of the page made ahead.
    void connectShownPage();
    void connectAheadPage();
    void disconnectPage(const PageParts &parts);

    void loadSection(int index, const QVariantMap &target);
    // What every load does first: the delegate hears of it, and the
    // placeholder shows, at once or after a short while (see below).
    void beginLoading();
    void showPlaceholder();
    // Fixed-layout pages: the units a page turn moves through, and showing one.
    enum class Fit { page, width, height, none };
    void prepareNextSection();
    QVariantMap openCommand() const;
    QVariantMap openCommand(int section, const QVariantMap &target) const;
    // Puts the opening of `section` at `target` into `page`'s next load, with
    // `highlights` (empty for none); returns it. Opened for its `firstScreen`,
    // the page typesets the formulas of that screen only until it is told it
    // shows.
    QVariantMap carryOpening(BookPage *page, const QUrl &url, int section, const QVariantMap &target,
                             const QString &highlights, bool firstScreen = false);
    // The next section made ahead: made when the shown page is its section's
    // last, dropped on any change that would show it otherwise, swapped in
    // on the turn.
    void aheadSoon();
    void prepareAhead();
    // The next section, when it is one to make ahead: from the last page
    // of the shown one (`atTheEnd`) or from anywhere in it.
    int aheadSection(bool atTheEnd = true) const;
    // End's section, when its place is one to make ahead from the shown page.
    int endAheadSection() const;
    // What the page made ahead is to hold now: a section, and End's place in
    // it (none for the next section, opened at its start).
    struct AheadWant
    {
        int section = -1;
        std::optional<BookViewLocation> target;
    };
    AheadWant aheadWanted() const;
    bool holdsAhead(const AheadWant &want) const;
    void dropAhead();
    // The page made ahead could not show its section: let go.
    void failAhead();
    // The hidden page waiting for the next section made ahead gives its
    // renderer back once it has waited a while unused.
    void releaseSparePageSoon();
    void releaseSparePage();
    void onAheadReport(const QVariantMap &event);
    // The size of the page made ahead, as it reported its layout.
    QSizeF aheadPageSize() const;
    bool swapInAhead();
    // The jump to `location` raises End's place made ahead, when it holds it.
    bool swapInEndAhead(const BookViewLocation &location);
    // Raises the page made ahead of `section` in place of the shown one, and
    // tells it as its load would (of the place jumped to, for End's).
    void raiseAhead(int section, const std::optional<BookViewLocation> &jumpedTo);
    void onAheadViewFrameDrawn();
    void onAheadViewQuiet();
    // The page made ahead is to draw its frame anew (another layout, another
    // section, or none).
    void forgetAheadFrame();
    // Once a page drew its frame: its view's window renders once more, and
    // `onDrawn` hears of that render and of each after it (each showing the
    // newest frame the engine handed the view).
    void watchViewRenders(QWebEngineView *view, QMetaObject::Connection &drawn,
                          void (EpubBookViewController::*onDrawn)());
    // The page swapped out stays over the one swapped in until the view
    // holds that one's frame, when it was still to come at the turn.
    void uncoverSwappedIn();
    bool showingFixed() const;
    void loadUnit(int unit, const QVariantMap &target);
    void openFixed(int unit);
    void sendOpenFixed();
    QVariantMap fixedLayoutData() const;
    void rebuildSpreads();
    void onFixedState(const QVariantMap &event);
    void onWheelPastEdge(const QVariantMap &event);
    // Tells the delegate what a state report of the page means.
    void announceState(const QVariantMap &event);
    // The edges, page counts and page size a state report tells.
    void takeReportedShape(const QVariantMap &event);
    void tellState(const QVariantMap &event, bool wasLoading);
    // A section's first report: whether its showing waits for the view to
    // hold the page's frame (no wait when nothing shows it on the screen).
    bool awaitFrame(const QVariantMap &event);
    // `marked`: the page drew the frame's mark (see frameMark()).
    void onPageFramed(int serial, bool marked);
    void onViewFrameDrawn();
    // The colour of the mark the page draws in the frame numbered `serial`,
    // and whether the view's surface holds the newest frame asked for.
    QColor frameMark(int serial) const;
    bool viewHoldsFrameMark() const;
    void stopAwaitingFrame();
    // The section loaded shows, as `event` (its state report) tells.
    void revealSection(const QVariantMap &event);
    void showIfAwaitingFrame();
    void onReport(const QVariantMap &event);
    void onLoaded(const QVariantMap &event);
    void onState(const QVariantMap &event);
    void onEdge(int delta);
    void onLink(const QUrl &url);
    void onImage(const QVariantMap &event);
    // A rectangle the page reported, as a menu location in the view.
    QNPopupMenuLocation menuLocation(const QVariant &pageRect) const;
    void onTap(const QVariantMap &event);
    void onLoadFailed(const QString &error);
    void finishLoading();
    void relayout();
    void send(const QVariantMap &command);
    // Sends a command that moves the page (a place, a turn, a new layout):
    // the page's reports from before it took it are no longer of its place.
    void sendMove(const QVariantMap &command);
    void sendTo(BookPageBridge *bridge, const QVariantMap &command);
    void reportEdges();
    QVariantMap layoutData() const;
    QVariantMap layoutData(int section) const;
    // The layout of a reflowable section.
    Layout layoutOf(int section) const;
    QVariantMap targetOf(const BookViewLocation &location) const;
    // A location in the section shown, or in `section` (a page of a spread).
    std::optional<BookViewLocation> locationOf(const QVariant &steps, int section = -1) const;
    BookViewLocation sectionStart(int index) const;
    // The address a section's document is loaded from.
    QUrl sectionUrl(int index) const;

    BookLocator m_locator;
    QList<BookSpineItem> m_spine;
    BookSpreads m_spreads;
    bool m_anyFixed = false;
    bool m_allFixed = false;
    bool m_readerChoosesSpreads = false; // some fixed-layout page leaves spreads to the reader
    bool m_landscape = false;
    Fit m_fit = Fit::page;
    double m_fixedScale = 1.0; // the scale fixed-layout pages show at
    double m_fixedZoom = 1.0; // the scale asked for, when not fitted
    double m_fixedFitScale = 1.0; // the scale that shows them whole
    bool m_pagesDocumentReady = false; // the document that holds fixed-layout pages answers
    int m_fixedSerial = 0;
    int m_overscrollDirection = 0; // scrolling past an edge: +1 the end, -1 the start
    double m_overscrolled = 0;     // how far, in the page's pixels
    QWebEngineProfile *m_profile = nullptr;
    BookSchemeHandler *m_handler = nullptr;
    BookRequestInterceptor *m_interceptor = nullptr;
    BookPage *m_page = nullptr;
    QWebEngineView *m_webView = nullptr;
    QLabel *m_placeholder = nullptr;
    QLabel *m_failure = nullptr; // in place of a section that could not be shown
    QWebChannel *m_channel = nullptr;
    BookPageBridge *m_bridge = nullptr;
    EpubAnnotationLayer *m_annotationLayer = nullptr;
    QTimer m_longLoad;
    // A section loading in place of one shown: until it shows, the section
    // left stays on the screen (the window's frames need not change for the
    // load); the placeholder covers it only when the new one takes longer.
    QTimer m_placeholderDelay;
    static constexpr int placeholderDelayMs = 150;
    // A section laid out, its showing waiting for the view's frame of it.
    bool m_awaitingFrame = false;
    bool m_pageFramed = false; // the page drew the frame of its newest layout
    int m_frameSerial = 0;
    bool m_shownWithItsFrame = false; // the last section shown came with the view's frame of it
    QVariantMap m_frameState; // the report shown once the frame is there
    QTimer m_frameWait; // the longest wait for the frame
    QTimer m_swapWait; // after the page drew it, the longest wait for the view
    QTimer m_markRetry; // the view's surface read again for the frame's mark
    static constexpr int markRetryMs = 8;
    bool m_frameMarked = false; // the frame awaited carries its mark
    QMetaObject::Connection m_swapConnection;
    QWebEngineView *m_covering = nullptr; // the page swapped out, over the one swapped in

    QNBookContentControls m_controls;
    int m_textSize = -1;
    double m_scale = 1.0;
    bool m_facing = false;
    bool m_continuous = false;
    bool m_hideVerticalScroller = false;
    bool m_hideHorizontalScroller = false;
    int m_sectionEndRoom = 0;
    QString m_search;
    int m_searchMatches = 0;

    // The page's state as last reported; queries answer from it.
    int m_section = -1;
    int m_unit = -1;
    bool m_loading = false;
    bool m_pageReady = false;
    QVariantMap m_pendingTarget;
    // The place a section's load was asked to show, while the page settles
    // (fonts, images, a new layout) and until the reader moves on.
    static constexpr int targetSettleMs = 2000;
    // How long after a section shows the next one is prepared.
    static constexpr int nextSectionDelayMs = 50;
    // The longest a laid-out section waits for its frame before it shows,
    // and for the view's frame once the page drew its own.
    static constexpr int frameWaitMs = 150;
    static constexpr int swapWaitMs = 50;
    // After the view's first page: a spare page for the next book view
    // starts, once this one has settled.
    static constexpr int spareEngineDelayMs = 2000;
    bool m_shownOnce = false;
    static constexpr int maxTargetCorrections = 3;
    std::optional<BookViewLocation> m_targetToConfirm;
    // Where the page first showed that place.
    std::optional<BookViewLocation> m_targetLanding;
    QElapsedTimer m_targetSettling;
    int m_targetCorrections = 0;
    QVariantMap m_opening; // the opening the section's load carries
    // The next section made ahead, in a page of its own under the shown one.
    // Its page stays, hidden, once dropped or swapped out: the next one made
    // ahead loads in it.
    struct Ahead
    {
        PageParts parts;
        int section = -1; // none made ahead
        std::optional<BookViewLocation> target; // End's place it opened at; none: the section's start
        QVariantMap targetData; // that place, as the page is told it
        QSize size;       // the view's, as it was laid out
        QVariantMap opening;
        int awaitedSequence = 0;
        bool pageReady = false;
        bool openedItself = true; // with what its load carried
        QVariantMap state; // its report of the place it opened at, once laid out
        QList<QVariantMap> drawn; // its reports of the highlights it drew
        // Its view's frame of that layout: asked of the page once laid out,
        // drawn by the page, then held by the view once the view drew since.
        int frameSerial = 0;
        bool pageFramed = false;
        bool framed = false;
        QMetaObject::Connection frames;
    };
    Ahead m_ahead;
    // After the page made ahead drew its frame: the view's quiet that tells
    // it holds that frame (a person's turn comes later still).
    QTimer m_aheadQuiet;
    static constexpr int aheadQuietMs = 120;
    // A page swapped out or let go keeps its renderer this long: a section
    // of one page makes the next ahead in it at once, with that renderer.
    static constexpr int spareReleaseDelayMs = 1000;
    QTimer m_spareRelease;
    bool m_aheadWanted = true;
    std::optional<BookViewLocation> m_endTarget;
    bool m_endAheadFailed = false; // its section could not be shown ahead
    bool m_aheadQueued = false;
    int m_reportedSequence = 0; // of the shown page's last state report
    // Commands to the page are numbered; a state report names the last one
    // the page had taken. Reports from before the last move asked for are
    // of a place already left.
    int m_sequence = 0;
    int m_awaitedSequence = 0;
    std::optional<BookViewLocation> m_start;
    std::optional<BookViewLocation> m_end;
    bool m_atStart = true;
    bool m_atEnd = true;
    bool m_shorter = false;
    int m_pageIndex = 0;
    int m_pageCount = 1;
    int m_columns = 1;
    QSizeF m_pageSize;
};

} // namespace tessellor
