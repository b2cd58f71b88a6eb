/*
 * Draws a centred placeholder over an empty field, after the base class has painted. Changes of
 * the text or the placeholder ask for a repaint, which decides anew whether to draw it.
 */
#include "app/controls/text/TextFieldWithPlaceholder.h"

#include "app/style/PaletteColors.h"

#include <QPainter>

namespace pagemoor {

TextFieldWithPlaceholder::TextFieldWithPlaceholder(QWidget *parent) : BasicTextField(parent)
{
    // The line edit repaints on every change, so the placeholder follows the text.
    connect(this, &QLineEdit::textChanged, this, qOverload<>(&QWidget::update));
}

void TextFieldWithPlaceholder::setCustomColorPlaceholderString(const std::optional<QString> &placeholder)
{
    m_placeholder = placeholder;
    update();
}

bool TextFieldWithPlaceholder::showsPlaceholder() const
{
    return m_placeholder && !m_placeholder->isEmpty() && text().isEmpty();
}

void TextFieldWithPlaceholder::paintEvent(QPaintEvent *event)
{
    BasicTextField::paintEvent(event);
    if (!showsPlaceholder())
        return;
    QPainter painter(this);
    // The check above has made sure that the optional holds a text.
    const AttributedString placeholder(*m_placeholder, placeholderAttributes);
    const QSizeF size = placeholder.size(font());
    // Half of the spare room goes on each side: a placeholder 60 wide in a field 200 wide starts
    // at x 70.
    placeholder.draw(painter, QPointF(width() / 2.0 - size.width() / 2, height() / 2.0 - size.height() / 2), font(),
                     PaletteColors::unselectedButton());
}

} // namespace pagemoor
