/*
 * Paints the button layer and then the title over the whole button area. The colour is chosen from
 * the enabled state at each paint, so no separate dimmed state has to be kept in step with it.
 */
#include "app/controls/buttons/DimmableButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/controls/text/AttributedString.h"
#include "app/style/SystemFonts.h"

#include <QPainter>

namespace pagemoor {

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

} // namespace pagemoor
