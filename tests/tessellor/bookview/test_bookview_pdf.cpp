/*
 * Runs the PDF book view in real widgets and checks what it shows, reports and stores. Tests make
 * a small PDF, hand it to ViewerBookViewController::create() through a book source, and compare
 * the widgets' geometry with what a recording delegate was told. PdfView and TextView hold that
 * chain from source to started view; TextView also waits for the first report of a place, so its
 * tests begin with a view that has settled. Scroll bars and sizes are up to date only after events
 * have been processed, so that comes before they are read.
 */
#include "RecordingDelegate.h"
#include "support/PdfWriter.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNBookmarkCollection.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/books/BookContent.h"
#include "tessellor/bookview/BookContentSource.h"
#include "tessellor/bookview/MemoryBookSource.h"
#include "tessellor/bookview/PdfBookViewController.h"
#include "tessellor/bookview/PdfPagesWidget.h"
#include "tessellor/core/QNTaskDelegateForString.h"
#include "tessellor/core/StorageDatabase.h"
#include "tessellor/core/StorageEntity.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestArtifacts.h"
#include "support/Waits.h"

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace tessellor;

namespace {

// Draws a PDF into memory, with one big number on each page counting from 1. There is no file
// behind it, and the pages are A5, which the size checks below rely on.
QByteArray pdfBook(int pages)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A5));
    // At 72 dots to the inch one painter unit is one point, so the 400 by 500 rectangle below is
    // measured in points.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        // The writer already has its first page when painting begins. Asking for a new one then
        // too would put a blank page in front and shift all page numbers.
        if (i > 0)
            writer.newPage();
        painter.setFont(QFont("DejaVu Sans", 40));
        painter.drawText(QRect(0, 0, 400, 500), Qt::AlignCenter, QString::number(i + 1));
    }
    // The end of the document is written only when painting ends. Returning the bytes before that
    // would give a PDF cut short.
    painter.end();
    return data;
}

// A started view of a numbered book, 600 by 800. Start does not wait for the load to finish, so a
// test that needs the loaded state waits for it itself.
struct PdfView
{
    explicit PdfView(int pages = 5)
    {
        auto source = std::make_shared<MemoryBookSource>("pdf-book", BookViewSource::Kind::pdf);
        source->setPdf(pdfBook(pages));
        controller = ViewerBookViewController::create(source);
        // The cast is unchecked. It holds because the source was made as a PDF one, for which
        // create() gives this controller.
        pdf = static_cast<PdfBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&delegate);
        controller->view()->resize(600, 800);
        controller->view()->show();
        // Started last, with the delegate set and the view sized and shown, so the first reports
        // reach the delegate and the first layout has the final size.
        pdf->start();
    }
    // Declared before the controller and therefore destroyed after it: the controller is given a
    // bare pointer to the delegate, which has to stay good for as long as the controller lives.
    RecordingDelegate delegate;
    std::unique_ptr<ViewerBookViewController> controller;
    // Borrowed from `controller`, which owns the object; it is the same one under its own type.
    PdfBookViewController *pdf = nullptr;
};

// A reader whose pages stand on a grey ground.
struct GroundDelegate : RecordingDelegate
{
    // A fixed colour that the numbered pages do not use, so that a pixel between two pages can be
    // compared with it exactly.
    static inline const QColor ground { 0x60, 0x60, 0x60 };
    QColor placeholderBackgroundColor() override { return ground; }
};

} // namespace

// Page turns at either end move nothing, yet they report: the delegate hears that the book has no
// page there, and is told the place again.
TEST(PdfBookView, TurnsPagesToBothEndsAndEveryCallReports)
{
    PdfView v;
    EXPECT_FALSE(v.pdf->isBookReflowable());
    EXPECT_EQ(v.pdf->pageCount(), 5);
    EXPECT_FALSE(v.pdf->hasPreviousPage());
    // Starting may have reported a place already, so the reports are counted from here on.
    const int before = v.delegate.count("didNavigate");
    v.pdf->previousPage();
    EXPECT_EQ(v.delegate.count("beforeFirst"), 1);
    for (int i = 0; i < 4; ++i)
        v.pdf->nextPage();
    EXPECT_EQ(v.pdf->currentPage(), 4);
    EXPECT_FALSE(v.pdf->hasNextPage());
    v.pdf->nextPage();
    EXPECT_EQ(v.delegate.count("pastLast"), 1);
    // One turn back before the first page, four turns on and one past the last make six calls, and
    // each has told the place, also the two that did not move.
    EXPECT_EQ(v.delegate.count("didNavigate") - before, 6);
    // Places count pages from 0 and labels from 1, so the last of five pages is page=4 with the
    // label "5".
    EXPECT_EQ(v.pdf->currentLocation()->getCFI(), "pdf:page=4");
    EXPECT_EQ(v.pdf->pageLabel(*v.pdf->currentLocation()), "5");

    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=1"));
    EXPECT_EQ(v.pdf->currentPage(), 1);
    EXPECT_TRUE(v.pdf->canGoBack());
    // The text itself is well formed and gives a location; it is the document of five pages that
    // has no page 40. The view refuses it and stays on page 1, as the last place reported shows.
    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=40")); // no such page
    EXPECT_EQ(v.delegate.count("didBlockNavigation"), 1);
    EXPECT_EQ(v.delegate.navigations.last()->getCFI(), "pdf:page=1");
}

// The share is the number of pages before the place divided by the page count: page 2 of five
// gives 2 / 5 = 0.4. Only the very end of the last page gives 1.0.
TEST(PdfBookView, TheShareReadCountsThePagesBeforeThePlaceAndIsTheWholeBookAtItsEnd)
{
    PdfView v;
    ASSERT_TRUE(testsupport::waitFor([&] { return !v.pdf->isLoading(); }, 10000));
    EXPECT_EQ(v.pdf->shareRead(), 0.0);
    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=2"));
    // The share is optional. The fallback of -1 turns an absent one into a failed comparison,
    // where taking the value outright would stop the test.
    EXPECT_DOUBLE_EQ(v.pdf->shareRead().value_or(-1), 0.4);
    // The last page's top, taller than the view, then its bottom: the end.
    QScrollBar *bar = v.pdf->scrollArea()->verticalScrollBar();
    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=4"));
    // The last page has to be taller than the view. Otherwise its top and its bottom would be the
    // same scroll position, and 0.8 and 1.0 could not be told apart.
    ASSERT_GT(bar->maximum(), 0);
    // Four pages lie before it, so its top is 4 / 5 = 0.8 of the book. Scrolling to its foot
    // brings the share to 1.0, although the page is the same.
    EXPECT_DOUBLE_EQ(v.pdf->shareRead().value_or(-1), 0.8);
    bar->setValue(bar->maximum());
    EXPECT_EQ(v.pdf->shareRead(), 1.0);
    // Scrolled on through the pages, the same.
    v.pdf->setContinuousScroll(true);
    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=3"));
    EXPECT_DOUBLE_EQ(v.pdf->shareRead().value_or(-1), 0.6);
    bar->setValue(bar->maximum());
    EXPECT_EQ(v.pdf->shareRead(), 1.0);
}

// Runs through the zooms in turn, each one replacing the one before, and then through facing
// pages. The start state matters: a new view is fitted to the width without being asked.
TEST(PdfBookView, FitsWidthOrHeightZoomsAndShowsFacingPages)
{
    PdfView v;
    QScrollArea *area = v.pdf->scrollArea();
    QWidget *pages = area->widget();
    EXPECT_TRUE(v.pdf->isFitToWidth());
    QApplication::processEvents(); // the scroll area lays out its scroll bars
    // The few pixels allowed here and below take up the rounding from points to whole pixels.
    EXPECT_NEAR(pages->width(), area->viewport()->width(), 3);

    v.pdf->fitToHeight();
    QApplication::processEvents();
    EXPECT_TRUE(v.pdf->isFitToHeight());
    EXPECT_FALSE(v.pdf->isFitToWidth());
    EXPECT_NEAR(pages->height(), area->viewport()->height(), 3);

    // A scale set by hand ends the fit to the height. At scale 1 a point is a pixel, so the page
    // is then 2 × 419.5 = 839 wide.
    v.pdf->setScale(2.0);
    EXPECT_FALSE(v.pdf->isFitToHeight());
    EXPECT_DOUBLE_EQ(v.pdf->scale(), 2.0);
    EXPECT_NEAR(pages->width(), 2.0 * 419.5, 3); // A5 is 419.5 points wide
    v.pdf->setScale(100.0);
    // A scale beyond the limit is brought down to it rather than refused.
    EXPECT_DOUBLE_EQ(v.pdf->scale(), v.pdf->maxScale());

    v.pdf->fitToWidth();
    // The height of one page fitted to the width, kept to compare with the pair below.
    const int single = pages->height();
    // Leaves the cover before pages are shown in pairs, since on the cover the view would show
    // page 0 alone.
    v.pdf->nextPage();
    v.pdf->setPreferFacingPages(true);
    // Facing, the cover stands alone as in a printed book; page 2 pairs with 3.
    EXPECT_EQ(v.pdf->visiblePages(), (QList<int> { 1, 2 }));
    EXPECT_LT(pages->height(), single); // two pages share the width
    v.pdf->previousPage();
    EXPECT_EQ(v.pdf->visiblePages(), (QList<int> { 0 }));
    // With pairs shown, a turn goes by a whole spread: from the cover to 1 and 2, then to 3 and 4.
    // Page 4 is the last, so there is nothing after that.
    v.pdf->nextPage();
    v.pdf->nextPage();
    EXPECT_EQ(v.pdf->visiblePages(), (QList<int> { 3, 4 }));
    EXPECT_FALSE(v.pdf->hasNextPage());
    v.controller->view()->grab().save(testsupport::artifactPath("bookview-pdf-facing.png"));
}

// Two ways to have no usable document: bytes that begin like a PDF but hold none, and a source
// that was never given any. Both have to fail while the view is being created, not later when it
// is started.
TEST(PdfBookView, UnreadableDocumentsAreRefused)
{
    auto source = std::make_shared<MemoryBookSource>("bad-pdf", BookViewSource::Kind::pdf);
    source->setPdf("%PDF-1.4 not really");
    auto empty = std::make_shared<MemoryBookSource>("no-pdf", BookViewSource::Kind::pdf);
    for (const auto &bad : { source, empty }) {
        // A plain try block, because the kind of the error matters as well as its being thrown.
        try {
            ViewerBookViewController::create(bad);
            // Reached only when create() accepted the document, and then names the book that
            // slipped through.
            ADD_FAILURE() << "opened " << bad->bookId().toStdString();
        } catch (const BookOpenError &error) {
            EXPECT_EQ(error.kind(), BookOpenError::Kind::corruptContent)
                << bad->bookId().toStdString();
        }
    }
}

// Bookmarks go to the annotations handed to the controller, so the test gives it a store of its
// own in a temporary folder.
TEST(PdfBookView, ABookmarkLandsOnTheShownPageAndNothingIsSelected)
{
    PdfView v;
    QTemporaryDir dir;
    auto db = StorageDatabase::open(dir.filePath("store.sqlite"),
                                    StorageDatabase::UpgradePolicy::perform);
    auto user = UserAnnotations::forEntity(db->root()->getOrCreateChild("reader"), { "Green" },
                                           { QNHighlighterColorEnum::green });
    // The annotations have to be in place before the bookmark is made, and they belong to the
    // book's id, the same one the source was created with.
    v.controller->setAnnotations(user->book("pdf-book"));
    v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=2"));
    ASSERT_TRUE(v.controller->makeUserBookmark());
    const auto bookmarks = v.controller->annotations()->bookmarks();
    ASSERT_EQ(bookmarks->count(), 1);
    EXPECT_EQ(bookmarks->getBookLocation(bookmarks->tokens().first())->getCFI(), "pdf:page=2");

    // Pages show no text to select: asking for it answers the empty text, later.
    struct Answer : QNTaskDelegateForString
    {
        void onComplete(const QString &text, const QNTaskError &error) override
        {
            answers << text;
            failed = !error.noError();
        }
        QStringList answers;
        bool failed = false;
    } answer;
    // The answer comes after this call has returned, so `answer` must still exist then. The check
    // right below sees it empty, and the wait keeps it in scope until it has been called.
    v.controller->getSelectionTextAsync(&answer);
    EXPECT_TRUE(answer.answers.isEmpty());
    ASSERT_TRUE(testsupport::waitFor([&] { return !answer.answers.isEmpty(); }));
    EXPECT_EQ(answer.answers, QStringList({ "" }));
    // The empty text comes with an error, which tells "nothing to give" apart from a selection
    // that happens to be empty.
    EXPECT_TRUE(answer.failed);
    EXPECT_EQ(v.controller->contentPointOfInterestSet(), nullptr);
}

// While a panel slides the view is resized many times. The pages keep their width during the slide
// and are fitted once when it ends.
TEST(PdfBookView, AnimatedResizeFitsThePagesOnceAtTheEnd)
{
    PdfView v;
    v.pdf->fitToWidth();
    auto *pages = v.pdf->scrollArea()->widget();
    const int before = pages->width();
    v.pdf->beginAnimatedResize();
    // Ten steps, from 580 down to 400. Events are processed after each, so a fit that was merely
    // put off to the next event would be noticed too.
    for (int width = 580; width >= 400; width -= 20) {
        v.controller->view()->resize(width, 800);
        QApplication::processEvents();
        EXPECT_EQ(pages->width(), before) << width; // held while the panel slides
    }
    // Counted before the slide ends, because that is when the pages are laid out again, and a new
    // layout must not be told as a move to another place.
    const int turned = v.delegate.count("didNavigate");
    v.pdf->endAnimatedResize();
    QApplication::processEvents(); // the scroll area lays out its scroll bars
    EXPECT_LT(pages->width(), before);
    // The pages may be a little narrower than the view but never wider, or a horizontal scroll bar
    // would be needed.
    EXPECT_LE(pages->width(), v.pdf->scrollArea()->viewport()->width());
    EXPECT_EQ(v.delegate.count("didNavigate"), turned); // the place did not move
    EXPECT_EQ(v.pdf->currentPage(), 0);
}

// Fitted to the width, the pages fill the view beside its vertical scroll
// bar and never need a horizontal one, whichever zoom the view came from,
// also while a panel slides (the view does not lay out again until the
// slide ends): the width a book is left at is the width it is opened at.
TEST(PdfBookView, FittedToTheWidthThePagesNeedNoSideScrolling)
{
    // The starting zooms leave the scroll bars in different states. At 0.3 the page is about 126
    // wide and at 3.0 about 1,258, against a view of 600, so the fit begins once without a
    // horizontal bar and once with one.
    const struct
    {
        const char *from;
        std::function<void(PdfBookViewController *)> zoom;
    } starts[] = {
        { "a page smaller than the view", [](PdfBookViewController *pdf) { pdf->setScale(0.3); } },
        { "a page larger than the view", [](PdfBookViewController *pdf) { pdf->setScale(3.0); } },
        { "the page fitted to the height", [](PdfBookViewController *pdf) { pdf->fitToHeight(); } },
        { "the page fitted to the width", [](PdfBookViewController *pdf) { pdf->fitToWidth(); } },
    };
    // Filled by the first of the eight runs, two ways of sliding with four zooms each. The others
    // must arrive at exactly the same width, not just one within the tolerance.
    std::optional<int> fittedWidth;
    for (const bool sliding : { false, true }) {
        for (const auto &start : starts) {
            SCOPED_TRACE(std::string(start.from) + (sliding ? ", while a panel slides" : ""));
            PdfView v(3);
            QScrollArea *area = v.pdf->scrollArea();
            QWidget *pages = area->widget();
            start.zoom(v.pdf);
            QApplication::processEvents(); // the scroll area lays out its scroll bars
            // The slide begins before the fit is asked for, so the fit has to find its width while
            // the view is not laying out again by itself.
            if (sliding)
                v.pdf->beginAnimatedResize();
            v.pdf->fitToWidth();
            QApplication::processEvents();
            EXPECT_TRUE(area->verticalScrollBar()->isVisible()) << "three pages are taller than the view";
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_LE(pages->width(), area->viewport()->width());
            // Together with the line above this holds the pages to within three pixels below the
            // view's width: never wider, and not so narrow that space is wasted.
            EXPECT_GE(pages->width(), area->viewport()->width() - 3);
            if (!fittedWidth)
                fittedWidth = pages->width();
            EXPECT_EQ(pages->width(), *fittedWidth);
            v.pdf->endAnimatedResize();
            QApplication::processEvents();
            // Ending the slide fits the pages again. If the fit during the slide had counted the
            // scroll bar differently, the width would jump here.
            EXPECT_EQ(pages->width(), *fittedWidth) << "the end of the slide changed the fit";
        }
    }
}

// Pages side by side fitted to the height fit the view both ways: in a view
// too narrow for the pair at the view's height the pair takes the view's
// width instead, whole, with no side scrolling; in a wide view the pair
// takes the height. Either way the gap between the pages and the ground
// around them stay, and a page alone keeps its half of the spread.
TEST(PdfBookView, FacingPagesFittedToTheHeightFitTheWidthToo)
{
    // A5 pages at a height of 600 are about 423 wide, so the pair needs about 846 and the gap.
    // That is more than 820 and less than 1,400, so of the two views 600 high the first is
    // governed by its width and the second by its height.
    const struct
    {
        const char *view;
        QSize size;
        bool heightGoverns;
    } views[] = {
        { "a narrow view", QSize(600, 800), false },
        { "a view about as wide as the pair", QSize(820, 600), false },
        { "a wide view", QSize(1400, 600), true },
    };
    for (const bool continuous : { false, true }) {
        for (const auto &view : views) {
            SCOPED_TRACE(std::string(view.view) + (continuous ? ", scrolled" : ", by pages"));
            // Declared before the view, so that it outlives the controller that is going to point
            // to it.
            GroundDelegate ground;
            PdfView v(5);
            v.controller->setBookReaderDelegate(&ground);
            // The view started with another delegate and took its ground colour from that one. It
            // has to ask again, or the pixel check at the end would compare with the wrong colour.
            v.pdf->refreshPlaceholder();
            v.controller->view()->resize(view.size);
            v.pdf->setPreferFacingPages(true);
            v.pdf->setContinuousScroll(continuous);
            v.pdf->fitToHeight();
            // Page 1 begins the first pair. On page 0 the cover would stand alone and there would
            // be no second page to measure.
            v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=1"));
            QApplication::processEvents(); // the scroll area lays out its scroll bars
            QScrollArea *area = v.pdf->scrollArea();
            auto *pages = static_cast<PdfPagesWidget *>(area->widget());
            EXPECT_TRUE(v.pdf->isFitToHeight());
            // Scrolled on, further pages may be in view below the pair, so only the first two are
            // compared.
            EXPECT_EQ(v.pdf->visiblePages().mid(0, 2), (QList<int> { 1, 2 }));
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
            EXPECT_LE(pages->width(), area->viewport()->width());
            const QRectF left = pages->pageRect(1);
            const QRectF right = pages->pageRect(2);
            // Both pages whole inside the pages' widget, the gap between them.
            EXPECT_GE(left.left(), 0);
            EXPECT_LE(right.right(), pages->width());
            // The gap is a fixed number of pixels that does not grow or shrink with the zoom,
            // hence the exact comparison.
            EXPECT_EQ(right.left() - left.right(), PdfPagesWidget::gap);
            EXPECT_DOUBLE_EQ(left.height(), right.height());
            // When the height governs, the pages reach the view's height; when the width does, the
            // pair reaches the view's width and the pages stay lower than the view.
            if (view.heightGoverns)
                EXPECT_NEAR(left.height(), area->viewport()->height(), 3);
            else
                EXPECT_GE(pages->width(), area->viewport()->width() - 3);
            EXPECT_LE(left.height(), area->viewport()->height() + (continuous ? 0 : 1));
            // A page alone keeps its half: the cover on the right, as wide as one of the pair.
            if (!continuous) {
                // Only in the view by pages can the cover be shown without its neighbours, so this
                // part is left out when scrolling.
                v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=0"));
                QApplication::processEvents();
                EXPECT_EQ(v.pdf->visiblePages(), (QList<int> { 0 }));
                EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
                // The cover is not enlarged to fill the place of the missing page: it has the
                // width of a page of the pair, and its left edge lies right of the middle.
                EXPECT_DOUBLE_EQ(pages->pageRect(0).width(), left.width());
                EXPECT_GT(pages->pageRect(0).left(), pages->width() / 2);
                // Back to the pair: `left` and `right` were measured there, and the picture taken
                // next must show the pages where those rectangles say they are.
                v.pdf->navigate(*BookViewLocation::fromCfi("pdf:page=1"));
                QApplication::processEvents();
            }
            const QImage shot = v.controller->view()->grab().toImage();
            v.controller->view()->grab().save(testsupport::artifactPath(
                QStringLiteral("facing-fitted-to-height-%1x%2%3.png")
                    .arg(view.size.width())
                    .arg(view.size.height())
                    .arg(continuous ? "-scrolled" : "")));
            // The ground shows between the pages, down their middle.
            const QPoint between = pages->mapTo(v.controller->view(),
                                                QPoint(int(left.right()) + PdfPagesWidget::gap / 2,
                                                       int(left.center().y())));
            // The point was carried over from the pages' widget to the view, since the picture is
            // of the whole view. It lies half a gap right of the left page, halfway down it.
            EXPECT_EQ(QColor(shot.pixel(between)), GroundDelegate::ground);
        }
    }
}

// The flags are for the vertical and the horizontal bar, and true hides. False gives the bar back
// only where it is needed, not for good.
TEST(PdfBookView, ScrollersCanBeLeftToAnotherPanel)
{
    PdfView v;
    v.pdf->setScrollBarVisibility(true, false);
    EXPECT_EQ(v.pdf->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(v.pdf->scrollArea()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    v.pdf->setScrollBarVisibility(false, false);
    EXPECT_EQ(v.pdf->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

namespace {

QString artifact(const QString &name)
{
    return testsupport::artifactPath(name + QStringLiteral(".png"));
}

// All pages of a text book carry these lines, and the line numbers given to linePoint() are
// indices into this list.
const QStringList pageText = { QStringLiteral("The quick brown fox jumps over the lazy dog"),
                               QStringLiteral("Pack my box with five dozen liquor jugs"),
                               QStringLiteral("How vexingly quick daft zebras jump"),
                               QStringLiteral("Sphinx of black quartz judge my vow") };

// A book of `pages` pages of 400 by 600 points, each with a heading and lines of text.
testsupport::PdfWriter textBook(int pages)
{
    // Returned as a writer and not as bytes, so that a test can still add an outline, labels or a
    // page layout before the PDF is made.
    testsupport::PdfWriter writer;
    writer.setPageCount(pages).setPageSize(400, 600);
    for (int page = 0; page < pages; ++page)
        writer.setPageLines(page, pageText);
    return writer;
}

// A view of a book in memory, with the reader's annotations in a store of
// its own; the delegate is set before the start unless asked otherwise.
struct TextView
{
    // Without annotations the view has nowhere to store bookmarks or highlights, which is enough
    // for tests that only look and scroll. `at` is the place the book opens at; left out, the view
    // chooses.
    explicit TextView(const QByteArray &pdf, std::shared_ptr<BookAnnotations> annotations = {},
                      std::optional<BookViewLocation> at = std::nullopt)
    {
        auto source = std::make_shared<MemoryBookSource>("text-book", BookViewSource::Kind::pdf);
        source->setPdf(pdf);
        controller = ViewerBookViewController::create(source, nullptr, annotations);
        pdf_ = static_cast<PdfBookViewController *>(controller.get());
        controller->setBookReaderDelegate(&delegate);
        controller->view()->resize(500, 400);
        controller->view()->show();
        // The window has to be on screen before mouse events are sent to it. The check is an
        // EXPECT because an ASSERT returns from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(controller->view()));
        pdf_->start(at);
        // Returns to the test only once the first place has been reported. Tests that count later
        // events or read the page rectangles depend on that.
        EXPECT_TRUE(testsupport::waitFor([&] { return delegate.count("didNavigate") > 0; }));
    }
    // The middle of line `line` of a page, `x` points from the page's left, in the pages widget.
    QPoint linePoint(int page, int line, double x) const
    {
        const QRectF rect = pdf_->pagesWidget()->pageRect(page);
        // The page is 400 points wide, as textBook() makes it, so this is the number of pixels to
        // a point. A book with another page width would need another divisor.
        const double scale = rect.width() / 400.0;
        return QPoint(int(rect.left() + x * scale), int(rect.top() + (120 + 8 + 30 * line) * scale));
    }
    void drag(const QPoint &from, const QPoint &to)
    {
        QWidget *pages = pdf_->pagesWidget();
        QTest::mousePress(pages, Qt::LeftButton, {}, from);
        // A move to the halfway point first, so that the selection grows in more than one step, as
        // it does under a hand.
        QTest::mouseMove(pages, (from + to) / 2);
        QTest::mouseMove(pages, to);
        QTest::mouseRelease(pages, Qt::LeftButton, {}, to);
    }
    // Both clicks, as the window system gives them: press, release, press,
    // double-click, release.
    void doubleClick(const QPoint &at)
    {
        QWidget *pages = pdf_->pagesWidget();
        QTest::mouseClick(pages, Qt::LeftButton, {}, at);
        // The second half is shared with the test in which the first click never reached the view.
        secondClickOnly(at);
    }
    // The second click of a double-click whose first click went elsewhere.
    void secondClickOnly(const QPoint &at)
    {
        QWidget *pages = pdf_->pagesWidget();
        QTest::mousePress(pages, Qt::LeftButton, {}, at);
        QTest::mouseDClick(pages, Qt::LeftButton, {}, at);
        QTest::mouseRelease(pages, Qt::LeftButton, {}, at);
    }
    RecordingDelegate delegate;
    std::unique_ptr<ViewerBookViewController> controller;
    PdfBookViewController *pdf_ = nullptr;
};

// An annotation store in a temporary folder. It stands apart from the views, so that a test can
// close one view and open another on the same stored bookmarks and highlights.
struct Store
{
    Store()
    {
        db = StorageDatabase::open(dir.filePath("store.sqlite"), StorageDatabase::UpgradePolicy::perform);
        user = UserAnnotations::forEntity(db->root()->getOrCreateChild("reader"), { "Green" },
                                          { QNHighlighterColorEnum::green });
    }
    // Declared first and so destroyed last: the folder is removed only after the objects using the
    // database in it have let go of it.
    QTemporaryDir dir;
    std::shared_ptr<StorageDatabase> db;
    std::shared_ptr<UserAnnotations> user;
};

// Turns the mouse wheel over the middle of the view; a positive number of notches goes down the
// book, a negative one up.
void wheel(QWidget *viewport, int notches)
{
    for (int i = 0; i < std::abs(notches); ++i) {
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        // Qt counts 120 for one notch, and a negative value when the wheel is turned towards the
        // user, which scrolls down. Hence the sign is the reverse of `notches`.
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent and not posted: the event has been handled when this returns, so callers can read
        // the scroll position at once.
        QApplication::sendEvent(viewport, &event);
    }
}

} // namespace

// Follows one outline entry all the way: written into a file, read back as a location, and used to
// move the view. The text of that location has to stay the same from the table of contents to the
// last report.
TEST(PdfBookView, AnOutlineEntryHalfwayDownAPageShowsItsLineAtTheTop)
{
    QTemporaryDir dir;
    // Lines spread down the page: the third one begins halfway down.
    auto writer = textBook(3);
    // With the first line at 78 points and 110 between lines, the third is at 78 + 2 × 110 = 298
    // of 600, next to the halfway point that the entry names.
    writer.setLineSpacing(78, 110);
    writer.addOutline({ "Halfway", 1, 0.5, {} });
    const QString path = dir.filePath("outline.pdf");
    ASSERT_TRUE(writer.write(path));
    auto content = BookContent::openPdf(path);
    ASSERT_EQ(content->tableOfContents().size(), 1);
    const QString target = content->tableOfContents().first().location->getCFI();
    // Only the beginning is compared, because the fraction may carry more digits after its first
    // one once it has been through the file.
    EXPECT_TRUE(target.startsWith("pdf:page=1;y=0.5")) << target.toStdString();

    auto source = std::make_shared<BookContentSource>("outline-book", content);
    auto controller = ViewerBookViewController::create(source);
    auto *pdf = static_cast<PdfBookViewController *>(controller.get());
    RecordingDelegate delegate;
    controller->setBookReaderDelegate(&delegate);
    // The view is low on purpose. Fitted to a width of about 500, a page is about 750 high and its
    // middle about 375 down, so it can be scrolled to the top of a view 300 high.
    controller->view()->resize(500, 300);
    controller->view()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->view()));
    pdf->start();
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.count("didNavigate") == 1; }));

    const auto where = BookViewLocation::fromCfi(target);
    ASSERT_TRUE(where);
    pdf->navigate(*where);
    // The place is the one asked for, character for character, and not one worked out again from
    // the scroll position, which would be rounded to whole pixels.
    EXPECT_EQ(pdf->currentLocation()->getCFI(), target);
    EXPECT_EQ(delegate.navigations.last()->getCFI(), target);
    // The page's middle is at the top of the view, not below it.
    const QRectF page = pdf->pagesWidget()->pageRect(1);
    EXPECT_NEAR(pdf->scrollArea()->verticalScrollBar()->value(), page.top() + page.height() / 2, 2);
    controller->view()->grab().save(artifact("outline-entry-halfway"));
    // Bad offsets are refused, in the view as in the books layer.
    for (const QString bad : { "pdf:page=1;y=2", "pdf:page=1;y=nan", "pdf:page=1;y=0.5;q=1", "pdf:page=-1" })
        EXPECT_FALSE(BookViewLocation::fromCfi(bad)) << bad.toStdString();
}

// The place is saved by one view and opened by a second one. The block in between ends the first
// view, so the second has only the saved text to go by.
TEST(PdfBookView, AScrolledPlaceIsReportedBookmarkedAndRestored)
{
    Store store;
    QString saved;
    int value = 0;
    {
        TextView v(textBook(4).toByteArray(), store.user->book("text-book"));
        v.pdf_->nextPage();
        ASSERT_EQ(v.pdf_->currentPage(), 1);
        wheel(v.pdf_->scrollArea()->viewport(), 4);
        value = v.pdf_->scrollArea()->verticalScrollBar()->value();
        ASSERT_GT(value, 0);
        const auto here = v.pdf_->currentLocation();
        ASSERT_TRUE(here);
        EXPECT_EQ(here->pdfPageIndex(), 1);
        // The offset is a fraction of the page's height counted from its top, so it has grown from
        // 0 after four notches.
        EXPECT_GT(here->pdfY(), 0.05);
        ASSERT_FALSE(v.delegate.scrolls.isEmpty());
        // A scroll is reported apart from a navigation, and the place it tells is the one the view
        // gives when asked.
        EXPECT_EQ(v.delegate.scrolls.last()->getCFI(), here->getCFI());
        ASSERT_TRUE(v.controller->makeUserBookmark());
        const auto bookmarks = v.controller->annotations()->bookmarks();
        saved = bookmarks->getBookLocation(bookmarks->tokens().first())->getCFI();
        EXPECT_EQ(saved, here->getCFI());
        // The page has its bookmark, wherever on it the reader stands.
        wheel(v.pdf_->scrollArea()->viewport(), 1);
        // False, although the view has moved on by a notch since the bookmark was made: one page
        // takes one bookmark, whatever the offset.
        EXPECT_FALSE(v.controller->makeUserBookmark());
    }
    // The reading place opens where it was left.
    TextView again(textBook(4).toByteArray(), {}, BookViewLocation::fromCfi(saved));
    EXPECT_EQ(again.pdf_->currentLocation()->getCFI(), saved);
    // The first place ever reported is the saved one. A view that opened on page 0 and then jumped
    // would fail here even if it ended in the right spot.
    EXPECT_EQ(again.delegate.navigations.first()->getCFI(), saved);
    // The offset is stored as a fraction, and turning it back into pixels may land one off.
    EXPECT_NEAR(again.pdf_->scrollArea()->verticalScrollBar()->value(), value, 1);
}

// A view may be started before anyone listens. What has happened up to then must be told to the
// delegate when it is set, and the rest in the usual order.
TEST(PdfBookView, TheFirstReportsReachADelegateSetAfterTheStart)
{
    struct Sepia : RecordingDelegate
    {
        QColor placeholderBackgroundColor() override { return QColor("#e7dcd1"); }
    } delegate;
    auto source = std::make_shared<MemoryBookSource>("pdf-book", BookViewSource::Kind::pdf);
    source->setPdf(pdfBook(3));
    auto controller = ViewerBookViewController::create(source);
    controller->view()->resize(500, 400);
    controller->view()->show();
    controller->start(); // as the opening does, before the caller has the view
    controller->setBookReaderDelegate(&delegate);
    EXPECT_TRUE(controller->isLoading());
    // The load began before there was a delegate, so this event can only have been told on setting
    // it. The others are still to come, since the load has not finished.
    EXPECT_EQ(delegate.events, QStringList({ "loading" }));
    ASSERT_TRUE(testsupport::waitFor([&] { return delegate.count("didNavigate") == 1; }));
    // The load is told in full before the first place is. Only the first four events are compared;
    // later ones do not matter here.
    EXPECT_EQ(delegate.events.mid(0, 4), QStringList({ "loading", "loaded", "complete", "didNavigate" }));
    EXPECT_EQ(delegate.navigations.first()->getCFI(), "pdf:page=0");
    EXPECT_FALSE(controller->isLoading());
    auto *pdf = static_cast<PdfBookViewController *>(controller.get());
    // The ground colour also comes from the delegate, so it has to be taken over when the delegate
    // is set late, and not only at the start.
    EXPECT_EQ(pdf->scrollArea()->viewport()->palette().color(QPalette::Window), QColor("#e7dcd1"));
}

TEST(PdfBookView, RepeatedLabelsGoToTheNextPageOfThatLabel)
{
    // Two chapters that each count from 1: 1 2 3 1 2 3.
    auto writer = textBook(6);
    // Two ranges of decimal numbers, from page 0 and from page 3. The second begins at 1 again, so
    // the labels 1, 2 and 3 each stand on two pages.
    writer.addPageLabelRange(0, 'D').addPageLabelRange(3, 'D');
    Store store;
    TextView v(writer.toByteArray(), store.user->book("text-book"));
    struct Case
    {
        int from;
        QString label;
        int to;
    };
    // The search begins after the current page and goes round the end of the book. For "2", page 0
    // finds page 1, page 1 finds page 4 and not itself, and page 4 comes round to page 1.
    for (const Case &c : { Case { 0, "2", 1 }, Case { 1, "2", 4 }, Case { 4, "2", 1 }, Case { 2, "3", 5 },
                           Case { 5, "1", 0 } }) {
        v.pdf_->navigate(BookViewLocation::pdfPage(c.from));
        const auto found = v.pdf_->locationOfPageLabel(c.label);
        ASSERT_TRUE(found) << c.from;
        EXPECT_EQ(found->pdfPageIndex(), c.to) << c.from << " " << c.label.toStdString();
        EXPECT_EQ(v.pdf_->pageLabel(*found), c.label);
    }
    // A label that no page has gives no location at all, and not the nearest page.
    EXPECT_FALSE(v.pdf_->locationOfPageLabel("7"));
    // Pages of one label are two places: each takes its own bookmark.
    v.pdf_->navigate(BookViewLocation::pdfPage(1));
    // Pages 1 and 4 both read "2". Were bookmarks told apart by label, the second one would be
    // refused as a duplicate; it is refused only when page 4 is asked for twice.
    EXPECT_TRUE(v.controller->makeUserBookmark());
    v.pdf_->navigate(BookViewLocation::pdfPage(4));
    EXPECT_TRUE(v.controller->makeUserBookmark());
    EXPECT_FALSE(v.controller->makeUserBookmark());
    // Bookmarks filter by a range of pages.
    const auto chapterTwo = QNBookTextRange::between(QNBookLocation(3), QNBookLocation(5, 1.0));
    ASSERT_TRUE(chapterTwo);
    const auto inChapterTwo = v.controller->annotations()->bookmarks({ *chapterTwo });
    ASSERT_EQ(inChapterTwo->count(), 1);
    EXPECT_EQ(inChapterTwo->getBookLocation(inChapterTwo->tokens().first())->pdfPage(), 4);
}

// In continuous scroll the place follows the scroll bar from page to page, while a page turn still
// lands on the top of a page.
TEST(PdfBookView, ContinuousScrollRunsAcrossPages)
{
    TextView v(textBook(4).toByteArray());
    EXPECT_TRUE(v.pdf_->canSetContinuousScroll());
    v.pdf_->setContinuousScroll(true);
    EXPECT_TRUE(v.pdf_->continuousScroll());
    QWidget *pages = v.pdf_->pagesWidget();
    // Greater and not equal, because there is space between the pages as well.
    EXPECT_GT(pages->height(), 4 * v.pdf_->pagesWidget()->pageRect(0).height()); // every page, one below the other
    // Scrolling on goes from page to page; the place follows.
    QList<int> seen;
    // The bound of 60 rounds ends the loop if scrolling gets stuck, and the comparison below then
    // shows how far it got.
    for (int i = 0; i < 60 && v.pdf_->currentPage() < 3; ++i) {
        wheel(v.pdf_->scrollArea()->viewport(), 2);
        // Notes a page only when it changes. The list must be 0, 1, 2, 3, so a page that was
        // skipped or come back to would be seen.
        if (seen.isEmpty() || seen.last() != v.pdf_->currentPage())
            seen.append(v.pdf_->currentPage());
    }
    EXPECT_EQ(seen, QList<int>({ 0, 1, 2, 3 }));
    EXPECT_EQ(v.delegate.scrolls.last()->pdfPageIndex(), 3);
    v.controller->view()->grab().save(artifact("continuous-scroll"));
    // A page turn goes to the top of a page.
    v.pdf_->navigate(BookViewLocation::pdfPage(1, 0.5));
    // From halfway down page 1 the turn back goes to the top of page 1 and not to page 0. The turn
    // on from there goes to the top of page 2.
    v.pdf_->previousPage();
    EXPECT_EQ(v.pdf_->currentLocation()->getCFI(), "pdf:page=1");
    v.pdf_->nextPage();
    EXPECT_EQ(v.pdf_->currentLocation()->getCFI(), "pdf:page=2");
    EXPECT_NEAR(v.pdf_->scrollArea()->verticalScrollBar()->value(), v.pdf_->pagesWidget()->pageRect(2).top(), 1);
    // Back to one page at a time, on the same page.
    v.pdf_->setContinuousScroll(false);
    // Leaving the scrolled view keeps the page that was being read and shows it alone.
    EXPECT_EQ(v.pdf_->visiblePages(), QList<int>({ 2 }));
}

// Whether the first page has a partner is the document's to say, through the page layout named in
// it. Without a layout the cover stands alone.
TEST(PdfBookView, FacingPagesLeaveTheCoverAloneUnlessTheDocumentPairsIt)
{
    struct Case
    {
        QByteArray layout;
        QList<int> first;
        QList<int> second;
    };
    // The right-hand layout puts the first page on the right, where it has nothing beside it: 0,
    // then 1 and 2. The left-hand ones begin with a pair: 0 and 1, then 2 and 3. Pages and columns
    // make no difference to the pairing.
    for (const Case &c : { Case { "", { 0 }, { 1, 2 } }, Case { "TwoPageRight", { 0 }, { 1, 2 } },
                           Case { "TwoPageLeft", { 0, 1 }, { 2, 3 } }, Case { "TwoColumnLeft", { 0, 1 }, { 2, 3 } } }) {
        auto writer = textBook(5);
        writer.setPageLayout(c.layout);
        TextView v(writer.toByteArray());
        v.pdf_->setPreferFacingPages(true);
        EXPECT_EQ(v.pdf_->visiblePages(), c.first) << c.layout.constData();
        v.pdf_->nextPage();
        EXPECT_EQ(v.pdf_->visiblePages(), c.second) << c.layout.constData();
        // Done for one of the two layouts that leave the cover alone, as its place in the spread
        // and the pictures would be the same for the other.
        if (c.layout.isEmpty()) {
            v.pdf_->previousPage();
            // The cover keeps the right half of its spread.
            EXPECT_GT(v.pdf_->pagesWidget()->pageRect(0).left(), v.pdf_->pagesWidget()->width() / 2 - 1);
            v.controller->view()->grab().save(artifact("facing-lone-cover"));
            v.pdf_->nextPage();
            v.controller->view()->grab().save(artifact("facing-pair"));
        }
    }
}

// Takes one selection through its whole life: made with the mouse, reported, copied, turned into a
// highlight, stored, drawn by a second view and clicked there.
TEST(PdfBookView, ASelectionIsCopiedHighlightedStoredAndDrawnAgain)
{
    Store store;
    QString stored;
    {
        TextView v(textBook(2).toByteArray(), store.user->book("text-book"));
        v.drag(v.linePoint(0, 1, 38), v.linePoint(0, 1, 130));
        ASSERT_TRUE(testsupport::waitFor([&] { return v.delegate.count("selection") > 0; }));
        EXPECT_TRUE(v.delegate.canBeHighlighted);
        EXPECT_TRUE(v.delegate.selectedText.startsWith("Pack my box")) << v.delegate.selectedText.toStdString();
        // The delegate keeps the range and the menu's place as optional values. They are asserted
        // because the checks after them look inside.
        ASSERT_TRUE(v.delegate.selectedRange);
        EXPECT_TRUE(v.delegate.selectedRange->isPdf());
        ASSERT_TRUE(v.delegate.menuLocation);
        // The menu's rectangle is in the coordinates of the controller's view, not of the pages'
        // widget, which is larger and scrolls.
        EXPECT_TRUE(v.delegate.menuLocation->targetRect.intersects(QRectF(v.controller->view()->rect())));
        v.controller->view()->grab().save(artifact("selection"));

        // Copied with the keyboard as with the menu.
        QApplication::clipboard()->clear();
        QTest::keyClick(v.pdf_->scrollArea(), Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), v.delegate.selectedText);

        // The word given here is handed on to the delegate unchanged and tells how the highlight
        // came about; the fast mode tested below gives another one.
        v.controller->highlightSelectedText("menu");
        ASSERT_EQ(v.delegate.count("highlightCreated"), 1);
        EXPECT_EQ(v.delegate.highlightsCreated.first().second, "menu");
        EXPECT_EQ(v.delegate.events.last(), "highlightCreated");
        // Making the highlight uses up the selection, so the same words cannot be highlighted
        // twice by asking again.
        EXPECT_TRUE(v.pdf_->selectedText().isEmpty());
        const auto highlights = v.controller->annotations()->highlights();
        ASSERT_EQ(highlights->count(), 1);
        const auto range = highlights->getTextRange(highlights->tokens().first());
        ASSERT_TRUE(range);
        // Kept beyond the block, to be compared with what a view opened later finds in the store.
        stored = range->getCFI();
        EXPECT_TRUE(stored.startsWith("pdf:page=0;y=")) << stored.toStdString();
        EXPECT_TRUE(range->text.startsWith("Pack my box"));
        EXPECT_EQ(v.pdf_->drawnHighlightCount(), 1);
    }
    // Opened again, the highlight is drawn where it was made, and a click on it selects it.
    TextView v(textBook(2).toByteArray(), store.user->book("text-book"));
    // The constructor has waited for the first report, and by then the stored highlights are
    // already drawn. No further wait is needed.
    EXPECT_EQ(v.pdf_->drawnHighlightCount(), 1);
    const QImage shot = v.controller->view()->grab().toImage();
    shot.save(artifact("highlight-reopened"));
    // The highlighter's green lies under the highlighted words only.
    const auto greenShare = [&](double fromX, double toX) {
        const QPoint a = v.pdf_->pagesWidget()->mapTo(v.controller->view(), v.linePoint(0, 1, fromX));
        const QPoint b = v.pdf_->pagesWidget()->mapTo(v.controller->view(), v.linePoint(0, 1, toX));
        int green = 0;
        int all = 0;
        for (int x = a.x(); x < b.x(); ++x) {
            for (int y = a.y() - 4; y <= a.y() + 4; ++y, ++all) {
                const QColor c = shot.pixelColor(x, y);
                // White paper and black letters have green and blue about equal, so only the
                // highlighter's colour has green well above blue. The margin of 30 leaves out the
                // soft edges of letters.
                green += c.green() > c.blue() + 30 ? 1 : 0;
            }
        }
        // A band with no width has no pixels to divide by and counts as not green.
        return all ? double(green) / all : 0.0;
    };
    // The selection ran from 38 to 130 points, so 45 to 110 is well inside it. The letters cover
    // part of the band, which is why less than half is asked for. From 200 on nothing was
    // selected.
    EXPECT_GT(greenShare(45, 110), 0.4);
    EXPECT_LT(greenShare(200, 300), 0.05);

    // At 60 points the click falls inside the highlight. The delegate must get the token of the
    // stored highlight and not just a tap, and the token has to lead back to the same range.
    QTest::mouseClick(v.pdf_->pagesWidget(), Qt::LeftButton, {}, v.linePoint(0, 1, 60));
    ASSERT_EQ(v.delegate.highlightsTapped.size(), 1);
    EXPECT_EQ(v.controller->annotations()->highlights()->getTextRange(v.delegate.highlightsTapped.first())->getCFI(),
              stored);
    // A click beside the text is a tap on the page.
    QTest::mouseClick(v.pdf_->pagesWidget(), Qt::LeftButton, {}, v.linePoint(0, 3, 390));
    EXPECT_EQ(v.delegate.count("tap"), 1);
}

// In this mode letting go of the mouse is enough. The drag makes the highlight with no call to
// highlightSelectedText(), and it is there as soon as the drag returns.
TEST(PdfBookView, FastHighlightingHighlightsAFinishedSelection)
{
    Store store;
    TextView v(textBook(2).toByteArray(), store.user->book("text-book"));
    v.controller->setFastHighlightMode(true);
    // Across two lines.
    v.drag(v.linePoint(0, 0, 100), v.linePoint(0, 2, 120));
    ASSERT_EQ(v.delegate.count("highlightCreated"), 1);
    EXPECT_EQ(v.delegate.highlightsCreated.first().second, "fastHighlight");
    const auto highlights = v.controller->annotations()->highlights();
    const auto range = highlights->getTextRange(highlights->tokens().first());
    ASSERT_TRUE(range);
    // Only the middle line is sure to be whole. How much of the first and the last is taken
    // depends on the widths of the letters, so neither is compared.
    EXPECT_TRUE(range->text.contains("Pack my box with five dozen liquor jugs")) << range->text.toStdString();
    // Offsets grow down the page, so a range over several lines starts at the smaller one.
    EXPECT_LT(range->startLocation.pdfY(), range->endLocation.pdfY());
}

// Takes a word from its middle and one from its first letter, where a search that looks only to
// the left or only to the right would go wrong.
TEST(PdfBookView, ADoubleClickSelectsAWord)
{
    TextView v(textBook(1).toByteArray());
    struct Case
    {
        int line;
        double x;
        QString word;
    };
    // "The quick brown fox", "Pack my box": in the middle of a word and on its first letter.
    for (const Case &c : { Case { 0, 80, "quick" }, Case { 1, 42, "Pack" } }) {
        v.doubleClick(v.linePoint(0, c.line, c.x));
        // The second case begins with the word of the first still selected, so it also shows that
        // a double-click replaces the selection and does not extend it.
        EXPECT_EQ(v.pdf_->selectedText(), c.word);
        EXPECT_EQ(v.delegate.selectedText, c.word);
        ASSERT_TRUE(v.delegate.selectedRange);
        EXPECT_EQ(v.delegate.selectedRange->text, c.word);
    }
}

TEST(PdfBookView, TheSecondClickOfADoubleClickThatOpenedTheBookSelectsAndHighlightsNothing)
{
    // A book card opens its book on the first press: the double-click's
    // second click is all the new view gets.
    Store store;
    TextView v(textBook(1).toByteArray(), store.user->book("text-book"));
    // The fast mode makes this the worst case: a word selected by mistake would be stored as a
    // highlight at once.
    v.controller->setFastHighlightMode(true);
    // The view gets a press, a double-click and a release with no click before them. It has to
    // notice that the first click is missing and take the rest for no double-click of its own.
    v.secondClickOnly(v.linePoint(0, 0, 80));
    EXPECT_TRUE(v.pdf_->selectedText().isEmpty());
    EXPECT_EQ(v.delegate.count("highlightCreated"), 0);
    EXPECT_EQ(v.controller->annotations()->highlights()->tokens().size(), 0);
    // A whole double-click after it still highlights its word.
    v.doubleClick(v.linePoint(0, 1, 42));
    // Exactly one highlight in all, so the lone second click has neither left one behind nor
    // spoilt the double-click after it.
    ASSERT_EQ(v.delegate.count("highlightCreated"), 1);
    EXPECT_EQ(v.delegate.highlightsCreated.first().second, "fastHighlight");
}

// The view tells the open menu where its selection has gone: a new rectangle while it can be seen,
// one call to hide when it has left the view, and one to dismiss when it is over.
TEST(PdfBookView, TheMenuOfASelectionFollowsItWhileTheViewScrolls)
{
    // Stands in for the menu and only counts or keeps what it is told. It is declared before the
    // view, so it outlives whatever may still call it.
    struct Menu : QNMenuInteractionDelegate
    {
        QList<QRectF> moves;
        int hidden = 0;
        int dismissed = 0;
        void hideMenuForInteraction() override { ++hidden; }
        void showMenuWithUpdatedTargetRect(const QRectF &rect) override { moves.append(rect); }
        void dismissMenu() override { ++dismissed; }
    } menu;
    TextView v(textBook(2).toByteArray());
    v.drag(v.linePoint(0, 0, 38), v.linePoint(0, 0, 120));
    ASSERT_TRUE(v.delegate.menuLocation);
    // The menu's place comes from the view when the selection is made, and the menu then registers
    // itself there. Without this the view would have no one to tell.
    v.delegate.menuLocation->setDelegate(&menu);
    // A copy taken before scrolling, since the later rectangles are compared with where the menu
    // stood first.
    const QRectF first = v.delegate.menuLocation->targetRect;
    wheel(v.pdf_->scrollArea()->viewport(), 1);
    ASSERT_FALSE(menu.moves.isEmpty());
    EXPECT_LT(menu.moves.last().top(), first.top()); // the text went up, and the menu with it
    // Scrolling moves the rectangle but does not cut or stretch it while the selection is still in
    // view.
    EXPECT_NEAR(menu.moves.last().height(), first.height(), 1);
    wheel(v.pdf_->scrollArea()->viewport(), 12); // the selection leaves the view
    // Twelve notches are twelve scroll steps, and several of them come after the selection is out
    // of sight. The menu is nevertheless told to hide only once.
    EXPECT_EQ(menu.hidden, 1);
    // A click elsewhere ends the selection and its menu.
    QTest::mouseClick(v.pdf_->pagesWidget(), Qt::LeftButton, {}, v.linePoint(0, 3, 100));
    EXPECT_EQ(menu.dismissed, 1);
    // The delegate is told of the end too: its range is empty again, as before the selection.
    EXPECT_FALSE(v.delegate.selectedRange);
}

