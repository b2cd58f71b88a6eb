#include "app/print/PrinterView.h"

#include "app/style/PaletteColors.h"

#include <QPainter>
#include <QPrinter>
#include <QTextOption>

namespace pagemoor {

bool PrinterView::print(QPrinter &printer)
{
    if (m_images.isEmpty())
        return false;
    // The printable area as the dialog left it, in points from its own corner.
    m_pageRect = QRectF(QPointF(0, 0), printer.pageLayout().paintRect(QPageLayout::Point).size());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const qreal scale = printer.resolution() / 72.0;
    painter.scale(scale, scale);
    for (int page = 1; page <= pageCount(); ++page) {
        if (page > 1)
            printer.newPage();
        m_currentPage = page;
        drawPage(painter, m_pageRect, page);
    }
    return painter.end();
}

void PrinterView::drawPage(QPainter &painter, QRectF pageRect, int page)
{
    // Printed in the light colours, whatever the screen's appearance.
    const QColor ink = PaletteColors::assetColor(QStringLiteral("PaletteBrighterText"), false);
    const qreal w = pageRect.width();
    const qreal h = pageRect.height();
    // The box's top edge lies 14 below the top of the area.
    const QRectF box(pageRect.left() + leftRightBorder, pageRect.top() + borderAboveDisclaimer,
                     w - 2 * leftRightBorder, disclaimerHeight);
    painter.save();
    painter.setPen(QPen(ink, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    // The text 5 inside the box's sides and 2 above its bottom; what does not fit is cut.
    // 8 points: the painter draws in points already, so the size is given in its units.
    QFont font = painter.font();
    font.setPixelSize(8);
    painter.setFont(font);
    const QRectF text(pageRect.left() + 15, box.top() + 2, w - 30, disclaimerHeight - 4);
    painter.setClipRect(text);
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.drawText(text, m_disclaimer, option);
    painter.restore();
    if (page >= 1 && page <= pageCount()) {
        // 5 below the box to 9 above the area's bottom, stretched to fit.
        const QRectF target(pageRect.left() + leftRightBorder, box.bottom() + 5, w - 2 * leftRightBorder,
                            h - 58);
        painter.drawImage(target, m_images[page - 1]);
    }
}

} // namespace pagemoor
