/*
 * Centres a small document by moving it after QScrollArea has placed it. On a resize or scroll the
 * base class goes first, then placeDocument() passes the visible rectangle through
 * constrainBoundsRect() and moves the document to the negated origin.
 */
#include "app/views/scrolling/CenteringClipView.h"

#include <QScrollBar>

#include <cmath>

namespace pagemoor {

CenteringClipView::CenteringClipView(QWidget *parent)
    : QScrollArea(parent)
{
    setWidgetResizable(false);
}

QRectF CenteringClipView::constrainBoundsRect(const QRectF &proposed, const QSizeF &documentSize)
{
    QRectF result = proposed;
    // A visible width of 501 over a document 300 wide gives floor(-100.5) = -101, so the document
    // lands at x = 101.
    if (proposed.width() > documentSize.width())
        result.moveLeft(std::floor((proposed.width() - documentSize.width()) * -0.5));
    if (proposed.height() > documentSize.height())
        result.moveTop(std::floor((proposed.height() - documentSize.height()) * -0.5));
    return result;
}

void CenteringClipView::placeDocument()
{
    QWidget *document = widget();
    if (!document)
        return;
    const QRectF visible(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                         viewport()->height());
    const QRectF bounds = constrainBoundsRect(visible, document->size());
    document->move(int(-bounds.x()), int(-bounds.y()));
}

void CenteringClipView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    placeDocument();
}

void CenteringClipView::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    placeDocument();
}

} // namespace pagemoor
