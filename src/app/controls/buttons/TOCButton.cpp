#include "app/controls/buttons/TOCButton.h"

#include "app/style/SystemFonts.h"

#include <QPainter>

#include <cmath>

namespace pagemoor {

namespace {

constexpr qreal labelColumn = 55;
constexpr qreal titleInset = labelColumn + 4;
constexpr qreal lineUnit = 18;

} // namespace

TOCButton::TOCButton(QWidget *parent) : BasicButton(parent) {}

qreal TOCButton::titleHeight() const
{
    return AttributedString(titleText, titleAttributes).height(width() - titleInset, 0, SystemFonts::system16());
}

qreal TOCButton::labelHeight() const
{
    return AttributedString(pageLabel, pageLabelAttributes).height(labelColumn, 0, SystemFonts::system16());
}

qreal TOCButton::requiredHeight() const
{
    const qreal titleLines = std::trunc(titleHeight() / lineUnit);
    const qreal labelLines = std::trunc(labelHeight() / lineUnit);
    return (std::max(titleLines, labelLines) - 1) * 16 + 40;
}

qreal TOCButton::textHeight() const
{
    return std::max(titleHeight(), labelHeight());
}

void TOCButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QFont font = SystemFonts::system16();
    const QColor textColor = palette().color(QPalette::ButtonText);
    const qreal h = textHeight();
    const qreal y = (height() - h) / 2;
    AttributedString(titleText, titleAttributes).draw(painter, QRectF(0, y, width() - titleInset, h), font, textColor);
    AttributedString(pageLabel, pageLabelAttributes)
        .draw(painter, QRectF(width() - labelColumn, y, labelColumn, h), font, textColor);
}

} // namespace pagemoor
