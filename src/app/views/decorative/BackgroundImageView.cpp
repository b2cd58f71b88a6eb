/*
 * Stores an image and works out its drawn size at each repaint, so a resize needs no extra
 * handling.
 */
#include "app/views/decorative/BackgroundImageView.h"

#include <QPainter>

namespace pagemoor {

void BackgroundImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QSizeF BackgroundImageView::fittedImageSize(const QSizeF &imageSize) const
{
    const qreal w = imageSize.width(), h = imageSize.height();
    // An image without area yields an invalid size, and the divisions below never see a zero.
    if (w <= 0 || h <= 0)
        return {};
    // An image that already fits keeps its own size; it is never enlarged.
    if (width() >= w && height() >= h)
        return imageSize;
    const qreal scale = w > h ? width() / w : height() / h;
    return QSizeF(w * scale, h * scale);
}

void BackgroundImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStyle(painter);
    if (m_image.isNull())
        return;
    const QSizeF size = respectAspectRatio ? fittedImageSize(m_image.size()) : QSizeF(this->size());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), size), m_image);
}

} // namespace pagemoor
