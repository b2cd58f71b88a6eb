/*
 * Paints its own attributed string over the whole field, after the border and in place of the base
 * class's text; setting that string asks for a repaint, not a new layout.
 */
#include "app/controls/text/NoGrowWrappingTextField.h"

#include <QPainter>

namespace pagemoor {

NoGrowWrappingTextField::NoGrowWrappingTextField(QWidget *parent) : BasicTextField(parent)
{
    setEditing(Editing::labelOnly);
}

void NoGrowWrappingTextField::setRealAttributedString(const AttributedString &text)
{
    m_real = text;
    update();
}

void NoGrowWrappingTextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintBorder(painter);
    m_real.draw(painter, QRectF(rect()), font(), textColor());
}

} // namespace pagemoor
