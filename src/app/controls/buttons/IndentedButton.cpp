/*
 * Draws a title in the font and colour that shownTitle() gives, in a box of the text's own height
 * placed around the middle line.
 */
#include "app/controls/buttons/IndentedButton.h"

#include "app/controls/text/AttributedString.h"

#include <QPainter>

namespace pagemoor {

IndentedButton::IndentedButton(QWidget *parent) : BasicButton(parent) {}

IndentedButton::IndentedButton(const QString &title, QWidget *parent) : BasicButton(title, parent) {}

void IndentedButton::paintEvent(QPaintEvent *)
{
    const AttributedTitle title = shownTitle();
    if (title.text.isEmpty())
        return;
    QPainter painter(this);
    drawLayer(painter);
    const qreal x = m_border == Border::bordered ? 27 : 20;
    const AttributedString text(title.text, TextAttributes{title.font, title.color, std::nullopt});
    const qreal th = text.size(title.font).height();
    // The indent is taken off both sides: a bordered button 200 wide leaves 200 - 54 = 146.
    text.draw(painter, QRectF(x, height() / 2.0 - th / 2, width() - 2 * x, th), title.font, title.color);
}

} // namespace pagemoor
