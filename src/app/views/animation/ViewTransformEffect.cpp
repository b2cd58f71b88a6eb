#include "app/views/animation/ViewTransformEffect.h"

#include <QPainter>

namespace pagemoor {

ViewTransformEffect::ViewTransformEffect(QObject *parent) : QGraphicsEffect(parent) { }

void ViewTransformEffect::setTranslationX(qreal x)
{
    m_translationX = x;
    updateBoundingRect();
    update();
}

void ViewTransformEffect::setScaleX(qreal scale)
{
    m_scaleX = scale;
    updateBoundingRect();
    update();
}

QRectF ViewTransformEffect::boundingRectFor(const QRectF &sourceRect) const
{
    // Wide enough for every position the animations pass through.
    return sourceRect.united(sourceRect.translated(m_translationX, 0));
}

void ViewTransformEffect::draw(QPainter *painter)
{
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull() || m_scaleX <= 0)
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(m_translationX, 0);
    painter->scale(m_scaleX, 1);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace pagemoor
