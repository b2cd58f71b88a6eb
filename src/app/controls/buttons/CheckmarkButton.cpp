/*
 * Lays a check box, an optional icon and a title out from left to right, and reports the width
 * they need. An icon put in baseImage reaches the screen through appearanceDidChange(), which
 * tints it into shownIcon; sizeHint() and paintEvent() read that tinted copy. Those two work out
 * the same positions separately, so a change to one layout has to be made in the other.
 */
#include "app/controls/buttons/CheckmarkButton.h"

#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/kit/KitDrawing.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

QColor CheckmarkButton::boxOutlineColor() const
{
    return m_boxOutlineColor.value_or(PaletteColors::brighterText());
}

CheckmarkButton::CheckmarkButton(QWidget *parent) : BasicButton(parent), checkmarkImage(DrawnImages::checkmark())
{
}

CheckmarkButton::CheckmarkButton(const QString &title, QWidget *parent) : CheckmarkButton(parent)
{
    setText(title);
}

void CheckmarkButton::appearanceDidChange()
{
    if (baseImage)
        shownIcon = tinted(*baseImage, PaletteColors::brighterText());
    BasicButton::appearanceDidChange();
}

QSize CheckmarkButton::sizeHint() const
{
    // The box is as high as the button; 24 is its usual height.
    const int side = std::max(24, minimumHeight());
    const bool hasIcon = shownIcon && !shownIcon->isNull();
    // Laid out as paintEvent() draws it: the box, the icon, the title, a margin.
    const int title = QFontMetrics(KitDrawing::fontOr(this, SystemFonts::system13())).horizontalAdvance(text());
    // With a side of 24 and a title 50 wide this gives 24 + 10 + 50 + 10 + 2 = 96, or 120 with an
    // icon.
    return { side + 10 + (hasIcon ? side : 0) + title + 10 + 2, side };
}

void CheckmarkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QColor labelColor = enabled ? enabledTextColor.value_or(PaletteColors::brighterText())
                                      : PaletteColors::unselectedButton();
    const QColor fill = enabled ? PaletteColors::brandPrimary() : PaletteColors::unselectedButton();
    const qreal s = height();
    const bool hasIcon = shownIcon && !shownIcon->isNull();

    // At height 24 the title starts at 34, or at 58 after an icon.
    const qreal x = s + 10 + (hasIcon ? s : 0);
    painter.setFont(KitDrawing::fontOr(this, SystemFonts::system13()));
    painter.setPen(labelColor);
    const QRectF label(x, 0, width() - x - 10, s);
    // In a very narrow button the label width is negative, so the eliding width is held at 0.
    painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(std::max<qreal>(0, label.width()))));

    QPainterPath box;
    box.setFillRule(Qt::OddEvenFill);
    // The half-pixel inset keeps the 1-wide outline, which is centred on the path, inside the
    // widget.
    box.addRoundedRect(QRectF(0, 0, s, s).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    if (state() == State::on) {
        painter.fillPath(box, fill);
        // Three copies half a pixel apart make the tick's strokes heavier.
        for (qreal y : {5.0, 5.5, 6.0})
            KitDrawing::drawImage(painter, QRectF(4, y, s - 8, s - 10), checkmarkImage);
    } else {
        painter.fillPath(box, QColor(0xFF, 0xFF, 0xFF));
        painter.strokePath(box, QPen(boxOutlineColor(), 1));
    }
    if (hasIcon)
        KitDrawing::drawImage(painter, QRectF(s + 5, 1, s - 2, s - 2), *shownIcon);
}

} // namespace pagemoor
