/*
 * Fills the view with a two-colour gradient, rebuilt from the current height at each repaint.
 */
#include "app/views/decorative/GradientView.h"

#include "app/style/PaletteColors.h"

#include <QLinearGradient>
#include <QPainter>

namespace pagemoor {

// Both colours are plain public fields, so a new value shows only at the next repaint.
GradientView::GradientView(QWidget *parent)
    : BasicView(parent), startingColor(PaletteColors::dropShadow()),
      endingColor(PaletteColors::defaultBackground())
{
}

void GradientView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintStyle(painter);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, height()));
    gradient.setColorAt(0, startingColor);
    gradient.setColorAt(1, endingColor);
    painter.fillRect(rect(), gradient);
}

} // namespace pagemoor
