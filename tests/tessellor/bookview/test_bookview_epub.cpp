#include "EpubReader.h"

#include "tessellor/bookview/BookRequestInterceptor.h"
#include "support/Waits.h"

#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace tessellor;
using Comparison = BookViewLocation::Comparison;

namespace {

bool within(const BookViewLocation &location, const std::optional<BookViewLocation> &start,
            const std::optional<BookViewLocation> &end)
{
    if (!start || location.compare(*start) == Comparison::before)
        return false;
    return !end || location.compare(*end) == Comparison::before;
}

// The book, with one document that takes a while to read (a large file on a
// slow disk): its section's load takes longer than a moment.
class SlowDocumentSource : public BookViewSource
{
public:
    SlowDocumentSource(std::shared_ptr<const BookViewSource> book, QString slowPath, int ms)
        : m_book(std::move(book)), m_slowPath(std::move(slowPath)), m_ms(ms)
    {
    }
    QString bookId() const override { return m_book->bookId(); }
    Kind kind() const override { return m_book->kind(); }
    std::optional<QByteArray> readFile(const QString &path) const override
    {
        if (path == m_slowPath)
            QThread::msleep(m_ms);
        return m_book->readFile(path);
    }
    qint64 fileSize(const QString &path) const override { return m_book->fileSize(path); }
    QString mediaType(const QString &path) const override { return m_book->mediaType(path); }
    QList<BookSpineItem> spine() const override { return m_book->spine(); }
    QList<BookTarget> pageList() const override { return m_book->pageList(); }
    QList<BookTarget> contents() const override { return m_book->contents(); }

private:
    std::shared_ptr<const BookViewSource> m_book;
    QString m_slowPath;
    int m_ms;
};

// The view's placeholder: the label without a text over the page.
QLabel *placeholderOf(const Reader &r)
{
    for (QLabel *label : r.controller->view()->findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            return label;
    }
    return nullptr;
}

} // namespace

TEST(EpubBookView, ASectionLoadingInPlaceOfOneShownLeavesItOnTheScreenUnlessTheLoadTakesLong)
{
    Reader r(std::make_shared<SlowDocumentSource>(fixture::book(), QStringLiteral("OEBPS/ch3.xhtml"), 600),
             QSize(800, 600));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.controller->view()));
    QLabel *placeholder = placeholderOf(r);
    ASSERT_TRUE(placeholder);
    ASSERT_TRUE(r.open());
    EXPECT_TRUE(placeholder->isHidden());
    QSignalSpy covered(r.controller.get(), &ViewerBookViewController::placeholderShown);
    // Watched on every turn of the event loop while the load runs.
    bool coveredWhileLoading = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        coveredWhileLoading = coveredWhileLoading || (r.epub->isLoading() && placeholder->isVisible());
    });
    watch.start(0);

    const auto sectionStart = [&](int index) {
        return BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(index, r.source->spine()[index].itemrefId));
    };
    // The section left stays on the screen while the new one loads (a
    // section read ahead is quick, yet a busy machine may cover it too).
    ASSERT_TRUE(r.navigation([&] {
        r.epub->navigate(sectionStart(1));
        EXPECT_TRUE(r.epub->isLoading());
        EXPECT_TRUE(placeholder->isHidden());
    }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_TRUE(placeholder->isHidden());
    coveredWhileLoading = false;
    covered.clear();

    // A load that takes longer (a section not read ahead): the placeholder
    // covers the page meanwhile, and says so; it goes once the section shows.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(sectionStart(3)); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 3);
    EXPECT_TRUE(coveredWhileLoading);
    EXPECT_EQ(covered.count(), 1);
    EXPECT_TRUE(placeholder->isHidden());
    ASSERT_TRUE(r.framesDrawn());
    r.controller->view()->grab().save(testsupport::artifactPath(QStringLiteral("slow-section-shown.png")));
    EXPECT_TRUE(r.runInPage(QStringLiteral("(function(){var t=document.getElementById('h3').getBoundingClientRect().top;"
                                           "return t>=0&&t<window.innerHeight;})()"))
                    .toBool());
}

TEST(EpubBookView, ScrolledSectionsTurnToBothEndsOfTheBook)
{
    Reader r({.sections = 2, .paragraphsPerSection = 12});
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::scrolled);
    ASSERT_EQ(r.delegate.events.first(), "loading");
    EXPECT_LT(r.delegate.events.indexOf("loaded"), r.delegate.events.indexOf("didNavigate"));
    EXPECT_LT(r.delegate.events.indexOf("didNavigate"), r.delegate.events.indexOf("toEnd"));
    EXPECT_TRUE(r.delegate.atStart);
    EXPECT_FALSE(r.epub->hasPreviousPage());
    EXPECT_TRUE(r.epub->hasNextPage());
    const QString first = r.epub->currentLocation()->getCFI();
    EXPECT_TRUE(first.startsWith("epubcfi(/6/2[ch0]!/4/2[h0]/1:0")) << first.toStdString();

    // The start of a page always reads the same.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*r.epub->currentLocation()); }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), first);

    std::optional<BookViewLocation> last = r.epub->currentLocation();
    int turns = 0;
    while (r.epub->hasNextPage() && turns < 60) {
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); })) << turns;
        EXPECT_EQ(r.epub->currentLocation()->compare(*last), Comparison::after) << turns;
        last = r.epub->currentLocation();
        ++turns;
    }
    EXPECT_GT(turns, 2);
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_TRUE(r.delegate.atEnd);
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.delegate.count("pastLast"), 1);

    // Back over the section edge lands at the end of the previous section.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/4[ch1])")); }));
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 0);
    EXPECT_TRUE(r.delegate.atEnd);
    EXPECT_FALSE(r.delegate.atStart);
}

TEST(EpubBookView, PaginatedColumnsAndFacingPages)
{
    Reader r({.sections = 2, .paragraphsPerSection = 20});
    r.epub->contentControls()->setPaginatedView(true);
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::paginated);
    const int single = r.epub->pagesInSection();
    EXPECT_GT(single, 2);
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->pageInSection(), 1);
    const auto second = r.epub->currentLocation();
    EXPECT_TRUE(r.probe(second).value("visible").toBool());

    const QString paragraphNarrowerThanHalf =
        "document.getElementById('s0p3').getClientRects()[0].width < innerWidth / 2";
    EXPECT_FALSE(r.runInPage(paragraphNarrowerThanHalf).toBool());
    ASSERT_TRUE(r.navigation([&] { r.epub->setPreferFacingPages(true); }));
    EXPECT_TRUE(r.runInPage(paragraphNarrowerThanHalf).toBool()); // two columns side by side
    EXPECT_TRUE(within(*second, r.epub->currentLocation(), r.epub->currentPageEnd()))
        << second->getCFI().toStdString() << " " << r.epub->currentLocation()->getCFI().toStdString() << " "
        << (r.epub->currentPageEnd() ? r.epub->currentPageEnd()->getCFI().toStdString() : "-") << " page "
        << r.epub->pageInSection() << " events " << r.delegate.events.join(",").toStdString();
    r.controller->view()->grab().save(testsupport::artifactPath("bookview-paginated-facing.png"));

    while (r.epub->hasNextPage())
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_EQ(r.epub->pageInSection(), r.epub->pagesInSection() - 1);
    ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.epub->pageInSection(), r.epub->pagesInSection() - 2);
}

TEST(EpubBookView, TheShareReadIsTheTextBeforeThePlaceAndTheWholeBookOnItsLastScreen)
{
    // Chapters of 4, 30 and 12 paragraphs: the last begins well before the
    // book's end, however its contents count.
    auto source = std::make_shared<MemoryBookSource>(QStringLiteral("uneven"));
    const int lengths[] = { 4, 30, 12 };
    QList<BookTarget> contents;
    for (int s = 0; s < 3; ++s) {
        const QString path = QStringLiteral("OEBPS/ch%1.xhtml").arg(s);
        source->addSpineItem({ QStringLiteral("ch%1").arg(s), path, QStringLiteral("application/xhtml+xml") },
                             fixture::xhtml(QStringLiteral("Chapter %1").arg(s),
                                            QStringLiteral("<h1>Chapter %1</h1>").arg(s) + fixture::paragraphs(s, lengths[s])));
        contents.append({ QStringLiteral("Chapter %1").arg(s), path, QString(), 0 });
    }
    source->setContents(contents);
    const auto size = [&](int s) { return double(source->fileSize(QStringLiteral("OEBPS/ch%1.xhtml").arg(s))); };
    const double lastStarts = (size(0) + size(1)) / (size(0) + size(1) + size(2));
    ASSERT_LT(lastStarts, 0.85);

    for (const bool paginated : { false, true }) {
        SCOPED_TRACE(paginated ? "paginated" : "scrolled");
        Reader r(source, QSize(800, 600));
        r.epub->contentControls()->setPaginatedView(paginated);
        ASSERT_TRUE(r.open(BookViewLocation::fromEpubCfi(EpubCfi::forSpineItem(2, QStringLiteral("ch2")))));
        ASSERT_EQ(r.epub->currentSectionIndex(), 2);
        ASSERT_TRUE(r.epub->hasNextPage()) << "the last chapter takes more than a screen";
        EXPECT_DOUBLE_EQ(r.epub->shareRead().value_or(-1), lastStarts);

        // From the start, each turn reads on, the whole book at its last screen.
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/2[ch0])")); }));
        EXPECT_EQ(r.epub->shareRead().value_or(-1), 0.0);
        double before = 0;
        int turns = 0;
        bool inTheMiddle = false;
        while (r.epub->hasNextPage() && turns++ < 200) {
            ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
            const double share = r.epub->shareRead().value_or(-1);
            EXPECT_GE(share, before) << "turn " << turns;
            if (r.epub->hasNextPage())
                EXPECT_LT(share, 1.0) << "turn " << turns << " leaves more of the book to read";
            inTheMiddle = inTheMiddle || (r.epub->currentSectionIndex() == 1 && share > size(0) / (size(0) + size(1) + size(2)));
            before = share;
        }
        EXPECT_TRUE(inTheMiddle) << "a turn within the long chapter counts its part of it";
        ASSERT_FALSE(r.epub->hasNextPage());
        EXPECT_EQ(r.epub->currentSectionIndex(), 2);
        EXPECT_EQ(r.epub->shareRead(), 1.0);
    }
}

TEST(EpubBookView, OpensAtALocationAndAtAPageLabel)
{
    Reader r;
    const auto label = r.epub->locationOfPageLabel("12"); // section 1, paragraph 10
    ASSERT_TRUE(label);
    ASSERT_TRUE(r.open(label));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_EQ(r.epub->pageLabel(*r.epub->currentLocation()), "12");
    EXPECT_EQ(r.epub->chapterTitle(*r.epub->currentLocation()), "Chapter 1");
    EXPECT_TRUE(r.probe(label).value("visible").toBool());

    const auto cfi = BookViewLocation::fromCfi("epubcfi(/6/6[ch2]!/4/42[s2p20]/1:0)");
    // While its section loads, the reader's place is where it goes, not the
    // section's start: a step back from there starts from it.
    ASSERT_TRUE(r.navigation([&] {
        r.epub->navigate(*cfi);
        EXPECT_TRUE(r.epub->isLoading());
        EXPECT_EQ(r.epub->currentLocation()->getCFI().toStdString(), cfi->getCFI().toStdString());
    }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 2);
    const QVariantMap shown = r.probe(cfi);
    EXPECT_TRUE(shown.value("visible").toBool());
    EXPECT_TRUE(shown.value("text").toString().startsWith("Section 2 paragraph 20")) << shown.value("text").toString().toStdString();

    // A place the book does not have is refused and still reported.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/80)")); }));
    EXPECT_EQ(r.delegate.count("didBlockNavigation"), 1);
    EXPECT_EQ(r.epub->currentSectionIndex(), 2);
}

TEST(EpubBookView, AJumpShowsItsPlaceAndKeepsItWhileContentAboveItGrowsButNotAgainstTheReader)
{
    const QString growAbove = QStringLiteral(
        "(function(){var d=document.createElement('div');d.style.height='2400px';"
        "document.body.insertBefore(d,document.body.firstChild);return true;})()");
    const auto reports = [](const Reader &r) { return r.delegate.count("didScroll") + r.delegate.count("didNavigate"); };
    {
        // Paginated: a picture that comes in late above the place pushes it
        // pages on; the page follows it.
        Reader r;
        r.epub->contentControls()->setPaginatedView(true);
        ASSERT_TRUE(r.open());
        const auto label = r.epub->locationOfPageLabel("22");
        ASSERT_TRUE(label);
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*label); }));
        EXPECT_TRUE(r.probe(label).value("visible").toBool());
        const int before = reports(r);
        ASSERT_TRUE(r.runInPage(growAbove).toBool());
        ASSERT_TRUE(testsupport::waitFor([&] { return reports(r) > before && !r.epub->isLoading(); }, engineWait));
        ASSERT_TRUE(r.framesDrawn());
        EXPECT_TRUE(r.probe(label).value("visible").toBool()) << r.delegate.events.join(",").toStdString();
    }
    {
        // Scrolled: the reader scrolls on from the place right after the
        // jump, while the page still settles: the page stays where the
        // reader took it.
        Reader r;
        ASSERT_TRUE(r.open());
        const auto label = r.epub->locationOfPageLabel("22");
        ASSERT_TRUE(label);
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*label); }));
        const int before = r.delegate.count("didScroll");
        const double top = r.runInPage(QStringLiteral("window.scrollY")).toDouble();
        r.runInPage(QStringLiteral("window.scrollBy(0, 400)"));
        ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.count("didScroll") > before; }, engineWait));
        ASSERT_TRUE(r.framesDrawn());
        ASSERT_TRUE(r.framesDrawn());
        EXPECT_EQ(r.epub->currentLocation()->compare(*label), Comparison::after)
            << r.delegate.events.join(",").toStdString();
        EXPECT_GT(r.runInPage(QStringLiteral("window.scrollY")).toDouble(), top + 300);
    }
    {
        // A link in the section followed right after the jump, while the
        // page still settles: the page shows the link's target and stays
        // there, not taken back to the place jumped to.
        Reader r;
        ASSERT_TRUE(r.open());
        const auto label = r.epub->locationOfPageLabel("12"); // section 1, paragraph 10
        ASSERT_TRUE(label);
        ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*label); }));
        const QVariantList at = r.runInPage(QStringLiteral(
            "(function(){var p=document.getElementById('s1p10');"
            "var a=document.createElementNS('http://www.w3.org/1999/xhtml','a');a.id='on';a.href='#s1p27';"
            "a.textContent='on to paragraph 27 ';p.insertBefore(a,p.firstChild);"
            "var r=a.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];})()")).toList();
        ASSERT_EQ(at.size(), 2);
        ASSERT_TRUE(r.framesDrawn());
        QWidget *target = r.epub->webView()->focusProxy();
        ASSERT_NE(target, nullptr);
        const QPoint point(int(at[0].toDouble()), int(at[1].toDouble()));
        QTest::mouseMove(target, point);
        ASSERT_TRUE(r.navigation([&] { QTest::mouseClick(target, Qt::LeftButton, {}, point); }));
        const auto followed = BookViewLocation::fromCfi("epubcfi(/6/4!/4/56[s1p27])");
        ASSERT_TRUE(r.framesDrawn());
        ASSERT_TRUE(r.framesDrawn());
        EXPECT_TRUE(r.probe(followed).value("visible").toBool()) << r.delegate.events.join(",").toStdString();
        EXPECT_EQ(r.epub->currentLocation()->compare(*label), Comparison::after);
    }
}

TEST(EpubBookView, LayoutChangesKeepTheReadersPlace)
{
    Reader r;
    r.epub->contentControls()->setPaginatedView(true);
    ASSERT_TRUE(r.open(r.epub->locationOfPageLabel("13")));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));

    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"text size", [&] { r.epub->setTextSize(8); }},
        {"line height", [&] { r.epub->contentControls()->setLineHeight(2.0f); }},
        {"margin", [&] { r.epub->contentControls()->setPageMargin(5.0f); }},
        {"font", [&] { r.epub->contentControls()->setFont(6); }},
        {"mode", [&] { r.epub->contentControls()->setMode(1); }},
        {"scrolled", [&] { r.epub->contentControls()->setPaginatedView(false); }},
        {"paginated again", [&] { r.epub->contentControls()->setPaginatedView(true); }},
        {"reset", [&] { r.epub->contentControls()->resetAllToDefault(); }},
    };
    for (const auto &[name, change] : changes) {
        const BookViewLocation before = *r.epub->currentLocation();
        ASSERT_TRUE(r.navigation(change)) << name;
        EXPECT_TRUE(within(before, r.epub->currentLocation(), r.epub->currentPageEnd()))
            << name << ": " << before.getCFI().toStdString() << " not in "
            << r.epub->currentLocation()->getCFI().toStdString();
        EXPECT_TRUE(r.probe(before).value("visible").toBool()) << name;
    }
}

// Moves asked for faster than the page takes them: the page's reports of
// the places it has been asked to leave are not announced (a reader that
// counts one report per move would take them for where its move went), only
// where the last move brought it.
TEST(EpubBookView, OnlyTheLastMoveAskedForIsReportedNotThePlacesLeftOnTheWay)
{
    Reader r;
    ASSERT_TRUE(r.open());
    const auto second = r.epub->locationOfPageLabel("2");
    const auto third = r.epub->locationOfPageLabel("3");
    ASSERT_TRUE(second && third);
    ASSERT_EQ(second->cfi()->spineIndex(), 0);
    ASSERT_EQ(third->cfi()->spineIndex(), 0);
    // The first report that comes after `moves`, once the page has taken them all.
    const auto firstReport = [&](const std::function<void()> &moves) -> std::optional<BookViewLocation> {
        const int before = int(r.delegate.navigations.size());
        moves();
        if (!testsupport::waitFor([&] { return r.delegate.navigations.size() > before; }, engineWait))
            return std::nullopt;
        return r.delegate.navigations.at(before);
    };

    // Two places in the same section, one after the other: one report, of the second.
    const auto placed = firstReport([&] {
        r.epub->navigate(*second);
        r.epub->navigate(*third);
    });
    ASSERT_TRUE(placed);
    EXPECT_EQ(r.epub->pageLabel(*placed), "3") << placed->getCFI().toStdString();
    ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->pageLabel(*r.epub->currentLocation()) == "3"; }, engineWait));

    // A place, then a page turn at once: the report is the turn's, past the
    // page that the place begins.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*second); }));
    const BookViewLocation secondShown = *r.epub->currentLocation();
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*third); }));
    const auto turned = firstReport([&] {
        r.epub->navigate(*second);
        r.epub->nextPage();
    });
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->compare(secondShown), Comparison::after)
        << turned->getCFI().toStdString() << " after " << secondShown.getCFI().toStdString();
}

TEST(EpubBookView, AnimatedResizeLaysOutOnceAtTheEndAndKeepsThePlace)
{
    struct Case {
        const char *name;
        bool paginated;
        bool facing;
    };
    const Case cases[] = {{"scrolled", false, false}, {"paginated", true, false}, {"facing pages", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Reader r({.sections = 2, .paragraphsPerSection = 30}, QSize(900, 650));
        r.epub->contentControls()->setPaginatedView(c.paginated);
        r.epub->setPreferFacingPages(c.facing);
        ASSERT_TRUE(r.open(r.epub->locationOfPageLabel("2")));
        // Fonts and images in place first: the page follows content that
        // changes size, and this test is about the view's size only.
        ASSERT_TRUE(testsupport::waitFor([&] {
            return r.runInPage("document.fonts.status === 'loaded' && Array.from(document.images).every(function(i){return i.complete;})").toBool();
        }, engineWait));
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        const BookViewLocation before = *r.epub->currentLocation();
        const int scrolls = r.delegate.count("didScroll");

        r.epub->beginAnimatedResize();
        r.epub->beginAnimatedResize(); // a second begin is the same animation
        for (int width = 880; width >= 600; width -= 40) {
            r.controller->view()->resize(width, 650);
            testsupport::wait(30); // the pace of a resize animation's steps
        }
        // The page kept its width through every step, and with it its place:
        // a fixed time, as it proves something does not happen.
        testsupport::wait(300);
        EXPECT_EQ(r.runInPage("innerWidth").toInt(), 900);
        EXPECT_EQ(r.epub->currentLocation()->getCFI().toStdString(), before.getCFI().toStdString());
        EXPECT_EQ(r.delegate.count("dragBegin"), 0);

        r.epub->endAnimatedResize();
        ASSERT_TRUE(testsupport::waitFor([&] { return r.epub->pageSize().width() == 600; }, engineWait));
        EXPECT_GT(r.delegate.count("didScroll"), scrolls);
        // Laid out once for the new width, with the reader's place on the page shown.
        EXPECT_TRUE(within(before, r.epub->currentLocation(), r.epub->currentPageEnd()))
            << before.getCFI().toStdString() << " not in " << r.epub->currentLocation()->getCFI().toStdString();
        EXPECT_TRUE(r.probe(before).value("visible").toBool());
        r.epub->endAnimatedResize(); // an end without a begin does nothing
    }
}

TEST(EpubBookView, HistoryGoesBackAndFollowsItsClearingPolicies)
{
    Reader r;
    ASSERT_TRUE(r.open());
    const BookViewLocation start = *r.epub->currentLocation();
    EXPECT_FALSE(r.epub->canGoBack());
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*r.epub->locationOfPageLabel("22")); }));
    ASSERT_TRUE(r.epub->canGoBack());
    EXPECT_EQ(r.epub->backNavigationList().size(), 1);
    ASSERT_TRUE(r.navigation([&] { r.epub->back(); }));
    EXPECT_EQ(r.epub->currentLocation()->compare(start), Comparison::same);
    EXPECT_EQ(r.epub->forwardNavigationList().size(), 1);
    EXPECT_FALSE(r.epub->canGoBack());

    // Without the policy a page turn keeps the history.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*r.epub->locationOfPageLabel("22")); }));
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_TRUE(r.epub->canGoBack());
    EXPECT_EQ(r.delegate.historyCleared, 0);

    r.epub->clearNavigationHistoryOnPageTurn(true);
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_FALSE(r.epub->canGoBack());
    EXPECT_EQ(r.delegate.historyCleared, 1);

    r.epub->clearNavigationHistoryOnScroll(true);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*r.epub->locationOfPageLabel("2")); }));
    EXPECT_TRUE(r.epub->canGoBack());
    r.runInPage("window.scrollBy(0, 120)");
    EXPECT_TRUE(testsupport::waitFor([&] { return r.delegate.historyCleared == 2; }, engineWait));
    EXPECT_FALSE(r.epub->canGoBack());
    EXPECT_GE(r.delegate.count("didScroll"), 1);

    r.epub->clearNavigationHistory();
    EXPECT_EQ(r.delegate.historyCleared, 3); // an explicit clear always reports
}

namespace {

// Open at page 3, page 2 behind it in the history, which the reader's scroll clears.
::testing::AssertionResult atAPageWithHistoryThatScrollsClear(Reader &r)
{
    if (!r.open())
        return ::testing::AssertionFailure() << "the book did not open";
    r.epub->clearNavigationHistoryOnScroll(true);
    for (const char *label : { "2", "3" }) {
        if (!r.navigation([&] { r.epub->navigate(*r.epub->locationOfPageLabel(label)); }))
            return ::testing::AssertionFailure() << "page " << label << " did not show";
    }
    if (!r.epub->canGoBack())
        return ::testing::AssertionFailure() << "no history behind";
    if (!r.framesDrawn())
        return ::testing::AssertionFailure() << "no frames drawn";
    return ::testing::AssertionSuccess();
}

} // namespace

// The reader's scroll is the reader's also when the page handles content
// that grew (a picture, a font) before the scroll's event comes, as it may
// when the view's next frame is late on a busy machine (here: the view is
// hidden meanwhile, so that no frame comes while the page's timers run).
TEST(EpubBookView, AScrollWhoseEventComesAfterTheContentGrewIsTheReaders)
{
    Reader r;
    ASSERT_TRUE(atAPageWithHistoryThatScrollsClear(r));
    const QString before = r.epub->currentLocation()->getCFI();

    r.controller->view()->hide();
    r.runInPage("window.__lateDone=false;window.scrollBy(0,120);"
                "var p=document.createElement('p');p.textContent='Grown late.';document.body.appendChild(p);"
                "window.dispatchEvent(new Event('resize'));setTimeout(function(){window.__lateDone=true;},200)");
    // The page's handling of the growth is over (its timer came first).
    ASSERT_TRUE(testsupport::waitFor([&] { return r.runInPage("window.__lateDone").toBool(); }, engineWait));
    r.controller->view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(r.controller->view()));

    EXPECT_TRUE(testsupport::waitFor([&] { return r.delegate.historyCleared == 1; }, engineWait))
        << "the scroll was not reported as the reader's";
    EXPECT_NE(r.epub->currentLocation()->getCFI(), before);
    EXPECT_FALSE(r.epub->canGoBack());
}

// Content that gets shorter than where the view was brings the view back
// within it: the web engine's scroll, which may come before the page hears
// of the new size, is no reader's.
TEST(EpubBookView, AScrollOfTheContentGettingShorterIsNoReaders)
{
    Reader r;
    ASSERT_TRUE(atAPageWithHistoryThatScrollsClear(r));
    const int reports = r.delegate.count("didScroll");

    // Everything from half a view below the place on goes.
    ASSERT_TRUE(r.runInPage("(function(){var y=scrollY,cut=y+innerHeight/2;"
                            "Array.from(document.body.querySelectorAll('*')).reverse().forEach(function(e){"
                            "if(e.isConnected&&e.getBoundingClientRect().top+scrollY>cut)e.remove();});"
                            "return document.documentElement.scrollHeight-innerHeight<y;})()")
                    .toBool())
        << "the content is cut shorter than where the view was";
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.count("didScroll") > reports; }, engineWait))
        << "the new size is reported";
    ASSERT_TRUE(r.framesDrawn());
    testsupport::wait(400); // proves that no report of a reader's scroll follows
    EXPECT_EQ(r.delegate.historyCleared, 0);
    EXPECT_TRUE(r.epub->canGoBack());
}

TEST(EpubBookView, LinksNavigateInsideOrGoToTheApplication)
{
    Reader r;
    ASSERT_TRUE(r.open());
    r.click("external");
    ASSERT_TRUE(testsupport::waitFor([&] { return !r.delegate.opened.isEmpty(); }, engineWait));
    ASSERT_EQ(r.delegate.opened.size(), 1);
    EXPECT_EQ(r.delegate.opened.last(), QUrl("https://example.org/page"));
    r.click("mail");
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.opened.size() == 2; }, engineWait));
    EXPECT_EQ(r.delegate.opened.last().scheme(), "mailto");

    for (const char *id : {"js", "file", "own"}) {
        r.click(id);
        EXPECT_NE(r.titleAfterSettling(), "ran") << id;
        EXPECT_EQ(r.delegate.opened.size(), 2) << id;
        EXPECT_EQ(r.epub->currentSectionIndex(), 0) << id;
    }
    // The application's own links leave the book once it says which they are.
    r.controller->setOwnLinkCheck([](const QUrl &url) { return url.scheme() == QLatin1String("pagemoor"); });
    r.click("own");
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.opened.size() == 3; }, engineWait));
    EXPECT_EQ(r.delegate.opened.last(), QUrl("pagemoor://book-b"));

    ASSERT_TRUE(r.navigation([&] { r.click("internal"); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 2);
    EXPECT_TRUE(r.epub->canGoBack());
    const auto target = r.epub->pageLabel(*r.epub->currentLocation());
    EXPECT_EQ(target, "21");
    EXPECT_TRUE(r.probe(BookViewLocation::fromCfi("epubcfi(/6/6!/4/12[s2p5])")).value("visible").toBool());
}

TEST(EpubBookView, ImagesTapsSelectionAndSearch)
{
    Reader r;
    ASSERT_TRUE(r.open());
    r.click("picture");
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.events.filter("image:").size() == 1; }, engineWait));
    EXPECT_EQ(r.delegate.events.filter("image:").first(), "image:OEBPS/images/blue.png:A blue box");

    // A double click names the image's place and its file in the book; an
    // image from anywhere else has no path, and never a path on this computer.
    r.runInPage("(function(){var p=document.getElementById('picture').parentNode;"
                "[['inline','data:image/gif;base64,R0lGODlhAQABAAAAACw=','Inline'],"
                " ['local','file:///usr/share/pixmaps/debian-logo.png','Local']].forEach(function(a){"
                "var i=document.createElementNS('http://www.w3.org/1999/xhtml','img');i.id=a[0];i.src=a[1];"
                "i.alt=a[2];i.style.cssText='width:60px;height:40px;display:inline-block';p.appendChild(i);});})()");
    const std::pair<const char *, const char *> images[] = {
        {"picture", "imageDouble:OEBPS/images/blue.png:epubcfi(/6/2[ch0]!/4/6/2[picture])"},
        {"inline", "imageDouble::epubcfi(/6/2[ch0]!/4/6/4[inline])"},
        {"local", "imageDouble::epubcfi(/6/2[ch0]!/4/6/6[local])"},
    };
    for (const auto &[id, expected] : images) {
        const int before = r.delegate.events.filter("imageDouble:").size();
        r.doubleClick(id);
        ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.events.filter("imageDouble:").size() > before; },
                                    engineWait))
            << id;
        EXPECT_EQ(r.delegate.events.filter("imageDouble:").last().toStdString(), expected);
    }
    EXPECT_GE(r.delegate.events.filter("image::").size(), 2); // each double click is also a click

    r.click("s0p1");
    EXPECT_TRUE(testsupport::waitFor([&] { return r.delegate.count("tap") == 1; }, engineWait));

    r.runInPage("(function(){var t=document.getElementById('s0p2').firstChild;var g=document.createRange();"
                "g.setStart(t,0);g.setEnd(t,9);var s=getSelection();s.removeAllRanges();s.addRange(g);})()");
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText == "Section 0"; }, engineWait));
    r.epub->clearTextSelection();
    EXPECT_TRUE(testsupport::waitFor([&] { return r.delegate.selectedText.isEmpty(); }, engineWait));

    QSignalSpy searched(r.epub, &EpubBookViewController::searchFinished);
    const QString before = r.epub->currentLocation()->getCFI();
    r.epub->search("paragraph 1");
    ASSERT_TRUE(searched.wait(engineWait));
    EXPECT_EQ(searched.last().at(0).toInt(), 11); // 1 and 10..19
    EXPECT_EQ(r.runInPage("document.querySelectorAll('[data-pagemoor-mark]').length").toInt(), 11);
    // Marks do not move locations.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*r.epub->currentLocation()); }));
    EXPECT_EQ(r.epub->currentLocation()->getCFI(), before);
    r.epub->search(QString());
    ASSERT_TRUE(searched.wait(engineWait));
    EXPECT_EQ(searched.last().at(0).toInt(), 0);
    EXPECT_EQ(r.runInPage("document.querySelectorAll('[data-pagemoor-mark]').length").toInt(), 0);
}

TEST(EpubBookView, BookScriptsReachNeitherTheBridgeNorFilesNorTheNetwork)
{
    Reader r({.sections = 1, .paragraphsPerSection = 3, .withEscapingScript = true});
    ASSERT_TRUE(r.open(BookViewLocation::fromCfi("epubcfi(/6/4[escape])")));
    EXPECT_EQ(r.titleAfterSettling(), "Escape"); // the undeclared script never ran

    // Declared scripted, it runs no script either.
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 2);
    EXPECT_EQ(r.titleAfterSettling(), "Scripted");
    const QString shown = r.probe(std::nullopt).value("text").toString();
    EXPECT_TRUE(shown.contains("waiting")) << shown.toStdString();
}

TEST(EpubBookView, MathIsTypesetOnlyWhereTheBookHasMath)
{
    Reader r({.sections = 1, .paragraphsPerSection = 2, .withMath = true});
    ASSERT_TRUE(r.open());
    const QString mathJaxLoaded = "!!document.querySelector('script[src*=\"mathjax\"]')";
    EXPECT_FALSE(r.runInPage(mathJaxLoaded).toBool());
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    ASSERT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_TRUE(r.runInPage(mathJaxLoaded).toBool());
    // MathJax from the application's copy replaces the formula with its own rendering.
    EXPECT_TRUE(testsupport::waitFor([&] {
        return r.runInPage("document.querySelectorAll('.MathJax, .MathJax_Display, .MathJax_CHTML, .MathJax_SVG').length").toInt() > 0;
    }, engineWait));
    r.controller->view()->grab().save(testsupport::artifactPath("bookview-math.png"));
    EXPECT_EQ(r.epub->requestInterceptor()->blockedCount(), 0); // nothing tried the network
}

TEST(EpubBookView, ALongSectionIsLeftOutOfTheLayoutUntilItIsReadWholeAndLeavesNothingOfOursBehind)
{
    // The engine reads a section's file 64 KB at a time as it comes in and
    // would lay out and draw what it has read before it reads more. The
    // body is out of the layout until the document is read whole, by a rule
    // served in the document, and back in once the document is ready, with
    // the rule gone. The look is taken as the document tells that it is
    // read, before anything else hears it.
    Reader r({.sections = 2, .paragraphsPerSection = 400});
    QWebEngineScript watch;
    watch.setName(QStringLiteral("test-reading"));
    watch.setSourceCode(QStringLiteral(
        "window.addEventListener('DOMContentLoaded', function () {"
        "  window.__bodyWhenRead = document.body ? getComputedStyle(document.body).display : 'no body';"
        "}, { capture: true, once: true });"));
    watch.setWorldId(QWebEngineScript::ApplicationWorld);
    watch.setInjectionPoint(QWebEngineScript::DocumentCreation);
    watch.setRunsOnSubFrames(false);
    r.epub->webView()->page()->scripts().insert(watch);
    ASSERT_TRUE(r.open());
    ASSERT_GT(r.runInPage("document.documentElement.outerHTML.length").toInt(), 200 * 1024)
        << "a section the engine reads at once";
    EXPECT_EQ(r.runInPage("window.__bodyWhenRead").toString().toStdString(), "none");
    EXPECT_EQ(r.runInPage("document.querySelectorAll('style[data-pagemoor-reading]').length").toInt(), 0);
    EXPECT_EQ(r.runInPage("getComputedStyle(document.body).display").toString().toStdString(), "block");
    EXPECT_GT(r.runInPage("document.body.offsetHeight").toInt(), 0);

    // A place deep in the section is reached, and the place the view reports
    // there leads back to the same page.
    const auto deep = BookViewLocation::fromCfi("epubcfi(/6/4[ch1]!/4/604[s1p300]/1:0)");
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*deep); }));
    const QVariantMap shown = r.probe(deep);
    EXPECT_TRUE(shown.value("visible").toBool());
    EXPECT_TRUE(shown.value("text").toString().startsWith("Section 1 paragraph 300"))
        << shown.value("text").toString().toStdString();
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    const auto reported = r.epub->currentLocation();
    ASSERT_TRUE(reported);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/2)")); }));
    ASSERT_EQ(r.epub->currentSectionIndex(), 0);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*reported); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_EQ(r.epub->currentLocation()->compare(*reported), Comparison::same)
        << reported->getCFI().toStdString() << " came back as "
        << r.epub->currentLocation()->getCFI().toStdString();
    EXPECT_EQ(r.runInPage("document.querySelectorAll('[data-pagemoor-reading]').length").toInt(), 0);
}

TEST(EpubBookView, ABrokenSectionReportsAndTheRestStillReads)
{
    Reader r({.sections = 1, .paragraphsPerSection = 2, .withBroken = true});
    ASSERT_TRUE(r.open());
    r.epub->setLongLoadThreshold(0); // every load counts as long now
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/8[after])")); }));
    EXPECT_GE(r.delegate.count("longLoad"), 1);
    r.epub->setLongLoadThreshold(60000);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/4[missing])")); }));
    EXPECT_EQ(r.delegate.count("failed"), 1);
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_TRUE(r.epub->hasNextPage());

    // A section that is not well-formed XML is read as HTML: it shows.
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 2);
    EXPECT_EQ(r.delegate.count("failed"), 1) << r.delegate.failures.join("\n").toStdString();
    EXPECT_TRUE(r.epub->failureShown().isEmpty());
    EXPECT_TRUE(r.probe(std::nullopt).value("text").toString().contains("unclosed"));

    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 3);
    EXPECT_EQ(r.delegate.count("failed"), 1);
    EXPECT_TRUE(r.probe(std::nullopt).value("text").toString().contains("Still readable"));
    // Every load that started also ended, in order.
    EXPECT_EQ(r.delegate.count("loading"), r.delegate.count("loaded"));
}

TEST(EpubBookView, ScrollGesturesWheelTurnsAndZoomReport)
{
    Reader r({.sections = 2, .paragraphsPerSection = 20});
    ASSERT_TRUE(r.open());
    QWidget *target = r.epub->webView()->focusProxy();
    const QPoint centre(400, 300);
    auto wheel = [&](int dy, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(centre, r.epub->webView()->mapToGlobal(centre), QPoint(), QPoint(0, dy), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // Another panel may show the page's scroller; the page still scrolls.
    const QString scrollerWidth = "innerWidth - document.documentElement.clientWidth";
    EXPECT_GT(r.runInPage(scrollerWidth).toInt(), 0);
    ASSERT_TRUE(r.navigation([&] { r.epub->setScrollBarVisibility(true, false); }));
    EXPECT_EQ(r.runInPage(scrollerWidth).toInt(), 0);

    // A wheel scroll is one gesture or, on a slow machine, a few: each that
    // begins also ends, and the place is reported.
    wheel(-240, Qt::NoModifier);
    ASSERT_TRUE(testsupport::waitFor([&] {
        return r.delegate.count("dragEnd") >= 1 && r.delegate.count("dragEnd") == r.delegate.count("dragBegin");
    }, engineWait));
    EXPECT_GE(r.delegate.count("didScroll"), 1);

    // A long jump of the scroll position within one gesture is a fast scroll.
    // The two moves must fall in one gesture; a machine too slow for that gets
    // another try.
    for (int attempt = 0; attempt < 5 && r.delegate.count("fastScroll") == 0; ++attempt) {
        const int ended = r.delegate.count("dragEnd");
        r.runInPage("(function(){var s=document.scrollingElement;s.scrollTop=100;"
                    "requestAnimationFrame(function(){s.scrollTop+=20;"
                    "requestAnimationFrame(function(){s.scrollTop+=3000;});});})()");
        ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.count("dragEnd") > ended; }, engineWait));
        // A gesture split in two ends twice: a fixed time, as it proves something does not happen.
        testsupport::wait(200);
    }
    ASSERT_GE(r.delegate.count("fastScroll"), 1);
    EXPECT_TRUE(testsupport::waitFor([&] { return r.delegate.count("stopFast") == r.delegate.count("fastScroll"); },
                                engineWait));

    const double scale = r.epub->scale();
    wheel(120, Qt::ControlModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.count("zoomEnd") >= 1; }, engineWait));
    EXPECT_EQ(r.delegate.count("zoomBegin"), r.delegate.count("zoomEnd"));
    EXPECT_GT(r.epub->scale(), scale);
    EXPECT_NEAR(r.epub->webView()->zoomFactor(), r.epub->scale(), 0.001);

    // In columns a wheel gesture turns one page.
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/2[ch0])")); }));
    ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setPaginatedView(true); }));
    ASSERT_EQ(r.epub->pageInSection(), 0);
    ASSERT_GT(r.epub->pagesInSection(), 1);
    ASSERT_TRUE(r.navigation([&] { wheel(-120, Qt::NoModifier); }));
    EXPECT_EQ(r.epub->pageInSection(), 1);
    EXPECT_EQ(r.delegate.count("swipe"), 1);

    // With turning by swipes switched off, a swipe is only reported.
    ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setDisablePaginatedScroll(true); }));
    wheel(-120, Qt::NoModifier);
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.count("swipeDisabled") == 1; }, engineWait));
    EXPECT_EQ(r.epub->pageInSection(), 1);
    EXPECT_EQ(r.delegate.count("swipe"), 1);
}

TEST(EpubBookView, ContinuousScrollCarriesOnIntoTheNextSection)
{
    Reader r({.sections = 2, .paragraphsPerSection = 12});
    r.epub->setContinuousScroll(true);
    ASSERT_TRUE(r.open());
    EXPECT_EQ(r.epub->layout(), EpubBookViewController::Layout::continuous);
    EXPECT_FALSE(r.epub->hasPreviousPage());
    QWidget *target = r.epub->webView()->focusProxy();
    const QPoint centre(400, 300);
    auto wheel = [&](int dy) {
        QWheelEvent event(centre, r.epub->webView()->mapToGlobal(centre), QPoint(), QPoint(0, dy), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &event);
    };
    // Fonts may still grow the section after the first scroll: scroll until the end stays put.
    auto scrollToEnd = [&] {
        return testsupport::waitFor(
            [&] {
                const bool pageAtEnd
                    = r.runInPage(
                           "(function(){var s=document.scrollingElement;s.scrollTop=s.scrollHeight;"
                           "return s.scrollTop+innerHeight>=s.scrollHeight-1;})()")
                          .toBool();
                return pageAtEnd && r.delegate.atEnd;
            },
            engineWait);
    };
    ASSERT_TRUE(scrollToEnd());
    ASSERT_TRUE(r.navigation([&] { wheel(-120); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);

    // With an overscroll, it takes more than one step of the wheel past the edge.
    r.epub->setOverscrollPercentage(0.4);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*BookViewLocation::fromCfi("epubcfi(/6/2)")); }));
    ASSERT_TRUE(scrollToEnd());
    int steps = 0;
    const int before = r.delegate.count("didNavigate");
    bool navigated = false;
    while (!navigated && steps < 10) {
        wheel(-120);
        ++steps;
        // A step that stays in the overscroll does not navigate: the wait ends empty.
        navigated = testsupport::waitFor([&] { return r.delegate.count("didNavigate") > before; }, 1000);
    }
    ASSERT_TRUE(navigated);
    ASSERT_TRUE(testsupport::waitFor([&] { return !r.epub->isLoading() && r.epub->currentSectionIndex() == 1; },
                                engineWait));
    EXPECT_GE(steps, 2);

    // The end of the book stays the end.
    ASSERT_TRUE(scrollToEnd());
    EXPECT_FALSE(r.epub->hasNextPage());
    ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.delegate.count("pastLast"), 1);
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
}

TEST(EpubBookView, LeavingTheViewStopsItsSoundAndReleasesAHeldPage)
{
    Reader r({.sections = 1, .paragraphsPerSection = 4});
    ASSERT_TRUE(r.open());
    r.click("s0p1"); // the reader's click lets the page play sound
    ASSERT_TRUE(testsupport::waitFor([&] { return r.delegate.count("tap") == 1; }, engineWait));
    // A second of silence, looping.
    r.runInPage("(function(){var n=8000,b=new Uint8Array(44+n),v=new DataView(b.buffer);"
                "function s(o,t){for(var i=0;i<t.length;++i)b[o+i]=t.charCodeAt(i);}"
                "s(0,'RIFF');v.setUint32(4,36+n,true);s(8,'WAVEfmt ');v.setUint32(16,16,true);v.setUint16(20,1,true);"
                "v.setUint16(22,1,true);v.setUint32(24,8000,true);v.setUint32(28,8000,true);v.setUint16(32,1,true);"
                "v.setUint16(34,8,true);s(36,'data');v.setUint32(40,n,true);for(var i=0;i<n;++i)b[44+i]=128;"
                "var a=document.createElementNS('http://www.w3.org/1999/xhtml','audio');a.id='sound';a.muted=true;a.loop=true;"
                "a.src=URL.createObjectURL(new Blob([b],{type:'audio/wav'}));document.body.appendChild(a);a.play();})()");
    ASSERT_TRUE(testsupport::waitFor([&] { return !r.runInPage("document.getElementById('sound').paused").toBool(); },
                                engineWait));
    r.epub->beginAnimatedResize();
    r.epub->viewWillDisappear();
    EXPECT_FALSE(r.epub->isAnimatingResize());
    EXPECT_TRUE(testsupport::waitFor([&] { return r.runInPage("document.getElementById('sound').paused").toBool(); },
                                engineWait));
}

TEST(EpubBookView, ScreenshotsOfEachLayoutAndMode)
{
    Reader r({.sections = 2, .paragraphsPerSection = 20}, QSize(900, 650));
    ASSERT_TRUE(r.open(r.epub->locationOfPageLabel("2")));
    struct Layout {
        const char *name;
        bool paginated;
        bool facing;
        bool continuous;
    };
    const Layout layouts[] = {{"scrolled", false, false, false},
                              {"paginated", true, false, false},
                              {"facing", true, true, false},
                              {"continuous", false, false, true}};
    const char *modes[] = {"day", "night", "sepia", "cyan"};
    for (const Layout &layout : layouts) {
        ASSERT_TRUE(r.navigation([&] {
            r.epub->contentControls()->setPaginatedView(layout.paginated);
            r.epub->setPreferFacingPages(layout.facing);
            r.epub->setContinuousScroll(layout.continuous);
            r.epub->contentControls()->setMode(r.epub->contentControls()->getMode() == 0 ? 1 : 0);
        })) << layout.name;
        for (int mode = 0; mode < 4; ++mode) {
            if (r.epub->contentControls()->getMode() != mode) {
                ASSERT_TRUE(r.navigation([&] { r.epub->contentControls()->setMode(mode); })) << modes[mode];
            }
            // The page shows its colour once it has painted it.
            const QString colour = QString::fromLatin1(QNBookContentControls::pageColor(mode));
            QImage shot;
            EXPECT_TRUE(testsupport::waitFor([&] {
                shot = r.controller->view()->grab().toImage();
                return shot.pixelColor(5, shot.height() / 2).name() == colour;
            }, engineWait)) << layout.name << " " << modes[mode];
            shot.save(testsupport::artifactPath(
                QStringLiteral("bookview-%1-%2.png").arg(layout.name, modes[mode])));
        }
    }
}

TEST(EpubBookView, AFileTheSpineNamesSeveralTimesIsOneSectionReadOnceAtItsFirstReference)
{
    // A manual's package may name one file once for each of its parts,
    // through fragments: the reading order then names that file three times.
    auto source = std::make_shared<MemoryBookSource>(QStringLiteral("manual"));
    const QString xhtml = QStringLiteral("application/xhtml+xml");
    auto document = [](const QString &id, int parts) {
        QString body;
        for (int part = 0; part < parts; ++part) {
            body += QStringLiteral("<h1 id=\"%1-part%2\">Part %2</h1>").arg(id).arg(part);
            for (int p = 0; p < 12; ++p)
                body += QStringLiteral("<p id=\"%1-%2-%3\">Paragraph %2.%3 of the %1, long enough to fill a "
                                       "line or two of the page.</p>")
                            .arg(id)
                            .arg(part)
                            .arg(p);
        }
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"
                              "<head><title>%1</title></head><body>%2</body></html>")
            .arg(id, body)
            .toUtf8();
    };
    source->addSpineItem({ "intro", "OEBPS/intro.xhtml", xhtml }, document("intro", 1));
    for (int part = 0; part < 3; ++part)
        source->addSpineItem({ QStringLiteral("part%1").arg(part), "OEBPS/manual.xhtml", xhtml }, document("manual", 3));
    source->addSpineItem({ "index", "OEBPS/index.xhtml", xhtml }, document("index", 1));
    source->setPageList({ { "1", "OEBPS/intro.xhtml", {} }, { "2", "OEBPS/manual.xhtml", "manual-part1" },
                          { "3", "OEBPS/manual.xhtml", "manual-part2" }, { "4", "OEBPS/index.xhtml", {} } });

    Reader r(source, QSize(800, 600));
    r.epub->contentControls()->setPaginatedView(true);
    ASSERT_TRUE(r.open());
    // Turned through, the file shows once, as the section of its first
    // reference, and the turn from its last page goes on past the others.
    QList<int> sections { r.epub->currentSectionIndex() };
    int turns = 0;
    while (r.epub->hasNextPage() && turns++ < 200) {
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
        if (r.epub->currentSectionIndex() != sections.last())
            sections.append(r.epub->currentSectionIndex());
        EXPECT_EQ(r.epub->currentLocation()->cfi()->spineIndex(), r.epub->currentSectionIndex());
    }
    EXPECT_EQ(sections, (QList<int> { 0, 1, 4 }));
    // And back: from the index's first page to the manual's last.
    while (r.epub->currentSectionIndex() == 4 && r.epub->hasPreviousPage())
        ASSERT_TRUE(r.navigation([&] { r.epub->previousPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    EXPECT_EQ(r.epub->pageInSection(), r.epub->pagesInSection() - 1);

    // A place kept under a later reference (from before, or from a list that
    // names it so) is the same place under the first.
    const auto later = BookViewLocation::fromCfi("epubcfi(/6/8[part2]!/4/68[manual-2-6]/1:0)");
    ASSERT_TRUE(later);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*later); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 1);
    const auto first = BookViewLocation::fromCfi("epubcfi(/6/4[part0]!/4/68[manual-2-6]/1:0)");
    const QVariantMap shown = r.probe(first);
    EXPECT_TRUE(shown.value("visible").toBool());
    EXPECT_TRUE(shown.value("text").toString().startsWith("Paragraph 2.6 of")) << shown.value("text").toString().toStdString();
    EXPECT_EQ(r.epub->currentLocation()->cfi()->spineIndex(), 1);
    EXPECT_TRUE(within(*first, r.epub->currentLocation(), r.epub->currentPageEnd()));

    // The labels, for the place under either reference, and the label's place.
    EXPECT_EQ(r.epub->pageLabel(*later), "3");
    EXPECT_EQ(r.epub->pageLabel(*first), "3");
    const auto three = r.epub->locationOfPageLabel("3");
    ASSERT_TRUE(three);
    EXPECT_EQ(three->cfi()->spineIndex(), 1);
    // End: the index's last page, past the manual's one section.
    const auto end = r.epub->locationOfPageLabel("4");
    ASSERT_TRUE(end);
    ASSERT_TRUE(r.navigation([&] { r.epub->navigate(*end); }));
    while (r.epub->hasNextPage() && turns++ < 400)
        ASSERT_TRUE(r.navigation([&] { r.epub->nextPage(); }));
    EXPECT_EQ(r.epub->currentSectionIndex(), 4);
}
