/*
 * Paints the layer first and the title over it, picking the text colour from the enabled state at
 * each paint. BasicButton's paintEvent is not called, so whatever should appear must be drawn
 * here.
 */
#include "app/controls/DimmableButton.h"

#include "app/controls/AttributedString.h"
#include "app/controls/KitDrawing.h"
#include "app/controls/SystemFonts.h"

#include <QPainter>

DimmableButton::DimmableButton(QWidget *parent) : BasicButton(parent) {}

DimmableButton::DimmableButton(const QString &title, QWidget *parent) : BasicButton(title, parent) {}

void DimmableButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QColor color = isEnabled() ? enabledTextColor() : disabledTextColor();
    const QFont font = KitDrawing::fontOr(this, SystemFonts::system13());
    AttributedString(text(), TextAttributes{font, color, std::nullopt}).draw(painter, QRectF(rect()), font, color);
}
