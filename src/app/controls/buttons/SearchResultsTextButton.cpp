/*
 * Paints a search hit in two passes that share one font, one colour and a top edge at 14. The page
 * label is measured first, because its width decides how much room the title gets.
 */
#include "app/controls/buttons/SearchResultsTextButton.h"

#include "app/style/SystemFonts.h"

#include <QPainter>

namespace pagemoor {

SearchResultsTextButton::SearchResultsTextButton(QWidget *parent) : BasicButton(parent) {}

void SearchResultsTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QFont font = SystemFonts::system16();
    const QColor textColor = palette().color(QPalette::ButtonText);
    const qreal labelWidth = pageLabel ? pageLabel->size(font).width() : 0;
    // In a 300-wide button an 18-wide label gives a column of 24, so the title gets 276 while the
    // label itself starts at 282.
    const qreal column = std::max<qreal>(24, labelWidth);
    if (resultsTitle) {
        const qreal w = width() - column;
        const qreal hT = resultsTitle->height(w, 2, font);
        resultsTitle->draw(painter, QRectF(0, 14, w, hT), font, textColor);
    }
    if (pageLabel) {
        const qreal hL = pageLabel->height(labelWidth, 1, font);
        pageLabel->draw(painter, QRectF(width() - labelWidth, 14, labelWidth, hL), font, textColor);
    }
}

} // namespace pagemoor
