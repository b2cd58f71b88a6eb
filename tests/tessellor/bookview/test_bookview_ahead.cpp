// The next section made ahead under the shown page while the reader is on a
// section's last page, and raised on the turn: what it reports and what works
// on it, against the load of the same section on the same turn. Elsewhere in
// a section the same page holds End's place made ahead, raised by the jump
// there.
#include "AnnotatedReader.h"
#include "support/Waits.h"

#include <csignal>

namespace {

// What the reader hears of a turn: the place, the page counts and edges,
// and the delegate's calls in their order.
struct TurnReport
{
    QString place;
    int section = -1;
    int page = -1;
    int pages = -1;
    int columns = 0;
    QSizeF pageSize;
    bool atStart = false;
    bool atEnd = false;
    QStringList calls;
    bool operator==(const TurnReport &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TurnReport &r)
{
    return out << r.place.toStdString() << " section " << r.section << " page " << r.page << "/" << r.pages
               << " columns " << r.columns << " " << r.pageSize.width() << "x" << r.pageSize.height() << " start "
               << r.atStart << " end " << r.atEnd << " [" << r.calls.join(' ').toStdString() << "]";
}

// A paginated book of a few pages a section, its window active and its page
// holding the keyboard.
struct PagedReader : AnnotatedReader
{
    explicit PagedReader(bool ahead, bool paginated = true)
        : AnnotatedReader(fixture::Options { .sections = 3, .paragraphsPerSection = 12, .lastDeclaresMath = true })
    {
        epub->setNextSectionAhead(ahead);
        epub->contentControls()->setPaginatedView(paginated);
    }

    [[nodiscard]] ::testing::AssertionResult openAndFocus()
    {
        if (auto result = open(); !result)
            return result;
        controller->view()->activateWindow();
        if (!QTest::qWaitForWindowActive(controller->view()))
            return ::testing::AssertionFailure() << "the window is not active";
        epub->webView()->setFocus();
        if (!testsupport::waitFor([&] { return epub->webView()->hasFocus(); }, engineWait))
            return ::testing::AssertionFailure() << "the page has not the keyboard";
        return ::testing::AssertionSuccess();
    }

    // Turns on to the last page (or screen) of the section shown.
    [[nodiscard]] ::testing::AssertionResult toSectionsLastPage()
    {
        for (int turns = 0; !delegate.atEnd; ++turns) {
            if (turns > 20)
                return ::testing::AssertionFailure() << "no last page";
            if (auto result = navigation([&] { epub->nextPage(); }); !result)
                return result;
        }
        return ::testing::AssertionSuccess();
    }

    [[nodiscard]] bool aheadReady() { return testsupport::waitFor([&] { return epub->isNextSectionAhead(); }, engineWait); }

    // Waits until the shown section has taken a change: what `shows` tells
    // of it is no longer `before`, and it is not loading.
    [[nodiscard]] bool changeShown(const std::function<QVariant()> &shows, const QVariant &before, QVariant *changed)
    {
        return testsupport::waitFor(
            [&] {
                *changed = shows();
                return *changed != before && !epub->isLoading();
            },
            engineWait);
    }

    // The view of the next section made ahead, under the shown one.
    QWebEngineView *aheadView() const
    {
        for (QWebEngineView *view : controller->view()->findChildren<QWebEngineView *>()) {
            if (view != epub->webView() && view->isVisible())
                return view;
        }
        return nullptr;
    }

    TurnReport turn(::testing::AssertionResult *result) { return moved([&] { epub->nextPage(); }, result); }

    // What the reader hears of a move: a turn, a jump.
    TurnReport moved(const std::function<void()> &move, ::testing::AssertionResult *result)
    {
        const int before = int(delegate.events.size());
        *result = navigation(move);
        TurnReport report;
        report.place = epub->currentLocation() ? epub->currentLocation()->getCFI() : QString();
        report.section = epub->currentSectionIndex();
        report.page = epub->pageInSection();
        report.pages = epub->pagesInSection();
        report.columns = epub->columnsShown();
        report.pageSize = epub->pageSize();
        report.atStart = delegate.atStart;
        report.atEnd = delegate.atEnd;
        report.calls = delegate.events.mid(before);
        // A load that takes long says so on the way, at its own pace.
        report.calls.removeAll(QStringLiteral("longLoad"));
        return report;
    }
};

} // namespace

TEST(EpubNextSectionAhead, TheTurnFromASectionsLastPageRaisesItAndReportsAsTheLoadDoes)
{
    for (const bool paginated : { true, false }) {
    std::optional<TurnReport> loaded;
    for (const bool ahead : { false, true }) {
        SCOPED_TRACE(std::string(paginated ? "in pages, " : "scrolled, ") + (ahead ? "made ahead" : "loaded on the turn"));
        PagedReader r(ahead, paginated);
        ASSERT_TRUE(r.openAndFocus());
        ASSERT_TRUE(r.toSectionsLastPage());
        if (ahead) {
            ASSERT_TRUE(r.aheadReady());
        }
        QWebEngineView *before = r.epub->webView();
        ::testing::AssertionResult turned = ::testing::AssertionSuccess();
        const TurnReport report = r.turn(&turned);
        ASSERT_TRUE(turned);
        // The page made ahead is raised in place of the shown one, which
        // goes; the load shows the section in the page that was shown.
        EXPECT_EQ(r.epub->webView() != before, ahead);
        EXPECT_TRUE(r.epub->webView()->isVisible());
        EXPECT_EQ(before->isVisible(), !ahead);
        EXPECT_TRUE(r.epub->webView()->hasFocus()) << "the keyboard is on the page shown";
        EXPECT_EQ(report.section, 1);
        EXPECT_TRUE(r.epub->webView()->url().path().endsWith("ch1.xhtml"));
        if (!loaded)
            loaded = report;
        else
            EXPECT_EQ(report, *loaded);

        // It turns on and back as a loaded section does, back into the
        // section before at its last page.
        const QString start = report.place;
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->currentSectionIndex(), 1);
        EXPECT_NE(r.epub->currentLocation()->getCFI(), start);
        EXPECT_FALSE(r.delegate.atStart);
        ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
        ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
        EXPECT_EQ(r.epub->currentSectionIndex(), 0);
        EXPECT_TRUE(r.delegate.atEnd);
        if (ahead) {
            // Made ahead again there; a turn back lets it go.
            ASSERT_TRUE(r.aheadReady());
            ASSERT_TRUE(r.navigation([&] {
                r.epub->previousPage();
                EXPECT_FALSE(r.epub->isNextSectionAhead());
            }));
        }
    }
    }
}

TEST(EpubNextSectionAhead, HighlightsKeysAndTheSelectionMenuWorkOnTheRaisedPage)
{
    PagedReader r(true);
    const auto yellow = r.user->highlighters()[1];
    const auto early = r.annotations->createHighlight(
        rangeOf("epubcfi(/6/4[ch1]!/4/4[s1p0]/1:0)", "epubcfi(/6/4[ch1]!/4/4[s1p0]/1:9)", "Section 1"), yellow);
    ASSERT_TRUE(r.openAndFocus());
    ASSERT_TRUE(r.toSectionsLastPage());
    ASSERT_TRUE(r.aheadReady());
    QWebEngineView *before = r.epub->webView();
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    ASSERT_NE(r.epub->webView(), before) << "raised, not loaded";

    // The highlight it was made with is drawn, and told as drawn.
    ASSERT_TRUE(r.drawn(1));
    EXPECT_EQ(r.drawnHighlight(early.id).value("text").toString(), "Section 1");

    // Keys reach the raised page: all of its text selected from the keyboard.
    QWidget *keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(r.epub->webView() == keys || r.epub->webView()->isAncestorOf(keys)
                || r.epub->webView()->focusProxy() == keys);
    QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText.startsWith("Chapter 1"); }, engineWait))
        << r.delegate.selectedText.left(80).toStdString();
    r.epub->clearTextSelection();
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText.isEmpty(); }, engineWait));

    // A selection made with the mouse gets its menu and becomes a highlight.
    const auto [from, to] = r.textSpan("s1p1", 0, 20);
    r.drag(from, to);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText == "Section 1 paragraph 1"; }, engineWait))
        << r.delegate.selectedText.toStdString();
    ASSERT_TRUE(r.delegate.menuLocation);
    EXPECT_EQ(r.delegate.menuLocation->view, r.controller->view());
    EXPECT_TRUE(r.delegate.menuLocation->targetRect.adjusted(-2, -2, 2, 2).contains(from));
    r.epub->highlightSelectedText("made");
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.highlightsCreated.size() == 1; }, engineWait));
    EXPECT_EQ(r.highlights()->getTextRange(r.delegate.highlightsCreated.first().first)->getCFI(),
              "epubcfi(/6/4[ch1]!/4/6[s1p1]/1,:0,:21)");
    ASSERT_TRUE(r.drawn(2));
}

TEST(EpubNextSectionAhead, AChangeWhileItWaitsLetsItGoAndTheTurnShowsTheChange)
{
    struct Case
    {
        const char *name;
        std::function<void(PagedReader &)> change;
        // What a section shows of the change.
        std::function<QVariant(PagedReader &)> shows;
        bool laysOut = false; // the page is laid out anew and reports its place
    };
    const auto inPage = [](const char *script) {
        return [script](PagedReader &r) { return r.runInPage(QString::fromLatin1(script)); };
    };
    const QList<Case> cases {
        { "text size", [](PagedReader &r) { r.epub->setTextSize(8); },
          inPage("getComputedStyle(document.documentElement).fontSize"), true },
        { "search", [](PagedReader &r) { r.epub->search("meadow"); },
          inPage("document.querySelectorAll('[data-pagemoor-mark]').length > 0") },
        { "highlights",
          [](PagedReader &r) {
              for (const char *section : { "2[ch0]!/4/4[s0p0]", "4[ch1]!/4/4[s1p0]" }) {
                  const QString at = QStringLiteral("epubcfi(/6/%1/1:%2)").arg(QLatin1String(section));
                  r.annotations->createHighlight(rangeOf(at.arg(0), at.arg(9), "Section 0"),
                                                 r.user->activeHighlighter());
              }
          },
          [](PagedReader &r) { return QVariant(r.epub->annotationLayer()->drawnHighlightCount()); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PagedReader r(true);
        ASSERT_TRUE(r.openAndFocus());
        ASSERT_TRUE(r.toSectionsLastPage());
        ASSERT_TRUE(r.aheadReady());
        const QVariant before = c.shows(r);
        if (c.laysOut)
            ASSERT_TRUE(r.navigation([&] {
                c.change(r);
                EXPECT_FALSE(r.epub->isNextSectionAhead()) << "let go at once";
            }));
        else
            c.change(r);
        EXPECT_FALSE(r.epub->isNextSectionAhead()) << "let go at once";
        // The shown section takes the change; the next one may be made ahead
        // again, with it.
        QVariant changed;
        ASSERT_TRUE(r.changeShown([&] { return c.shows(r); }, before, &changed));
        ASSERT_TRUE(r.toSectionsLastPage());
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        ASSERT_EQ(r.epub->currentSectionIndex(), 1);
        EXPECT_TRUE(testsupport::waitFor([&] { return c.shows(r) == changed; }, engineWait))
            << c.shows(r).toString().toStdString() << " against " << changed.toString().toStdString();
    }
}

TEST(EpubNextSectionAhead, ItsRendererEndingLetsItGoQuietlyAndTheShownPageStays)
{
    PagedReader r(true);
    ASSERT_TRUE(r.openAndFocus());
    ASSERT_TRUE(r.toSectionsLastPage());
    ASSERT_TRUE(r.aheadReady());
    QWebEngineView *ahead = r.aheadView();
    ASSERT_NE(ahead, nullptr);
    const qint64 renderer = ahead->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    // A renderer of its own: what ends it leaves the shown page's alone.
    ASSERT_NE(renderer, r.epub->webView()->page()->renderProcessPid());
    const QString shown = r.epub->currentLocation()->getCFI();
    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return !r.epub->isNextSectionAhead(); }, engineWait));
    EXPECT_EQ(r.delegate.count("failed"), 0);
    EXPECT_TRUE(r.epub->failureShown().isEmpty());
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), shown);
    EXPECT_TRUE(r.runInPage("document.URL").toString().endsWith("ch0.xhtml"));
    // The turn loads the next section as it would have without it.
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_TRUE(r.epub->failureShown().isEmpty());
    EXPECT_TRUE(r.runInPage("document.URL").toString().endsWith("ch1.xhtml"));
}

namespace {

// Whether a process of this pid still runs (an ended one its parent has not
// reaped yet counts as ended).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype state = line.lastIndexOf(')') + 2;
    return state < line.size() && line.at(state) != 'Z' && line.at(state) != 'X';
}

} // namespace

TEST(EpubNextSectionAhead, APageThatWaitsHiddenHoldsNoRenderer)
{
    // The page that waits hidden for the next section made ahead: the one
    // a turn back let go, and the one the turn swapped out.
    struct Case
    {
        const char *name;
        bool turnOn; // the turn raises the page made ahead; otherwise a turn back lets it go
    };
    for (const Case &c : { Case { "let go by a turn back", false }, Case { "swapped out by the turn", true } }) {
        SCOPED_TRACE(c.name);
        PagedReader r(true);
        ASSERT_TRUE(r.openAndFocus());
        ASSERT_TRUE(r.toSectionsLastPage());
        ASSERT_TRUE(r.aheadReady());
        QWebEngineView *shown = r.epub->webView();
        QWebEngineView *ahead = r.aheadView();
        ASSERT_NE(ahead, nullptr);
        const qint64 shownRenderer = shown->page()->renderProcessPid();
        const qint64 aheadRenderer = ahead->page()->renderProcessPid();
        ASSERT_GT(aheadRenderer, 0);
        ASSERT_NE(aheadRenderer, shownRenderer);
        QWebEngineView *waiting = c.turnOn ? shown : ahead;
        const qint64 released = c.turnOn ? shownRenderer : aheadRenderer;
        ASSERT_TRUE(r.navigation([&] {
            if (c.turnOn)
                r.epub->nextPage();
            else
                r.epub->previousPage();
        }));
        ASSERT_EQ(r.epub->webView(), c.turnOn ? ahead : shown);
        EXPECT_EQ(r.epub->currentSectionIndex(), c.turnOn ? 1 : 0);
        EXPECT_FALSE(waiting->isVisible());
        EXPECT_TRUE(testsupport::waitFor([&] { return !processRuns(released); }, engineWait))
            << "the hidden page's renderer still runs";
        EXPECT_TRUE(processRuns(r.epub->webView()->page()->renderProcessPid())) << "the shown page's renderer runs on";

        // The next section is made ahead in the page that waited, and the
        // turn raises it.
        ASSERT_TRUE(r.toSectionsLastPage());
        ASSERT_TRUE(r.aheadReady());
        EXPECT_TRUE(waiting->isVisible());
        const int section = r.epub->currentSectionIndex();
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        EXPECT_EQ(r.epub->webView(), waiting) << "raised, not loaded";
        EXPECT_EQ(r.epub->currentSectionIndex(), section + 1);
        EXPECT_TRUE(r.runInPage("document.URL").toString().endsWith(QStringLiteral("ch%1.xhtml").arg(section + 1)));
        EXPECT_EQ(r.delegate.count("failed"), 0);
    }
}

namespace {

// End's places in the book of three sections: its last words (the book's
// end, on its last page), and the last section's start (a contents entry).
const char *const bookEnd = "epubcfi(/6/6[ch2]!/4/26[s2p11]/1:520)";
const char *const lastSection = "epubcfi(/6/6[ch2])";

BookViewLocation at(const char *cfi)
{
    return *BookViewLocation::fromCfi(QString::fromLatin1(cfi));
}

// When the document the page shows was made, on the clock of the epoch.
qint64 documentMadeAt(PagedReader &r)
{
    return qint64(r.runInPage("performance.timeOrigin").toDouble());
}

} // namespace

TEST(EpubEndAhead, TheJumpToEndsPlaceRaisesItAndReportsAsTheLoadDoes)
{
    for (const bool paginated : { true, false }) {
        for (const char *target : { bookEnd, lastSection }) {
            std::optional<TurnReport> loaded;
            std::optional<QImage> loadedShot;
            for (const bool ahead : { false, true }) {
                SCOPED_TRACE(std::string(paginated ? "in pages, " : "scrolled, ") + target
                             + (ahead ? ", made ahead" : ", loaded on the jump"));
                PagedReader r(true, paginated);
                const auto mark = r.annotations->createHighlight(
                    rangeOf("epubcfi(/6/6[ch2]!/4/26[s2p11]/1:0)", "epubcfi(/6/6[ch2]!/4/26[s2p11]/1:9)",
                            "Section 2"),
                    r.user->activeHighlighter());
                ASSERT_TRUE(r.openAndFocus());
                ASSERT_FALSE(r.delegate.atEnd) << "the first page is not the section's last";
                if (ahead) {
                    r.epub->setEndTarget(at(target));
                    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->isEndFramed(); }, engineWait));
                    EXPECT_FALSE(r.epub->isNextSectionAhead());
                }
                QWebEngineView *shown = r.epub->webView();
                QWebEngineView *madeAhead = r.aheadView();
                ASSERT_EQ(madeAhead != nullptr, ahead);
                QSignalSpy covered(r.controller.get(), &ViewerBookViewController::placeholderShown);
                const qint64 asked = QDateTime::currentMSecsSinceEpoch();
                ::testing::AssertionResult jumped = ::testing::AssertionSuccess();
                const TurnReport report = r.moved([&] { r.epub->navigate(at(target)); }, &jumped);
                ASSERT_TRUE(jumped);
                // Raised: the page made ahead shows, its document made before
                // the jump, nothing covering it on the way.
                EXPECT_EQ(r.epub->webView(), ahead ? madeAhead : shown);
                EXPECT_EQ(shown->isVisible(), !ahead);
                if (ahead) {
                    EXPECT_LT(documentMadeAt(r), asked) << "loaded again";
                    EXPECT_EQ(covered.count(), 0);
                    EXPECT_FALSE(r.epub->isEndAhead());
                }
                EXPECT_TRUE(r.epub->webView()->hasFocus()) << "the keyboard is on the page shown";
                EXPECT_EQ(report.section, 2);
                if (!loaded)
                    loaded = report;
                else
                    EXPECT_EQ(report, *loaded);
                // What shows at once is the place: the book's last page (or
                // screen) with its highlight, or the section's first.
                EXPECT_EQ(report.atEnd, target == bookEnd);
                EXPECT_EQ(report.atStart, target == lastSection);
                if (target == bookEnd) {
                    EXPECT_TRUE(r.probe(at(target)).value("visible").toBool());
                    ASSERT_TRUE(r.drawn(1));
                    EXPECT_EQ(r.drawnHighlight(mark.id).value("text").toString(), "Section 2");
                }
                // On the screen the same as the load shows, text and all.
                const QString shot = QStringLiteral("end-ahead-%1-%2-%3.png")
                                         .arg(paginated ? "paged" : "scrolled",
                                              target == bookEnd ? "end" : "start", ahead ? "raised" : "loaded");
                const auto dark = [](const QImage &image) {
                    int count = 0;
                    for (int y = 0; y < image.height(); y += 2)
                        for (int x = 0; x < image.width(); x += 2)
                            count += qGray(image.pixel(x, y)) < 96;
                    return count;
                };
                // Pixel for pixel, but for the top left corner's, where the
                // view reads the mark of the frame it waited for: a shade
                // of the page's ground, another for each frame asked for.
                const auto unmarked = [](QImage image) {
                    image.setPixel(0, 0, image.pixel(1, 0));
                    return image;
                };
                QImage screen;
                EXPECT_TRUE(r.screenShows(shot, [&](const QImage &image) {
                    return loadedShot ? unmarked(image) == unmarked(*loadedShot) : dark(image) > 500;
                }, &screen));
                if (!loadedShot)
                    loadedShot = screen;
                // It turns back as a loaded section does.
                ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
                EXPECT_EQ(r.epub->currentSectionIndex(), target == bookEnd ? 2 : 1);
            }
        }
    }
}

TEST(EpubEndAhead, AChangeOfLayoutOrTextSizeLetsItGoAndTheJumpStillLandsRight)
{
    struct Case
    {
        const char *name;
        std::function<void(PagedReader &)> change;
        std::function<QVariant(PagedReader &)> shows; // what a section shows of the change
    };
    const QList<Case> cases {
        { "text size", [](PagedReader &r) { r.epub->setTextSize(8); },
          [](PagedReader &r) { return r.runInPage("getComputedStyle(document.documentElement).fontSize"); } },
        { "layout", [](PagedReader &r) { r.epub->contentControls()->setPaginatedView(false); },
          [](PagedReader &r) { return QVariant(int(r.epub->layout())); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PagedReader r(true);
        ASSERT_TRUE(r.openAndFocus());
        r.epub->setEndTarget(at(bookEnd));
        ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->isEndAhead(); }, engineWait));
        QWebEngineView *madeAhead = r.aheadView();
        const QVariant before = c.shows(r);
        ASSERT_TRUE(r.navigation([&] {
            c.change(r);
            EXPECT_FALSE(r.epub->isEndAhead()) << "let go at once";
        }));
        QVariant changed;
        ASSERT_TRUE(r.changeShown([&] { return c.shows(r); }, before, &changed));
        // Made ahead again with the change, and raised by the jump.
        ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->isEndFramed(); }, engineWait));
        ::testing::AssertionResult jumped = ::testing::AssertionSuccess();
        const TurnReport raised = r.moved([&] { r.epub->navigate(at(bookEnd)); }, &jumped);
        ASSERT_TRUE(jumped);
        EXPECT_EQ(r.epub->webView(), madeAhead) << "raised, not loaded";
        EXPECT_EQ(c.shows(r), changed);
        EXPECT_TRUE(raised.atEnd);
        EXPECT_TRUE(r.probe(at(bookEnd)).value("visible").toBool());
        // As the load of the place with the change has it.
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(at(lastSection)); }));
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/2[ch0])")); }));
        r.epub->setEndTarget(std::nullopt);
        const TurnReport loaded = r.moved([&] { r.epub->navigate(at(bookEnd)); }, &jumped);
        ASSERT_TRUE(jumped);
        EXPECT_EQ(raised, loaded);
    }
}

TEST(EpubEndAhead, AnyOtherFarJumpLetsItGoAndLoadsItsPlace)
{
    const struct
    {
        const char *name;
        const char *to;
        int section;
    } jumps[] = {
        { "a place in End's section short of it", "epubcfi(/6/6[ch2]!/4/10[s2p3])", 2 },
        { "another section", "epubcfi(/6/4[ch1]!/4/12[s1p4])", 1 },
    };
    for (const auto &jump : jumps) {
        SCOPED_TRACE(jump.name);
        PagedReader r(true);
        ASSERT_TRUE(r.openAndFocus());
        r.epub->setEndTarget(at(bookEnd));
        ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->isEndAhead(); }, engineWait));
        QWebEngineView *shown = r.epub->webView();
        const qint64 asked = QDateTime::currentMSecsSinceEpoch();
        ASSERT_TRUE(r.navigation([&] {
            r.epub->navigate(at(jump.to));
            EXPECT_FALSE(r.epub->isEndAhead()) << "let go at once";
        }));
        EXPECT_EQ(r.epub->webView(), shown) << "loaded in the page shown";
        EXPECT_GE(documentMadeAt(r), asked);
        EXPECT_EQ(r.epub->currentSectionIndex(), jump.section);
        EXPECT_TRUE(r.probe(at(jump.to)).value("visible").toBool());
    }
}

TEST(EpubEndAhead, OnlyASectionOfFormulasElsewhereHasEndsPlaceMadeAhead)
{
    // A section of text shows at End's jump well in time: the page made
    // ahead would keep a renderer of its own for little.
    const struct
    {
        const char *name;
        bool declaresMath;
        const char *openAt;
        bool madeAhead;
    } cases[] = {
        { "a section of formulas", true, "epubcfi(/6/2[ch0])", true },
        { "a section of text", false, "epubcfi(/6/2[ch0])", false },
        { "the section shown", true, "epubcfi(/6/6[ch2]!/4/4[s2p0])", false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(fixture::Options { .sections = 3, .paragraphsPerSection = 12, .lastDeclaresMath = c.declaresMath });
        ASSERT_TRUE(r.open(at(c.openAt)));
        r.epub->setEndTarget(at(bookEnd));
        EXPECT_EQ(r.epub->isEndToBeMadeAhead(), c.madeAhead);
    }
}
