/*
 * Shows a PDF in a scroll area, either one row of pages at a time or the rows in one continuous
 * column, and turns mouse input into selections, highlights and taps. Navigation ends in
 * scrollTo(), which records the wanted place in m_place and moves the bar through applyPlace();
 * the place holds until the reader scrolls. render() lays out the rows, then redraws the marks and
 * can bring the place back, so a layout change has to read the place before it touches the rows.
 * Events go to the delegate through notify(), and m_menu holds the one open menu, for a selection
 * or a highlight.
 */
#include "tessellor/bookview/PdfBookViewController.h"

#include "tessellor/bookview/PdfSpeechTextSource.h"

#include "tessellor/annotations/BookAnnotations.h"
#include "tessellor/annotations/QNHighlightCollection.h"
#include "tessellor/annotations/QNHighlighter.h"
#include "tessellor/annotations/UserAnnotations.h"
#include "tessellor/core/QNTaskDelegateForString.h"
#include "tessellor/books/PdfDocument.h"
#include "tessellor/core/TessellorError.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace tessellor {

Q_LOGGING_CATEGORY(lcPdfView, "tessellor.bookview.pdf")

namespace {

// Places reported from the scroll position keep four decimals of the page.
double rounded(double share)
{
    // The clamp matters where the top of the view lies in the gap above a page: a share of -0.02
    // becomes 0. Inside the page 0.123456 becomes 0.1235.
    return std::round(std::clamp(share, 0.0, 1.0) * 1e4) / 1e4;
}

QColor highlightColour(const QString &hex)
{
    // Only the six-digit form passes. QColor would also read colour names and shorter forms such
    // as #fff; here those get the default instead.
    static const QRegularExpression form(QStringLiteral("^#[0-9a-fA-F]{6}$"));
    return QColor(form.match(hex).hasMatch() ? hex : QStringLiteral("#f4ed75"));
}

QNTaskError noSelection()
{
    return QNTaskError(TessellorError::invalidArgument(QStringLiteral("No text is selected.")));
}

QRectF boundsOf(const QList<QPolygonF> &polygons)
{
    QRectF box;
    for (const QPolygonF &polygon : polygons)
        box = box.united(polygon.boundingRect());
    return box;
}

} // namespace

PdfBookViewController::PdfBookViewController(std::shared_ptr<const BookViewSource> book, QWidget *parent)
    : ViewerBookViewController(book, nullptr)
{
    m_document = m_book->pdfDocument();
    if (!m_document)
        throw BookOpenError(BookOpenError::Kind::corruptContent, QStringLiteral("the PDF document cannot be read"));
    m_firstPageAlone = m_book->pdfFirstPageStandsAlone();

    m_scroll = new QScrollArea(parent);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_pages = new PdfPagesWidget(m_document);
    m_pages->setMouseTracking(false);
    m_pages->setCursor(Qt::IBeamCursor);
    m_scroll->setWidget(m_pages);
    m_scroll->viewport()->installEventFilter(this);
    m_scroll->installEventFilter(this);
    m_pages->installEventFilter(this);
    setView(m_scroll);
    QScrollBar *bar = m_scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &PdfBookViewController::onScrolled);
    // The scroll area takes the pages' new size some time after render(), so a place that could
    // not be reached yet is tried again whenever the range changes.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { applyPlace(); });
    buildRows();
}

PdfBookViewController::~PdfBookViewController()
{
    // Cut by hand while the members still exist; QObject's own destructor would do so only after
    // they are gone, and an event or signal in between would reach a half-destroyed controller.
    disconnect(m_highlightsConnection);
    if (m_scroll) {
        disconnect(m_scroll->verticalScrollBar(), nullptr, this, nullptr);
        m_scroll->viewport()->removeEventFilter(this);
        m_scroll->removeEventFilter(this);
        m_pages->removeEventFilter(this);
    }
}

int PdfBookViewController::pageCount() const
{
    return m_document->pageCount();
}

// ---- rows and places ----

void PdfBookViewController::buildRows()
{
    // Fills both directions: m_rows from row to pages, m_rowOf from page to row. Five facing pages
    // with the first alone make {0}, {1, 2}, {3, 4}; without that they make {0, 1}, {2, 3}, {4}.
    // Must run again when m_facing changes.
    m_rows.clear();
    m_rowOf = QList<int>(pageCount(), 0);
    int page = 0;
    if (m_facing && m_firstPageAlone) {
        m_rows.append(QList<int> { 0 });
        page = 1;
    }
    for (; page < pageCount(); page += m_facing ? 2 : 1) {
        QList<int> row { page };
        if (m_facing && page + 1 < pageCount())
            row.append(page + 1);
        m_rows.append(row);
    }
    for (qsizetype r = 0; r < m_rows.size(); ++r) {
        for (int p : m_rows[r])
            m_rowOf[p] = int(r);
    }
}

int PdfBookViewController::currentRow() const
{
    if (!m_continuous)
        return m_row;
    // A place asked for wins over the scroll bar. Near the end of the book the bar stops before
    // the last rows reach the top of the view, and reading it would name an earlier row, so the
    // next turn would stick.
    if (m_place)
        return m_rowOf.value(m_place->pdfPageIndex());
    return std::max(0, m_pages->rowAt(m_scroll->verticalScrollBar()->value()));
}

int PdfBookViewController::currentPage() const
{
    return m_rows.value(currentRow()).value(0);
}

BookViewLocation PdfBookViewController::rowStart(int row) const
{
    return BookViewLocation::pdfPage(m_rows.value(row).value(0));
}

QList<int> PdfBookViewController::visiblePages() const
{
    if (!m_continuous)
        return m_rows.value(m_row);
    QList<int> pages;
    const QRect sight(QPoint(m_scroll->horizontalScrollBar()->value(), m_scroll->verticalScrollBar()->value()),
                      m_scroll->viewport()->size());
    for (const QList<int> &row : m_rows) {
        for (int page : row) {
            if (m_pages->pageRect(page).intersects(sight))
                pages.append(page);
        }
    }
    return pages;
}

bool PdfBookViewController::hasNextPage() const
{
    return currentRow() + 1 < m_rows.size();
}

std::optional<BookViewLocation> PdfBookViewController::currentLocation() const
{
    // Returned exactly as asked for, so repeated layout changes don't let the place drift through
    // rounding to scroll pixels.
    if (m_place)
        return m_place;
    // The line at the top of the view, as a share of its page.
    const int top = m_scroll->verticalScrollBar()->value();
    const int page = currentPage();
    const QRectF rect = m_pages->pageRect(page);
    const double share = rect.height() > 0 ? (top - rect.top()) / rect.height() : 0.0;
    return BookViewLocation::pdfPage(page, rounded(share));
}

std::optional<double> PdfBookViewController::shareRead() const
{
    const auto place = currentLocation();
    if (isLoading() || !place || pageCount() <= 0)
        return std::nullopt;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // The place is the view's top line, which stops short of the last page's end, so the bottom of
    // the scroll range counts as finished. Elsewhere the top line decides: page index 3 at 0.5 of
    // 10 pages gives 3.5 / 10 = 0.35.
    if (visiblePages().contains(pageCount() - 1) && bar->value() >= bar->maximum())
        return 1.0;
    return std::clamp((place->pdfPageIndex() + std::clamp(place->pdfY(), 0.0, 1.0)) / pageCount(), 0.0, 1.0);
}

double PdfBookViewController::scale() const
{
    return m_shownScale;
}

void PdfBookViewController::render(bool keepPlace)
{
    // Read before showRows() moves the pages, as currentLocation() measures against their present
    // rectangles. Callers that pass false bring a place themselves afterwards.
    const std::optional<BookViewLocation> keep = keepPlace ? currentLocation() : std::nullopt;
    QList<QList<int>> shown = m_continuous ? m_rows : QList<QList<int>> { m_rows.value(m_row) };
    if (m_facing) {
        // A page alone in facing pages keeps its side, as in a printed book:
        // the cover on the right, a last even page on the left.
        for (QList<int> &row : shown) {
            if (row.size() != 1)
                continue;
            // -1 marks the blank side. With the first page alone, index 0 is even and goes right,
            // and a leftover index 5 is odd and goes left. With pairs from the first page on, a
            // leftover has an even index and goes left too.
            const bool right = (row.first() % 2 == 0) == m_firstPageAlone;
            row = right ? QList<int> { -1, row.first() } : QList<int> { row.first(), -1 };
        }
    }
    QSizeF points;
    for (const QList<int> &row : shown) {
        const QSizeF size = m_pages->rowPointSize(row);
        points = QSizeF(std::max(points.width(), size.width()), std::max(points.height(), size.height()));
    }
    const double scale = m_fit == Fit::none ? m_scale : fittedScale(shown, points);
    m_shownScale = scale;
    // showRows() can resize the widget and so move the scroll bar; the count keeps onScrolled()
    // from taking that for the reader's scrolling and dropping m_place.
    ++m_scrolling;
    m_pages->showRows(shown, scale, m_background);
    --m_scrolling;
    // Needs the rows just shown, and must come before followMenu(), which looks up the highlight's
    // new marks.
    updateMarks();
    const QList<int> current = m_rows.value(currentRow());
    const QSizeF size = m_pages->rowPointSize(current) * scale; // the pages themselves
    notify([&](QNBookReaderDelegate &d) { d.currentPageSizeUpdated(current.size() > 1, size.width(), size.height()); });
    if (keep)
        scrollTo(*keep);
    followMenu();
}

// Measures twice at most: first as if no scroll bar were there, then with the bar's room taken off
// if the pages at that scale overflow the other way. The second result stands even if the smaller
// pages would no longer need the bar, since going back would only bring it again.
double PdfBookViewController::fittedScale(const QList<QList<int>> &shown, const QSizeF &points) const
{
    const bool width = m_fit == Fit::width;
    if ((width ? points.width() : points.height()) <= 0)
        return m_scale;
    // The room without scroll bars; a scroll bar that the fitted pages need
    // across the fit takes its room first. So the fit never depends on the
    // scroll bars the view happened to show before (a page fitted beside
    // a scroll bar that is not there yet would need one the other way).
    const QSize room = m_scroll->maximumViewportSize();
    // The scale that fits the widest row into `space` pixels across (the
    // gaps between its pages keep their pixels), and the one that fits the
    // tallest into `space` down.
    const auto widthScale = [&](int space) {
        double scale = 0;
        for (const QList<int> &row : shown) {
            // rowPointSize() of a pair includes the gap, which is taken out here and then counted
            // in pixels below, as it does not scale. A single page 500 points wide in 1002 pixels
            // gets (1002 - 2) / 500 = 2.
            const double pages = m_pages->rowPointSize(row).width() - (row.size() > 1 ? PdfPagesWidget::gap : 0);
            if (pages > 0) {
                const double fits = (space - 2 - PdfPagesWidget::gap * (row.size() - 1)) / pages;
                scale = scale > 0 ? std::min(scale, fits) : fits;
            }
        }
        return std::max(0.05, scale > 0 ? scale : m_scale);
    };
    const auto heightScale = [&](int space) { return std::max(0.05, (space - 2) / points.height()); };
    // The pages' extent down at `scale`, the rows one under the other, and
    // across, the widest row; as the pages widget lays them out.
    const auto down = [&](double scale) {
        int extent = PdfPagesWidget::gap * int(shown.size() - 1);
        for (const QList<int> &row : shown)
            extent += m_pages->rowSize(row, scale).height();
        return extent;
    };
    const auto across = [&](double scale) {
        int extent = 0;
        for (const QList<int> &row : shown)
            extent = std::max(extent, m_pages->rowSize(row, scale).width());
        return extent;
    };
    const bool verticalAsNeeded = m_scroll->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    const int verticalBar = m_scroll->verticalScrollBar()->sizeHint().width();
    if (width) {
        double scale = widthScale(room.width());
        if (verticalAsNeeded && down(scale) > room.height())
            scale = widthScale(room.width() - verticalBar);
        return scale;
    }
    double scale = heightScale(room.height());
    if (m_facing) {
        // Pages side by side fit the view's width as well: the pair is
        // fitted to the view, whichever of the two is smaller.
        const int across = verticalAsNeeded && down(scale) > room.height() ? room.width() - verticalBar
                                                                           : room.width();
        return std::min(scale, widthScale(across));
    }
    if (m_scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded && across(scale) > room.width())
        scale = heightScale(room.height() - m_scroll->horizontalScrollBar()->sizeHint().height());
    return scale;
}

void PdfBookViewController::scrollTo(const BookViewLocation &place)
{
    // The wanted place is kept even if the bar can't reach it yet. It stays the current location
    // until the reader scrolls, and applyPlace() clears only the pending flag.
    m_place = place;
    m_placePending = true;
    applyPlace();
}

void PdfBookViewController::applyPlace()
{
    if (!m_place || !m_placePending)
        return;
    const QRectF rect = m_pages->pageRect(m_place->pdfPageIndex());
    if (rect.isEmpty())
        return;
    // A page from pixel 1000 with a height of 800 and a place at 0.25 gives 1000 + 200 = 1200.
    const int wanted = int(std::lround(rect.top() + m_place->pdfY() * rect.height()));
    QScrollBar *bar = m_scroll->verticalScrollBar();
    ++m_scrolling;
    bar->setValue(wanted);
    --m_scrolling;
    // Until the scroll area has taken the pages' size, its range is old:
    // the place is brought again when the range changes.
    const int range = std::max(0, m_pages->height() - m_scroll->viewport()->height());
    // With the final range the place is settled even if the bar stopped short of it, as it does
    // near the end of the pages. While it is pending, onScrolled() ignores the bar, so it has to
    // be cleared here or the reader's scrolling would go unreported.
    if (bar->maximum() == range || bar->value() == wanted)
        m_placePending = false;
}

void PdfBookViewController::onScrolled()
{
    if (m_scrolling || m_placePending)
        return;
    // The reader scrolled: the place is where the view now stands.
    m_place.reset();
    userMoved(false);
    // Works only after the reset above; with m_place still set it would report the old place
    // instead of the scrolled one.
    const auto here = currentLocation();
    notify([&](QNBookReaderDelegate &d) { d.didScroll(here); });
    reportEdges();
    followMenu();
}

void PdfBookViewController::start(const std::optional<BookViewLocation> &location)
{
    refreshPlaceholder();
    m_starting = true;
    notify([](QNBookReaderDelegate &d) { d.showLoadingIndicator(); });
    const bool known = location && location->isPdfPage() && location->pdfPageIndex() < pageCount();
    m_row = known ? m_rowOf.value(location->pdfPageIndex()) : 0;
    render(false);
    scrollTo(known ? *location : rowStart(m_row));
    // The first page shows now; its reports wait for the caller to have set
    // its delegate, as a book that loads does.
    QTimer::singleShot(0, this, [this] {
        // Two starts before the event loop runs queue two of these calls. The first lowers the
        // flag and the second returns, so completion is reported once.
        if (!m_starting)
            return;
        m_starting = false;
        notify([](QNBookReaderDelegate &d) {
            d.hideLoadingIndicator();
            d.pageLoadComplete();
        });
        reportNavigation();
    });
}

void PdfBookViewController::reportEdges()
{
    const bool atStart = currentRow() == 0 && m_scroll->verticalScrollBar()->value() <= 0;
    const bool atEnd = !hasNextPage();
    notify([&](QNBookReaderDelegate &d) {
        d.didScrollToStartOfContent(atStart);
        d.didScrollToEndOfContent(atEnd, false);
    });
}

void PdfBookViewController::reportNavigation()
{
    const auto here = currentLocation();
    notify([&](QNBookReaderDelegate &d) { d.didNavigate(here); });
    reportEdges();
    if (here)
        emit navigated(here->getCFI());
}

void PdfBookViewController::show(const BookViewLocation &location)
{
    // A refused target still gets a didNavigate(), with the unchanged place, so the delegate hears
    // where the view stands. A page index equal to the page count is refused already, as indexes
    // run from 0.
    if (!location.isPdfPage() || location.pdfPageIndex() >= pageCount()) {
        const auto here = currentLocation();
        notify([&](QNBookReaderDelegate &d) {
            d.didBlockNavigation(location);
            d.didNavigate(here);
        });
        return;
    }
    const int row = m_rowOf.value(location.pdfPageIndex());
    // In continuous mode the rows are all laid out and scrolling is enough; m_row then goes stale,
    // and setContinuousScroll() works it out again from the place.
    if (!m_continuous && row != m_row) {
        m_row = row;
        render(false);
    }
    scrollTo(location);
    reportNavigation();
}

void PdfBookViewController::navigate(const BookViewLocation &to)
{
    // Comes before show(), while currentLocation() still gives the place being left.
    recordJump();
    show(to);
}

void PdfBookViewController::nextPage()
{
    if (!hasNextPage()) {
        notify([](QNBookReaderDelegate &d) { d.onUserSwipedPastLastPage(); });
        reportNavigation();
        return;
    }
    userMoved(true);
    const int row = currentRow() + 1;
    if (!m_continuous) {
        m_row = row;
        render(false);
    }
    scrollTo(rowStart(row));
    reportNavigation();
}

void PdfBookViewController::previousPage()
{
    if (!hasPreviousPage()) {
        notify([](QNBookReaderDelegate &d) { d.onUserSwipedBeforeFirstPage(); });
        reportNavigation();
        return;
    }
    userMoved(true);
    // Scrolled into a row, the turn goes back to that row's top first.
    const int row = currentRow();
    const auto here = currentLocation();
    // Halfway down row 3, or on the second page of its pair, the target is row 3 itself; at its
    // top it is row 2. In paged mode the turn goes straight to the row before.
    const bool intoRow = m_continuous && here && (here->pdfY() > 0 || here->pdfPageIndex() != m_rows[row].first());
    const int target = intoRow ? row : row - 1;
    if (!m_continuous) {
        m_row = target;
        render(false);
    }
    scrollTo(rowStart(target));
    reportNavigation();
}

void PdfBookViewController::setScale(double scale)
{
    // Leaves the fit mode first; otherwise fittedScale() would override m_scale and the next
    // resize would fit the pages again. The delegate is told the scale shown, after the clamp.
    m_fit = Fit::none;
    m_scale = std::clamp(scale, minScale(), maxScale());
    render(true);
    notify([&](QNBookReaderDelegate &d) { d.fixedLayoutScaleDidChange(m_shownScale, false); });
}

void PdfBookViewController::fitToWidth()
{
    // The mode lasts: each later render() fits again, and eventFilter() calls it when the viewport
    // is resized.
    m_fit = Fit::width;
    render(true);
}

void PdfBookViewController::fitToHeight()
{
    m_fit = Fit::height;
    render(true);
}

void PdfBookViewController::setPreferFacingPages(bool prefer)
{
    if (m_facing == prefer)
        return;
    // Read while m_rows still matches the layout shown. The row number changes with the pairing:
    // page index 3 is row 3 alone, but row 2 in {0}, {1, 2}, {3, 4}.
    const auto keep = currentLocation();
    m_facing = prefer;
    buildRows();
    m_row = keep ? m_rowOf.value(keep->pdfPageIndex()) : 0;
    render(false);
    if (keep)
        scrollTo(*keep);
}

void PdfBookViewController::setContinuousScroll(bool continuous)
{
    if (m_continuous == continuous)
        return;
    const auto keep = currentLocation();
    m_continuous = continuous;
    m_row = keep ? m_rowOf.value(keep->pdfPageIndex()) : 0;
    render(false);
    if (keep)
        scrollTo(*keep);
}

void PdfBookViewController::setScrollBarVisibility(bool hideVertical, bool hideHorizontal)
{
    m_scroll->setVerticalScrollBarPolicy(hideVertical ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    m_scroll->setHorizontalScrollBarPolicy(hideHorizontal ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void PdfBookViewController::refreshPlaceholder()
{
    if (auto *d = bookReaderDelegate())
        m_background = d->placeholderBackgroundColor();
    QPalette palette = m_scroll->palette();
    palette.setColor(QPalette::Window, m_background);
    m_scroll->setPalette(palette);
    m_scroll->viewport()->setPalette(palette);
    m_scroll->viewport()->setAutoFillBackground(true);
    // Repaints the rows in place at the same scale. On the first start() none are shown yet, and
    // render() brings the colour.
    if (!m_pages->rows().isEmpty())
        m_pages->showRows(m_pages->rows(), m_shownScale, m_background);
}

// ---- labels ----

QStringList &PdfBookViewController::labels() const
{
    // Read from the document once, on first need. A page without a label takes its number from 1,
    // so index 4 reads 5.
    if (!m_labels) {
        QStringList labels;
        for (int i = 0; i < pageCount(); ++i) {
            const QString label = m_document->pageLabel(i);
            labels.append(label.isEmpty() ? QString::number(i + 1) : label);
        }
        m_labels = labels;
    }
    return *m_labels;
}

QString PdfBookViewController::pageLabel(const BookViewLocation &location) const
{
    if (!location.isPdfPage() || location.pdfPageIndex() >= pageCount())
        return {};
    return labels().value(location.pdfPageIndex());
}

std::optional<BookViewLocation> PdfBookViewController::locationOfPageLabel(const QString &label) const
{
    // Chapters that each count from 1 share labels: the reader means the
    // next page of that label, from where they are.
    const QStringList &all = labels();
    const int here = currentPage();
    // Starts after the current page and wraps round, coming to the current page last. From index 7
    // of 10 the order is 8, 9, 0 and so on up to 7, so asking for the same label again moves on to
    // the next page that shares it.
    for (int step = 1; step <= all.size(); ++step) {
        const int page = (here + step) % int(all.size());
        if (all[page] == label)
            return BookViewLocation::pdfPage(page);
    }
    return std::nullopt;
}

// ---- events ----

bool PdfBookViewController::eventFilter(QObject *watched, QEvent *event)
{
    // While a resize animates, the pages keep their size; the end fits them once.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize && m_fit != Fit::none
        && !isAnimatingResize())
        render(true);
    if (watched == m_pages && onMouse(event))
        return true;
    if (watched == m_scroll && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy)) {
        copySelectedText();
        return true;
    }
    return ViewerBookViewController::eventFilter(watched, event);
}

// Makes up for the viewport resizes that eventFilter() passed over during the animation.
void PdfBookViewController::animatedResizeEnded()
{
    if (m_fit != Fit::none)
        render(true);
}

// ---- selection ----

QList<QRectF> PdfBookViewController::lineRects(int page) const
{
    // The bounds are read from the document once per page, as a drag asks for them on each mouse
    // move.
    auto it = m_lines.constFind(page);
    if (it == m_lines.constEnd()) {
        QList<QRectF> lines;
        for (const QPolygonF &polygon : m_document->getAllText(page).bounds())
            lines.append(polygon.boundingRect());
        it = m_lines.insert(page, lines);
    }
    return *it;
}

QPointF PdfBookViewController::snapped(int page, const QPointF &point, bool isEnd) const
{
    // A point beside the text selects from or to the nearest line's edge.
    const QList<QRectF> lines = lineRects(page);
    if (lines.isEmpty())
        return point;
    const QRectF *best = nullptr;
    double distance = 0;
    // The distance is vertical only and 0 inside a line; on a tie the earlier line wins. A point 4
    // below one line and 6 above the next takes the first, and being below it, its right end.
    for (const QRectF &line : lines) {
        const double d = point.y() < line.top() ? line.top() - point.y()
            : point.y() > line.bottom()         ? point.y() - line.bottom()
                                                : 0.0;
        if (!best || d < distance) {
            best = &line;
            distance = d;
        }
    }
    double x = std::clamp(point.x(), best->left() + 0.1, best->right() - 0.1);
    if (point.y() < best->top())
        x = best->left() + 0.1; // above the line: from its start
    else if (point.y() > best->bottom())
        x = best->right() - 0.1; // below it: to its end
    else if (isEnd && point.x() >= best->right())
        x = best->right() - 0.1;
    // The line's middle height puts the point inside its box even when the pointer was between
    // lines.
    return QPointF(x, best->center().y());
}

void PdfBookViewController::select(int fromPage, const QPointF &from, int toPage, const QPointF &to)
{
    QPointF a = from;
    QPointF b = to;
    // Puts the ends in reading order, so a drag upwards works like one downwards. Heights within 2
    // points count as the same line, where x decides: from (300, 101) to (100, 100) is swapped,
    // and the selection runs from 100 to 300.
    if (fromPage > toPage || (fromPage == toPage && (from.y() > to.y() + 2 || (std::abs(from.y() - to.y()) <= 2 && from.x() > to.x())))) {
        std::swap(fromPage, toPage);
        std::swap(a, b);
    }
    QList<PageSelection> selection;
    for (int page = fromPage; page <= toPage; ++page) {
        const QSizeF size = m_pages->pointSize(page);
        const QPointF start = snapped(page, page == fromPage ? a : QPointF(0, 0), false);
        const QPointF end = snapped(page, page == toPage ? b : QPointF(size.width(), size.height()), true);
        const QPdfSelection found = m_document->getSelection(page, start, end);
        if (!found.isValid() || found.text().isEmpty())
            continue;
        selection.append({ page, found.startIndex(), found.endIndex(), found.bounds(), found.text() });
    }
    // Only drawn for now; the release in onMouse() reports it, so the delegate isn't called on
    // each move.
    setSelection(selection, false);
}

void PdfBookViewController::selectWord(int page, const QPointF &point)
{
    // The character under the point, from the start of its line; then the
    // letters and digits on either side of it.
    const QPointF at = snapped(page, point, true);
    const QList<QRectF> lines = lineRects(page);
    const auto line = std::find_if(lines.cbegin(), lines.cend(), [&](const QRectF &r) {
        return at.y() >= r.top() && at.y() <= r.bottom();
    });
    // A page without lines has no word to find; the selection stays as it was.
    if (line == lines.cend())
        return;
    const QPointF lineStart(line->left() + 0.1, at.y());
    const QPdfSelection upTo = m_document->getSelection(page, lineStart, at);
    // On the line's first character there is nothing before it to select.
    const QPdfSelection whole = upTo.isValid()
        ? upTo
        : m_document->getSelection(page, lineStart, QPointF(line->right() - 0.1, at.y()));
    const QString text = m_document->getAllText(page).text();
    int index = upTo.isValid() ? upTo.endIndex() : whole.startIndex();
    index = std::clamp(index, 0, int(text.size()));
    const auto inWord = [&](int i) { return i >= 0 && i < text.size() && text.at(i).isLetterOrNumber(); };
    // In "the quick fox" an index of 6 grows to start 4 and end 9, the word "quick". An index of
    // 3, the space after "the", still takes the word before it. With no letter or digit on either
    // side the old selection stays.
    int start = index;
    int end = index;
    while (inWord(start - 1))
        --start;
    while (inWord(end))
        ++end;
    if (start == end)
        return;
    const QPdfSelection word = m_document->getSelectionAtIndex(page, start, end - start);
    if (!word.isValid() || word.text().isEmpty())
        return;
    setSelection({ { page, start, end, word.bounds(), word.text() } }, true);
}

void PdfBookViewController::setSelection(QList<PageSelection> selection, bool report)
{
    // Both drags in progress and finished selections come through here; without `report` the marks
    // are drawn and nothing else happens.
    const bool had = !m_selection.isEmpty();
    m_selection = std::move(selection);
    drawMarks();
    if (!report)
        return;
    if (m_selection.isEmpty()) {
        // A menu opened for a highlight is not the selection's to close.
        if (m_menu && !m_menuHighlight)
            dismissMenu();
        if (had)
            notify([](QNBookReaderDelegate &d) { d.selectionChanged(false, false, std::nullopt, std::nullopt); });
        return;
    }
    QList<PdfPagesWidget::Mark> marks;
    for (const PageSelection &s : m_selection)
        marks.append({ s.page, s.bounds, {} });
    const QNPopupMenuLocation location = menuLocation(marks);
    // The old menu goes before the new one is stored, as dismissMenu() would otherwise take the
    // new one.
    dismissMenu();
    m_menu = location;
    const auto range = selectedRange();
    const bool canBeHighlighted = range && !range->isEmpty() && m_annotations;
    notify([&](QNBookReaderDelegate &d) { d.selectionChanged(true, canBeHighlighted, location, range); });
    // Ends up in setSelection() again with an empty selection, which returns before this line, so
    // the two don't go round in a loop.
    if (m_fastHighlight)
        highlightSelectedText(QStringLiteral("fastHighlight"));
}

QString PdfBookViewController::selectedText() const
{
    QStringList parts;
    for (const PageSelection &s : m_selection)
        parts.append(s.text);
    return parts.join(u'\n');
}

std::optional<QNBookTextRange> PdfBookViewController::selectedRange() const
{
    if (m_selection.isEmpty())
        return std::nullopt;
    const PageSelection &first = m_selection.first();
    const PageSelection &last = m_selection.last();
    // The range holds line tops as shares of the page, for the last line too: a line from 600 to
    // 612 on a page 800 points high gives 0.75. Character indexes go with them, and updateMarks()
    // prefers those.
    const auto lineTop = [this](const PageSelection &s, bool lastLine) {
        const double height = m_pages->pointSize(s.page).height();
        if (s.bounds.isEmpty() || height <= 0)
            return 0.0;
        return (lastLine ? s.bounds.last() : s.bounds.first()).boundingRect().top() / height;
    };
    return QNBookTextRange::between(QNBookLocation(first.page, lineTop(first, false), first.start),
                                    QNBookLocation(last.page, lineTop(last, true), last.end), selectedText());
}

void PdfBookViewController::clearTextSelection()
{
    setSelection({}, true);
}

void PdfBookViewController::getSelectionTextAsync(QNTaskDelegateForString *delegate)
{
    // The text is taken now and delivered later, so a selection cleared in between doesn't change
    // the answer. The weak reference is checked on delivery, as the delegate may be gone by then.
    const WeakDelegate<QNTaskDelegateForString> weak(delegate);
    const QString text = selectedText();
    QTimer::singleShot(0, this, [weak, text] {
        if (QNTaskDelegateForString *d = weak.get())
            d->onComplete(text, text.isEmpty() ? noSelection() : QNTaskError::none());
    });
}

void PdfBookViewController::copySelectedText()
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void PdfBookViewController::highlightSelectedText(const QString &context)
{
    const auto range = selectedRange();
    if (!m_annotations || !range || range->isEmpty() || range->text.isEmpty()) {
        qCInfo(lcPdfView) << "Nothing is highlighted: no text is selected or nobody is signed in";
        return;
    }
    const auto highlighter = m_annotations->user()->activeHighlighter();
    if (!highlighter) {
        qCInfo(lcPdfView) << "Nothing is highlighted: no highlighter is active";
        return;
    }
    // Copied before the selection is cleared below, as the menu's position is worked out from
    // these marks.
    QList<PdfPagesWidget::Mark> marks;
    for (const PageSelection &s : m_selection)
        marks.append({ s.page, s.bounds, {} });
    QNHighlightToken token;
    try {
        token = m_annotations->createHighlight(*range, highlighter);
    } catch (const TessellorError &error) {
        qCWarning(lcPdfView) << "The highlight could not be made:" << error.debugDescription();
        return;
    }
    // The new highlight shows in place of the selection.
    setSelection({}, true);
    const QNPopupMenuLocation location = menuLocation(marks);
    // dismissMenu() also resets m_menuHighlight, so both are set after it.
    dismissMenu();
    m_menu = location;
    m_menuHighlight = token.id;
    notify([&](QNBookReaderDelegate &d) { d.highlightCreated(token, context, location); });
}

QNPopupMenuLocation PdfBookViewController::menuLocation(const QList<PdfPagesWidget::Mark> &marks) const
{
    QRectF box;
    for (const PdfPagesWidget::Mark &mark : marks)
        box = box.united(m_pages->fromPage(mark.page, boundsOf(mark.bounds)));
    // From page points to the pages widget, then to the scroll area, so the rectangle is where the
    // marks stand now; scrolling makes it stale and followMenu() works it out again. Marks on
    // several pages give one box around them.
    const QPointF topLeft = m_pages->mapTo(m_scroll, box.topLeft().toPoint());
    return QNPopupMenuLocation(QRectF(topLeft, box.size()), m_scroll);
}

void PdfBookViewController::followMenu()
{
    if (!m_menu || m_menu->wasDismissed())
        return;
    QList<PdfPagesWidget::Mark> marks;
    if (m_menuHighlight)
        marks = m_highlightMarks.value(*m_menuHighlight);
    else
        for (const PageSelection &s : m_selection)
            marks.append({ s.page, s.bounds, {} });
    // A highlight without marks on the shown pages gives an empty rectangle, which hides the menu
    // like one scrolled out of view. Hidden isn't dismissed: m_menu stays, and the menu returns
    // when the marks do.
    const QRectF rect = marks.isEmpty() ? QRectF() : menuLocation(marks).targetRect;
    QNMenuInteractionDelegate *d = m_menu->delegate();
    if (rect.isEmpty() || !rect.intersects(QRectF(m_scroll->viewport()->geometry()))) {
        if (m_menu->menuIsVisible()) {
            m_menu->setMenuIsVisible(false);
            if (d)
                d->hideMenuForInteraction();
        }
        return;
    }
    m_menu->targetRect = rect;
    m_menu->setMenuIsVisible(true);
    if (d)
        d->showMenuWithUpdatedTargetRect(rect);
}

void PdfBookViewController::dismissMenu()
{
    // Emptied before the delegate is called, so a call back into this method finds no menu and
    // doesn't dismiss twice.
    const auto menu = std::exchange(m_menu, std::nullopt);
    m_menuHighlight.reset();
    if (menu && !menu->wasDismissed()) {
        if (QNMenuInteractionDelegate *d = menu->delegate())
            d->dismissMenu();
    }
}

bool PdfBookViewController::onMouse(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonDblClick) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        // Only a double-click whose first click the view had selects a word:
        // the first click of a double-click on a book's card opens the book,
        // and its second lands here.
        const bool hadFirstClick = m_clickEnded.isValid()
            && m_clickEnded.elapsed() <= QGuiApplication::styleHints()->mouseDoubleClickInterval();
        m_clickEnded.invalidate();
        if (!hadFirstClick)
            return true;
        // The release that ends the double-click keeps the word selected.
        m_pressPage = -1;
        QPointF point;
        const int page = m_pages->pageAt(mouse->position(), &point);
        if (page >= 0)
            selectWord(page, point);
        return true;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF at = mouse->position();
    if (mouse->button() == Qt::LeftButton && type != QEvent::MouseMove) {
        // Only a release whose press came to the view counts as a click. The release that ends a
        // double-click doesn't, as its press came as MouseButtonDblClick, which leaves
        // m_leftPressed false.
        if (type == QEvent::MouseButtonRelease && m_leftPressed)
            m_clickEnded.start();
        m_leftPressed = type == QEvent::MouseButtonPress;
    }
    if (type == QEvent::MouseButtonPress) {
        if (mouse->button() != Qt::LeftButton)
            return false;
        m_scroll->setFocus(Qt::MouseFocusReason);
        m_pressPage = m_pages->pageAt(at, &m_pressPoint, true);
        m_pressPosition = at;
        m_dragging = false;
        return true;
    }
    if (m_pressPage < 0 || !(mouse->buttons() & Qt::LeftButton || type == QEvent::MouseButtonRelease))
        return false;
    if (type == QEvent::MouseMove) {
        // Small jitter stays a click. Once the drag has begun the distance is no longer asked, so
        // moving back near the press still adjusts the selection.
        if (!m_dragging && (at - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_dragging = true;
        QPointF point;
        const int page = m_pages->pageAt(at, &point, true);
        if (page >= 0)
            select(m_pressPage, m_pressPoint, page, point);
        return true;
    }
    // Released: a drag ends its selection, a click taps.
    const bool dragged = m_dragging;
    m_dragging = false;
    m_pressPage = -1;
    if (dragged) {
        // select() has drawn this selection already; setting it again with `report` opens the menu
        // and tells the delegate.
        setSelection(m_selection, true);
        return true;
    }
    // A click that clears a selection does only that and isn't passed on as a tap.
    if (!m_selection.isEmpty()) {
        setSelection({}, true);
        return true;
    }
    tapped(at);
    return true;
}

void PdfBookViewController::tapped(const QPointF &at)
{
    QPointF point;
    const int page = m_pages->pageAt(at, &point);
    if (page >= 0) {
        for (auto it = m_highlightMarks.cbegin(); it != m_highlightMarks.cend(); ++it) {
            for (const PdfPagesWidget::Mark &mark : it.value()) {
                if (mark.page != page)
                    continue;
                for (const QPolygonF &polygon : mark.bounds) {
                    if (!polygon.boundingRect().adjusted(-1, -1, 1, 1).contains(point))
                        continue;
                    // Token and place are copies, and the loop is left right after the call: a
                    // delegate that changes highlights makes updateMarks() clear m_highlightMarks
                    // under `it`.
                    const QNHighlightToken token { it.key() };
                    const QNPopupMenuLocation location = menuLocation(it.value());
                    dismissMenu();
                    m_menu = location;
                    m_menuHighlight = token.id;
                    notify([&](QNBookReaderDelegate &d) { d.highlightSelected(token, location, false); });
                    return;
                }
            }
        }
    }
    dismissMenu();
    const QPointF inView = m_pages->mapTo(m_scroll, at.toPoint());
    const QSizeF viewSize = m_scroll->viewport()->size();
    notify([&](QNBookReaderDelegate &d) {
        d.unhandledContentTap();
        d.unhandledContentTapWithLocation(inView, viewSize, at, QSizeF(m_pages->size()));
    });
}

// ---- highlights ----

void PdfBookViewController::annotationsReplaced()
{
    // Otherwise changes in the annotations just replaced would still redraw this view.
    // updateMarks() runs without annotations too, to take the old marks away.
    disconnect(m_highlightsConnection);
    if (m_annotations)
        m_highlightsConnection = connect(m_annotations.get(), &BookAnnotations::highlightsChanged, this,
                                         &PdfBookViewController::updateMarks);
    updateMarks();
}

QList<QPolygonF> PdfBookViewController::textBounds(int page, int from, int to) const
{
    if (to <= from)
        return {};
    return m_document->getSelectionAtIndex(page, from, to - from).bounds();
}

void PdfBookViewController::updateMarks()
{
    m_highlightMarks.clear();
    QList<PdfPagesWidget::Mark> highlights;
    // Highlights are worked out for the shown pages only: one row in paged mode, so each render()
    // has to call this again.
    QSet<int> shown;
    for (const QList<int> &row : m_pages->rows()) {
        for (int page : row)
            shown.insert(page);
    }
    if (m_annotations) {
        const auto collection = m_annotations->highlights();
        for (const QNHighlightToken token : collection->tokens()) {
            const auto range = collection->getTextRange(token);
            if (!range || !range->isPdf())
                continue;
            const QNBookLocation &start = range->startLocation;
            const QNBookLocation &end = range->endLocation;
            const QColor colour = highlightColour(collection->getHexColor(token));
            QList<PdfPagesWidget::Mark> marks;
            for (int page = start.pdfPage(); page <= end.pdfPage() && page < pageCount(); ++page) {
                if (!shown.contains(page))
                    continue;
                QList<QPolygonF> bounds;
                if (start.pdfCharacter() >= 0 && end.pdfCharacter() >= 0) {
                    const int from = page == start.pdfPage() ? start.pdfCharacter() : 0;
                    // On pages before the last one, a length beyond the page's text stands for its
                    // rest. A highlight from page 2, character 50, to page 4, character 10, covers
                    // page 2 from 50, page 3 whole and page 4 up to 10.
                    const int to = page == end.pdfPage() ? end.pdfCharacter() : std::numeric_limits<int>::max() / 2;
                    bounds = textBounds(page, from, to);
                } else {
                    // A range known by its lines only covers them whole.
                    const QSizeF size = m_pages->pointSize(page);
                    const double top = page == start.pdfPage() ? start.pdfY() * size.height() : 0.0;
                    const double bottom = page == end.pdfPage() ? end.pdfY() * size.height() : size.height();
                    // snapped() pulls x = 0 and x = the page width to the edges of the nearest
                    // lines, so whole lines are covered. Shares of 0.25 and 0.5 on a page 800
                    // points high give heights 200 and 400.
                    const QPdfSelection lines = m_document->getSelection(
                        page, snapped(page, QPointF(0, top), false), snapped(page, QPointF(size.width(), bottom), true));
                    bounds = lines.bounds();
                }
                if (!bounds.isEmpty())
                    marks.append({ page, bounds, colour });
            }
            // Left out of the map too, so tapped() and followMenu() only find highlights that are
            // drawn.
            if (marks.isEmpty())
                continue;
            m_highlightMarks.insert(token.id, marks);
            highlights += marks;
        }
    }
    m_drawnHighlights = int(m_highlightMarks.size());
    m_highlightMarkList = highlights;
    drawMarks();
}

void PdfBookViewController::drawMarks()
{
    QList<PdfPagesWidget::Mark> selection;
    QColor selectionColour = m_scroll->palette().color(QPalette::Highlight);
    selectionColour.setAlpha(110);
    for (const PageSelection &s : m_selection)
        selection.append({ s.page, s.bounds, selectionColour });
    // The highlights are passed on as last worked out, so a drag redraws its selection without
    // reading them from the document again.
    m_pages->setMarks(m_highlightMarkList, selection);
}

std::shared_ptr<QNSpeechTextSource> PdfBookViewController::speechTextSource()
{
    if (!m_speechTextSource)
        m_speechTextSource = std::make_shared<PdfSpeechTextSource>(this);
    return m_speechTextSource;
}

void PdfBookViewController::setSpokenMark(int page, const QList<QPolygonF> &bounds)
{
    // The reader's own highlights show through the tint.
    QColor tint = m_scroll->palette().color(QPalette::Highlight);
    tint.setAlpha(60);
    // A negative page clears the mark.
    m_pages->setSpokenMarks(page < 0 ? QList<PdfPagesWidget::Mark>() : QList<PdfPagesWidget::Mark> { { page, bounds, tint } });
}

} // namespace tessellor
