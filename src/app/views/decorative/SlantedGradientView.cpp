/*
 * Fills a four-cornered shape with a two-colour gradient, both computed from the current size at
 * each repaint.
 */
#include "app/views/decorative/SlantedGradientView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

SlantedGradientView::SlantedGradientView(QWidget *parent)
    : BasicView(parent)
    , startColor(0x42, 0x5B, 0xA1)
    , endColor(0xE5, 0x38, 0x72)
{
}

QPolygonF SlantedGradientView::shape() const
{
    // In a 200 x 100 view the left edge ends at y = 100 and the right one at y = 88; the wedge
    // below the slope keeps what paintStyle() drew.
    const qreal w = width(), h = height();
    // Bottom-left, top-left, top-right, 12 px above the bottom-right.
    return QPolygonF({QPointF(0, h), QPointF(0, 0), QPointF(w, 0), QPointF(w, h - 12)});
}

void SlantedGradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStyle(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(QPointF(0, height()), QPointF(width(), 0)); // 45 degrees, bottom-left to top-right
    gradient.setColorAt(0, startColor);
    gradient.setColorAt(1, endColor);
    QPainterPath path;
    path.addPolygon(shape());
    path.closeSubpath();
    painter.fillPath(path, gradient);
}

} // namespace pagemoor
