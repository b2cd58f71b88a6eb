/*
 * Paints an option tile in layers: the base layer, the tile frame that shows the on state, then
 * the title. The three colours are optional overrides, and paintEvent reads them through their
 * getters, so each falls back to a default until it is set.
 */
#include "app/controls/buttons/TextStateButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QPainter>

namespace pagemoor {

TextStateButton::TextStateButton(QWidget *parent) : BasicButton(parent) {}

TextStateButton::TextStateButton(const QString &title, QWidget *parent) : BasicButton(title, parent) {}

// The fallback is looked up at each call and not stored, so a button without an override uses
// whatever accent colour is returned at that moment.
QColor TextStateButton::onColor() const { return m_onColor.value_or(KitDrawing::accentColor()); }
// Setting a colour gives the optional a value for good; no setter here returns it to the default.
void TextStateButton::setOnColor(const QColor &color) { m_onColor = color; update(); }
QColor TextStateButton::textColor() const { return m_textColor.value_or(PaletteColors::allOnes()); }
void TextStateButton::setTextColor(const QColor &color) { m_textColor = color; update(); }
QColor TextStateButton::buttonColor() const { return m_buttonColor.value_or(PaletteColors::defaultBackground()); }
void TextStateButton::setButtonColor(const QColor &color) { m_buttonColor = color; update(); }

void TextStateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    KitDrawing::drawStateTileFrame(painter, rect(), state() == State::on, onColor(), buttonColor());
    const QString title = shownTitle().text;
    // An untitled tile still shows its frame and on state, which are already painted here.
    if (title.isEmpty())
        return;
    painter.setFont(KitDrawing::fontOr(this, SystemFonts::systemFont(18)));
    painter.setPen(textColor());
    const QSizeF size = painter.fontMetrics().size(Qt::TextSingleLine, title);
    const QPointF centre = QRectF(rect()).center();
    painter.drawText(QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
}

} // namespace pagemoor
