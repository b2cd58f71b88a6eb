/*
 * Paints a vertical gradient from startingColor at the top to endingColor at the bottom.
 */
#include "app/views/GradientView.h"

#include "app/views/ViewColors.h"

#include <QLinearGradient>
#include <QPainter>

GradientView::GradientView(QWidget *parent)
    : BasicView(parent)
    , startingColor(0xDA, 0xDA, 0xDA) // PaletteDropShadow
    , endingColor(ViewColors::defaultBackground())
{
}

void GradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStyle(painter);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, height()));
    gradient.setColorAt(0, startingColor);
    gradient.setColorAt(1, endingColor);
    // The fill comes after paintStyle and spans the whole rect, so opaque colours cover what was
    // drawn there.
    painter.fillRect(rect(), gradient);
}
