#include "tessellor/bookview/PdfPagesWidget.h"

#include <QPainter>
#include <QPdfDocument>

namespace tessellor {

PdfPagesWidget::PdfPagesWidget(QPdfDocument *document, QWidget *parent) : QWidget(parent), m_document(document) {}

QSizeF PdfPagesWidget::spreadPointSize(QPdfDocument *document, const QList<int> &pages)
{
    QSizeF size;
    for (int page : pages) {
        const QSizeF s = document->pagePointSize(page);
        size.setWidth(size.width() + s.width());
        size.setHeight(std::max(size.height(), s.height()));
    }
    if (pages.size() > 1)
        size.setWidth(size.width() + gap);
    return size;
}

void PdfPagesWidget::showPages(const QList<int> &pages, double scale, const QColor &background)
{
    m_pages = pages;
    m_scale = scale;
    m_background = background;
    m_images.clear();
    const qreal ratio = devicePixelRatioF();
    int width = 0;
    int height = 0;
    for (int page : pages) {
        const QSize size = (m_document->pagePointSize(page) * scale).toSize();
        QImage image = m_document->render(page, size * ratio);
        image.setDevicePixelRatio(ratio);
        m_images.append(image);
        width += size.width();
        height = std::max(height, size.height());
    }
    if (pages.size() > 1)
        width += gap;
    m_size = QSize(width, height);
    setFixedSize(m_size);
    update();
}

void PdfPagesWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    int x = 0;
    for (const QImage &image : m_images) {
        const QSizeF logical = image.size() / image.devicePixelRatio();
        painter.fillRect(QRectF(QPointF(x, 0), logical), Qt::white);
        painter.drawImage(QPointF(x, 0), image);
        x += int(logical.width()) + gap;
    }
}

} // namespace tessellor
