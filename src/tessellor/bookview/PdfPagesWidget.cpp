/*
 * Lays out rows of PDF pages in widget pixels and paints them with their marks. showRows() turns
 * the rows and a scale into page rectangles, and the hit test, the coordinate conversions and
 * paintEvent() all read those rectangles, so it has to run before they have anything to work on.
 * Page sizes are asked of the document once and kept, while rendered images are dropped on a
 * change of scale or when long unused. Marks stay in page points and are mapped to pixels only
 * while painting, so a new layout leaves them valid.
 */
#include "tessellor/bookview/PdfPagesWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include "tessellor/books/PdfDocument.h"

namespace tessellor {

namespace {

// Rendered pages kept besides those in sight, for turning back and forth.
constexpr int keptImages = 8;

} // namespace

PdfPagesWidget::PdfPagesWidget(std::shared_ptr<PdfDocument> document, QWidget *parent)
    : QWidget(parent), m_document(std::move(document))
{
}

QSizeF PdfPagesWidget::pointSize(int page) const
{
    // The map is mutable so that const callers can fill it. A size in points does not depend on
    // the scale, so showRows() leaves it alone.
    auto it = m_pointSizes.constFind(page);
    if (it == m_pointSizes.constEnd())
        it = m_pointSizes.insert(page, m_document->pagePointSize(page));
    return *it;
}

QSizeF PdfPagesWidget::rowPointSize(const QList<int> &pages) const
{
    QSizeF size;
    for (int page : pages) {
        // An empty half of a spread is as large as the page beside it.
        const QSizeF s = pointSize(page >= 0 ? page : pages.value(pages.indexOf(page) == 0 ? 1 : 0));
        size.setWidth(size.width() + s.width());
        size.setHeight(std::max(size.height(), s.height()));
    }
    if (pages.size() > 1)
        size.setWidth(size.width() + gap);
    return size;
}

// Each page is rounded to whole pixels before the sum, as showRows() rounds it, so the two agree.
// Two pages of 612 x 792 points at scale 1.5 give 918 + 8 + 918 = 1844 by 1188.
QSize PdfPagesWidget::rowSize(const QList<int> &pages, double scale) const
{
    QSize size(0, 0);
    for (int i = 0; i < pages.size(); ++i) {
        const int page = pages[i];
        const QSize s = (pointSize(page >= 0 ? page : pages.value(i == 0 ? 1 : 0)) * scale).toSize();
        size.setWidth(size.width() + s.width() + (i > 0 ? gap : 0));
        size.setHeight(std::max(size.height(), s.height()));
    }
    return size;
}

void PdfPagesWidget::showRows(const QList<QList<int>> &rows, double scale, const QColor &background)
{
    // Images fit one scale only; on an unchanged scale they stay, and pages already rendered are
    // reused in the new rows.
    if (!qFuzzyCompare(scale, m_scale)) {
        m_images.clear();
        m_recent.clear();
    }
    m_rows = rows;
    m_scale = scale;
    m_background = background;
    m_rowTops.clear();
    m_rowHeights.clear();
    m_pageRects.clear();
    int width = 0;
    QList<int> widths;
    for (const QList<int> &row : rows) {
        const QSize size = rowSize(row, scale);
        const int w = size.width();
        const int h = size.height();
        widths.append(w);
        m_rowHeights.append(h);
        width = std::max(width, w);
    }
    int y = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r > 0)
            y += gap;
        m_rowTops.append(y);
        // Each row is centred in the widest one: a row of 918 in a width of 1844 starts at x 463.
        int x = (width - widths[r]) / 2;
        for (int i = 0; i < rows[r].size(); ++i) {
            const int page = rows[r][i];
            // An empty half moves x on as a page would, which keeps its neighbour on its own side,
            // but it gets no rectangle and so is neither hit nor painted.
            const int shownPage = page >= 0 ? page : rows[r].value(i == 0 ? 1 : 0);
            const QSize size = (pointSize(shownPage) * scale).toSize();
            if (page >= 0)
                m_pageRects.insert(page, QRectF(QPointF(x, y), QSizeF(size)));
            x += size.width() + gap;
        }
        y += m_rowHeights[r];
    }
    m_size = QSize(width, y);
    setFixedSize(m_size);
    update();
}

int PdfPagesWidget::rowAt(double y) const
{
    for (qsizetype r = 0; r < m_rowTops.size(); ++r) {
        if (y < m_rowTops[r] + m_rowHeights[r])
            return int(r);
    }
    return int(m_rowTops.size()) - 1;
}

int PdfPagesWidget::pageAt(const QPointF &point, QPointF *inPage, bool nearest) const
{
    int found = -1;
    double best = 0;
    for (auto it = m_pageRects.cbegin(); it != m_pageRects.cend(); ++it) {
        const QRectF &r = it.value();
        // dx and dy are 0 within the page's span and otherwise the distance to the closer edge: a
        // point 3 right of and 4 below a page has a squared distance of 25. Without `nearest` only
        // 0 counts.
        const double dx = std::max({ r.left() - point.x(), 0.0, point.x() - r.right() });
        const double dy = std::max({ r.top() - point.y(), 0.0, point.y() - r.bottom() });
        const double distance = dx * dx + dy * dy;
        if ((distance == 0 || nearest) && (found < 0 || distance < best)) {
            found = it.key();
            best = distance;
        }
    }
    if (found >= 0 && inPage) {
        const QRectF r = m_pageRects.value(found);
        const QSizeF points = pointSize(found);
        const double sx = r.width() > 0 ? points.width() / r.width() : 1;
        const double sy = r.height() > 0 ? points.height() / r.height() : 1;
        *inPage = QPointF(std::clamp((point.x() - r.left()) * sx, 0.0, points.width()),
                          std::clamp((point.y() - r.top()) * sy, 0.0, points.height()));
    }
    return found;
}

QRectF PdfPagesWidget::fromPage(int page, const QRectF &rect) const
{
    const QRectF r = m_pageRects.value(page);
    const QSizeF points = pointSize(page);
    if (r.isEmpty() || points.isEmpty())
        return {};
    const double sx = r.width() / points.width();
    const double sy = r.height() / points.height();
    return QRectF(r.left() + rect.left() * sx, r.top() + rect.top() * sy, rect.width() * sx, rect.height() * sy);
}

void PdfPagesWidget::setMarks(QList<Mark> highlights, QList<Mark> selection)
{
    m_highlights = std::move(highlights);
    m_selection = std::move(selection);
    update();
}

void PdfPagesWidget::setSpokenMarks(QList<Mark> spoken)
{
    m_spoken = std::move(spoken);
    update();
}

QImage PdfPagesWidget::image(int page, const QSize &size)
{
    const qreal ratio = devicePixelRatioF();
    // Rendered in device pixels: 918 x 1188 at a ratio of 1.5 becomes 1377 x 1782. The size check
    // below also catches a changed ratio, as on a move to another screen.
    const QSize pixels = (QSizeF(size) * ratio).toSize();
    auto it = m_images.find(page);
    if (it == m_images.end() || it->size() != pixels) {
        QImage rendered = m_document->render(page, pixels);
        rendered.setDevicePixelRatio(ratio);
        it = m_images.insert(page, rendered);
    }
    // Each page stands in the list once, which the trimming in paintEvent() needs in order to
    // finish.
    m_recent.removeOne(page);
    m_recent.append(page);
    return *it;
}

void PdfPagesWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), m_background);
    QList<int> inSight;
    for (auto it = m_pageRects.cbegin(); it != m_pageRects.cend(); ++it) {
        const QRectF r = it.value();
        if (!r.intersects(event->rect()))
            continue;
        inSight.append(it.key());
        painter.fillRect(r, Qt::white);
        painter.drawImage(r.topLeft(), image(it.key(), r.size().toSize()));
    }
    const auto draw = [&](const QList<Mark> &marks, QPainter::CompositionMode mode) {
        painter.setCompositionMode(mode);
        painter.setPen(Qt::NoPen);
        for (const Mark &mark : marks) {
            if (!inSight.contains(mark.page))
                continue;
            const QRectF r = m_pageRects.value(mark.page);
            const QSizeF points = pointSize(mark.page);
            if (points.isEmpty())
                continue;
            // Qt applies the operation added last to a point first, so a point is scaled to pixels
            // and then moved to the page's corner.
            QTransform toWidget;
            toWidget.translate(r.left(), r.top());
            toWidget.scale(r.width() / points.width(), r.height() / points.height());
            painter.setBrush(mark.colour);
            for (const QPolygonF &polygon : mark.bounds)
                painter.drawPolygon(toWidget.map(polygon));
        }
    };
    // Highlights tint the text under them; the selection lies over it.
    draw(m_highlights, QPainter::CompositionMode_Multiply);
    draw(m_spoken, QPainter::CompositionMode_Multiply);
    draw(m_selection, QPainter::CompositionMode_SourceOver);
    // Pages long out of sight give their images back.
    while (m_recent.size() > inSight.size() + keptImages) {
        // A page being painted goes back to the end and keeps its image. The list is longer than
        // the pages in sight, so another page must come up and the loop ends.
        const int oldest = m_recent.takeFirst();
        if (inSight.contains(oldest))
            m_recent.append(oldest);
        else
            m_images.remove(oldest);
    }
}

} // namespace tessellor
