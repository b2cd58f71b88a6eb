/*
 * Lays out one search hit with a figure: the thumbnail and its frame on the left, the texts beside
 * them. setFigureImage() works out the thumbnail's place once, and paintEvent() reuses it.
 * requiredHeight() stacks title and caption with the same constants as paintEvent(), so the two
 * have to change together. Its result depends on the current width and is out of date after a
 * resize.
 */
#include "app/controls/buttons/SearchResultsFigureButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/style/SystemFonts.h"

#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

namespace {

constexpr qreal boxWidth = 70;
constexpr qreal boxHeight = 65;
constexpr qreal boxTop = 15;
constexpr qreal textTop = 11;
// Texts start at 70 + 17 = 87, and the width left for them is counted from there.
constexpr qreal textLeft = boxWidth + 17;
constexpr qreal spaceAboveCaption = 8;

} // namespace

SearchResultsFigureButton::SearchResultsFigureButton(QWidget *parent) : BasicButton(parent) {}

void SearchResultsFigureButton::setFigureImage(const std::optional<QImage> &image)
{
    m_figureImage = image;
    const QSizeF size = image ? KitDrawing::imageSize(*image) : QSizeF();
    // A zero-sized image would give an infinite scale: it keeps the last frame.
    if (image && size.width() > 0 && size.height() > 0) {
        const qreal w = size.width();
        const qreal h = size.height();
        // The longer side sets the scale. A 140 x 100 image gets 0.5 and is drawn 70 x 50 at (0,
        // 22.5); a square one counts as tall and becomes 65 x 65 at x 2.5.
        const qreal scale = w > h ? boxWidth / w : boxHeight / h;
        m_scaledImageFrame = QRectF((boxWidth - w * scale) / 2, (boxHeight - h * scale) / 2 + boxTop, w * scale,
                                    h * scale);
    }
    update();
}

qreal SearchResultsFigureButton::requiredHeight() const
{
    const QFont font = SystemFonts::system16();
    const qreal available = width() - textLeft;
    qreal h = textTop;
    bool counted = false;
    if (figureTitle && !figureTitle->isEmpty()) {
        // A title 20 high gives 31; a caption of 40 adds 8 + 40 for 79, which the minimum below
        // raises to 80, the bottom edge of the box.
        h = figureTitle->height(available, 0, font) + textTop;
        counted = true;
    }
    if (caption && !caption->isEmpty()) {
        if (counted)
            h += spaceAboveCaption;
        h += caption->height(available, maxLinesForCaption, font);
    }
    return std::max<qreal>(boxTop + boxHeight, h);
}

void SearchResultsFigureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QFont font = SystemFonts::system16();
    const QColor textColor = palette().color(QPalette::ButtonText);
    if (m_figureImage)
        KitDrawing::drawImage(painter, m_scaledImageFrame, *m_figureImage);
    const qreal available = width() - textLeft;
    qreal y = textTop;
    if (figureTitle && !figureTitle->isEmpty()) {
        const qreal hT = figureTitle->height(available, 0, font);
        figureTitle->draw(painter, QRectF(textLeft, textTop, available, hT), font, textColor);
        y = textTop + hT + spaceAboveCaption;
    }
    if (caption) {
        const qreal hC = caption->height(available, maxLinesForCaption, font);
        caption->draw(painter, QRectF(textLeft, y, available, hC), font, textColor);
    }
    if (pageLabel) {
        // The label's own width is measured first, so that it can end at the right edge.
        const qreal lw = pageLabel->size(font).width();
        const qreal hL = pageLabel->height(lw, 0, font);
        pageLabel->draw(painter, QRectF(width() - lw, textTop, lw, hL), font, textColor);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.setFillRule(Qt::OddEvenFill);
    box.addRoundedRect(QRectF(0, boxTop, boxWidth, boxHeight), 4, 4);
    // The outline is centred on the path, so the clip keeps just its inner half. It is set last
    // because it would also cut off the texts.
    painter.setClipPath(box);
    painter.strokePath(box, QPen(QColor(0xDA, 0xDA, 0xDA), 1));
}

} // namespace pagemoor
