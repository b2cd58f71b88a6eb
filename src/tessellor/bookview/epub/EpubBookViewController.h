#pragma once

#include "tessellor/bookview/BookLocator.h"
#include "tessellor/bookview/ViewerBookViewController.h"
#include "tessellor/bookview/epub/AheadRaise.h"
#include "tessellor/bookview/epub/FixedPagesView.h"
#include "tessellor/bookview/epub/PageGestures.h"
#include "tessellor/bookview/epub/PageState.h"
#include "tessellor/bookview/epub/ReadingLayout.h"
#include "tessellor/bookview/epub/SectionFailures.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVariantMap>

class QWebEngineProfile;
class QWebEngineView;

namespace tessellor {

class BookPage;
class EpubAnnotationLayer;
class EpubSpeechTextSource;
class BookRequestInterceptor;
class BookSchemeHandler;
class SectionLoad;
class SectionPage;

// The book view of an EPUB book: one section at a time in a web engine page
// of its own off-the-record profile. A reflowable section is scrolled (the
// default), paginated in columns, or scrolled on from section to section; a
// fixed-layout page is shown whole, scaled to fit, alone or beside another
// as a spread.
//
// It holds two pages (SectionPage): the one shown and a spare one under it,
// in which the next section (or End's place) is made ahead (SectionAhead, as
// AheadPolicy says); the turn that raises it swaps the two (AheadRaise). What
// covers the page while it has nothing to show, and the wait for the view to
// hold the engine's frame of a section laid out, are the SectionLoad's; a
// section that cannot be shown the SectionFailures'; fixed-layout pages are
// the FixedPagesView's, in the shown page's pages document. What the reader
// does on the page is the PageGestures', the reader's marks the
// EpubAnnotationLayer's, each handed the shown page.
class EpubBookViewController : public ViewerBookViewController,
                               private AheadRaise::Host,
                               private SectionFailures::Host,
                               private PageGestures::Host,
                               private FixedPagesView::Host
{
    Q_OBJECT
public:
    enum class Layout { scrolled, paginated, continuous, fixed };
    Q_ENUM(Layout)
    using Fit = FixedLayoutPages::Fit;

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
    bool canResizeText() const override { return !fixed().all(); }
    int textSize() const override { return fixed().all() ? -1 : m_reading.textSize; }
    void setTextSize(int size) override;
    int minTextSize() const override { return fixed().all() ? -1 : 1; }
    int maxTextSize() const override { return fixed().all() ? -1 : 11; }
    bool canScale() const override { return true; }
    double scale() const override { return showingFixed() ? fixed().scale() : m_reading.scale; }
    void setScale(double scale) override;
    double minScale() const override { return showingFixed() ? FixedLayoutPages::minScale : ReadingLayout::minScale; }
    double maxScale() const override { return showingFixed() ? FixedLayoutPages::maxScale : ReadingLayout::maxScale; }
    bool canFitToWidth() const override { return fixed().any(); }
    bool canFitToHeight() const override { return fixed().any(); }
    void fitToWidth() override;
    void fitToHeight() override;
    bool isFitToWidth() const override { return fixed().any() && fixed().fit() == Fit::width; }
    bool isFitToHeight() const override { return fixed().any() && fixed().fit() == Fit::height; }
    bool canSetFacingPages() const override { return !fixed().all() || fixed().readerChoosesSpreads(); }
    bool preferFacingPages() const override { return m_reading.facing; }
    void setPreferFacingPages(bool prefer) override;
    bool canSetContinuousScroll() const override { return !fixed().all(); }
    bool continuousScroll() const override { return m_reading.continuous; }
    void setContinuousScroll(bool continuous) override;
    bool isBookReflowable() const override { return !fixed().all(); }
    QNBookContentControls *contentControls() override { return fixed().all() ? nullptr : &m_reading.controls; }
    const QNBookContentControls &controls() const { return m_reading.controls; }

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
    // Read aloud: the text of reflowable sections, and the sentence spoken
    // marked in them.
    std::shared_ptr<QNSpeechTextSource> speechTextSource() override;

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
    bool isLoading() const override;
    // The sections before the place and its part of its own, each section
    // weighing its document's size; 1 on the book's last screen.
    std::optional<double> shareRead() const override;
    bool isShowingFixedLayoutPages() const override { return showingFixed(); }
    bool shownWithItsFrame() const override;
    int pageInSection() const { return shape().page; }
    int pagesInSection() const { return shape().pageCount; }
    // Pages of a reflowable section shown side by side: 2 where facing pages
    // are wanted and the view is wide enough, else 1.
    int columnsShown() const { return shape().columns; }
    // The size of the page as the page last reported it.
    QSizeF pageSize() const { return shape().size; }
    int searchMatchCount() const { return m_searchMatches; }
    // The message shown in place of a section that could not be shown; null
    // while the section shows.
    QString failureShown() const;
    QWebEngineView *webView() const;
    // The page shown, and whether it takes commands now (its section opened,
    // or the document of fixed-layout pages answers).
    SectionPage *shownPage() const override { return m_shown; }
    bool isPageAnswering() const;
    BookRequestInterceptor *requestInterceptor() const { return m_interceptor; }

    // Asks the page what it shows at a location (tests and tools); the answer
    // comes as `probed`.
    void probe(const std::optional<BookViewLocation> &location, const QString &tag);
    // The time after which a section load counts as long.
    void setLongLoadThreshold(int ms);
    // Whether the next section is made ahead in a page of its own under the
    // shown one while the reader is on a section's last page, to be raised
    // on the turn, and End's place elsewhere (on unless turned off: tests
    // and benchmarks compare).
    void setNextSectionAhead(bool ahead) { m_raise->ahead().setWanted(ahead); }
    // The next section is laid out ahead and the turn would raise it.
    bool isNextSectionAhead() const { return m_raise->isNextLaidOut(); }
    // And its view holds its frame: the turn shows it as it is, at once.
    bool isNextSectionFramed() const { return m_raise->isNextFramed(); }
    // While no next section is wanted ahead (the shown page is not its
    // section's last), End's place is made ahead in the same page, when it
    // lies in another section of formulas shown the same way; the jump to it
    // raises it.
    void setEndTarget(const std::optional<BookViewLocation> &target) override
    {
        m_raise->ahead().setEndTarget(target);
    }
    // From the page shown now, End's place is one to make ahead.
    bool isEndToBeMadeAhead() const { return m_raise->ahead().end() >= 0; }
    // End's place is laid out ahead and the jump to it would raise it; and
    // its view holds its frame.
    bool isEndAhead() const { return m_raise->isEndLaidOut(); }
    bool isEndFramed() const { return m_raise->isEndFramed(); }
    // The place shown, and the first place after the page, as a location in
    // the section shown or in `section` (a page of a spread).
    std::optional<BookViewLocation> locationOf(const QVariantMap &steps, int section = -1) const;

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
    // It shows the sections it speaks and the places it follows.
    friend class EpubSpeechTextSource;

    // A page of the book in the book view's widget, its signals heard as
    // those of the shown page or of the spare one, whichever it is.
    SectionPage *makePage(BookPage *page);
    const PageState &shape() const;

    // `settles`: the page keeps `target` while it settles (a place jumped to).
    void loadSection(int index, const QVariantMap &target, bool settles = false);
    // What every load does first: the delegate hears of it, and the
    // placeholder shows, at once or after a short while.
    void beginLoading() override;
    void leaveSection() override;
    // A section that failed (SectionFailures' host).
    int shownSection() const override { return m_section; }
    BookViewLocation placeFailed() override;
    void tellFailed(const BookViewLocation &where, const QString &error) override;
    void prepareNextSection();
    // The opening of the section shown at the place asked for.
    QVariantMap shownOpening() const;
    void relayout();
    void send(const QVariantMap &command);
    void sendMove(const QVariantMap &command);
    QVariantMap layoutData(int section) const;
    // The layout of a reflowable section.
    Layout layoutOf(int section) const;
    BookViewLocation sectionStart(int index) const;
    // The address a section's document is loaded from.
    QUrl sectionUrl(int index) const;

    // The shown page's reports, through a table by their type.
    void onReport(const QVariantMap &event);
    void onLoaded(const QVariantMap &event);
    void onState(const QVariantMap &event);
    // Tells the delegate what a state report of the page means.
    void announceState(const PageState &state);
    void tellState(const PageState &state, bool wasLoading);
    // A section's first report: whether its showing waits for the view to
    // hold the page's frame (no wait when nothing shows it on the screen).
    bool awaitFrame(const PageState &state);
    // The section loaded shows, as `state` (its state report) tells.
    void revealSection(const PageState &state);
    void showIfAwaitingFrame();
    void reportEdges();
    void onEdge(int delta);
    void onLink(const QUrl &url);
    // Scrolling on past the section's edge (PageGestures' host).
    bool scrollsOnPast(int delta) const override;
    void scrollOnPast(int delta) override;

    // The page made ahead (AheadRaise's host).
    SectionPage *makeSparePage() override;
    void openAhead(SectionPage *page, int section, const QVariantMap &target, bool endsPlace) override;
    QVariantMap openCommand(int section, const QVariantMap &target) const override;
    // Takes the raised page as the shown one, and tells it as its load would
    // (of the place jumped to, for End's).
    void showRaised(SectionPage *page, int section, bool framed,
                    const std::optional<BookViewLocation> &jumpedTo) override;
    void dropAhead() { m_raise->ahead().drop(); }

    bool showingFixed() const;
    const FixedLayoutPages &fixed() const { return m_fixedView->pages(); }
    void loadUnit(int unit, const QVariantMap &target);
    void openFixed(int unit);
    void rebuildSpreads();
    // The fixed-layout pages (FixedPagesView's host).
    int shownUnit() const override { return m_unit; }
    FixedLayoutPages::Look fixedLook() const override;
    QString fixedSearch() const override { return m_search; }
    QColor fixedSearchMark() const override;
    void fixedPagesTold(const PageState &state, bool opened) override;

    BookLocator m_locator;
    QList<BookSpineItem> m_spine;
    QList<qint64> m_sectionSizes; // by spine index: its document's size in bytes (-1 unknown, 0 named before)
    FixedPagesView *m_fixedView = nullptr;
    QWebEngineProfile *m_profile = nullptr;
    BookSchemeHandler *m_handler = nullptr;
    BookRequestInterceptor *m_interceptor = nullptr;
    // Commands to every page are numbered from one count.
    int m_commandCount = 0;
    SectionPage *m_shown = nullptr;
    AheadRaise *m_raise = nullptr;
    SectionLoad *m_load = nullptr;
    SectionFailures *m_failures = nullptr;
    EpubAnnotationLayer *m_annotationLayer = nullptr;
    PageGestures *m_gestures = nullptr;
    std::shared_ptr<EpubSpeechTextSource> m_speech;

    ReadingLayout m_reading;
    QString m_search;
    int m_searchMatches = 0;

    int m_section = -1;
    int m_unit = -1;
    QVariantMap m_pendingTarget;
    bool m_pendingSettles = false;
    // How long after a section shows the next one is prepared.
    static constexpr int nextSectionDelayMs = 50;
    // After the view's first page: a spare page for the next book view
    // starts, once this one has settled.
    static constexpr int spareEngineDelayMs = 2000;
    std::optional<BookViewLocation> m_start;
    std::optional<BookViewLocation> m_end;
};

} // namespace tessellor
