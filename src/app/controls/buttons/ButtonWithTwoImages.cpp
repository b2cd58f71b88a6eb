/*
 * Lays out a title between two images and recolours the title and second image together on hover.
 * The leading image is passed to the base as its shown image, while the second is kept untinted
 * beside a tinted copy that paintEvent() draws. Assigning secondImage does not refresh that copy;
 * one of the colour methods or appearanceDidChange() must run afterwards.
 */
#include "app/controls/buttons/ButtonWithTwoImages.h"

#include "app/controls/buttons/MouseMode.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/kit/KitDrawing.h"
#include "app/controls/text/AttributedString.h"
#include "app/style/SystemFonts.h"

#include <QPainter>
#include <QPointer>

namespace pagemoor {

ButtonWithTwoImages::ButtonWithTwoImages(QWidget *parent) : ButtonWithImageSpace(parent) {}

ButtonWithTwoImages::ButtonWithTwoImages(const QString &title, QWidget *parent) : ButtonWithTwoImages(parent)
{
    setText(title);
}

void ButtonWithTwoImages::setLeadingImage(const std::optional<QImage> &image)
{
    m_leadingImage = image;
    // An empty optional becomes a null QImage, which makes paintEvent() draw nothing.
    setShownImage(image.value_or(QImage()));
}

void ButtonWithTwoImages::appearanceDidChange()
{
    if (secondImage)
        tintedSecondImage = tinted(*secondImage, ownMouseOffTextColor);
    ButtonWithImageSpace::appearanceDidChange();
    // Must follow the base call, which puts the handled base image back as the shown one if there
    // is one.
    setShownImage(m_leadingImage.value_or(QImage()));
}

void ButtonWithTwoImages::focusInEvent(QFocusEvent *event)
{
    ButtonWithImageSpace::focusInEvent(event);
    // Set after the base handler so that it overrides a background chosen there; focusOutEvent()
    // does the same.
    setBackgroundColor(Qt::transparent);
}

void ButtonWithTwoImages::focusOutEvent(QFocusEvent *event)
{
    ButtonWithImageSpace::focusOutEvent(event);
    setBackgroundColor(Qt::transparent);
}

void ButtonWithTwoImages::useColors(const QColor &text, const QColor &background)
{
    ownTextColor = text;
    setBackgroundColor(background);
    // Tints from the untouched original, and drops the old copy when there is no second image.
    tintedSecondImage = secondImage ? std::optional<QImage>(tinted(*secondImage, text)) : std::nullopt;
    update();
}

void ButtonWithTwoImages::useMouseOverColors()
{
    useColors(ownMouseOverTextColor, ownMouseOverBackgroundColor);
}

void ButtonWithTwoImages::useMouseOffColors()
{
    useColors(ownMouseOffTextColor, ownMouseOffBackgroundColor);
}

void ButtonWithTwoImages::observeOwnHover()
{
    QPointer<ButtonWithTwoImages> self(this);
    // Stored in the list observeHover() also uses, so whichever of the two is called last replaces
    // the other's entries.
    m_subscriptions = observeTrackingArea(
        [self] {
            if (self)
                self->useMouseOverColors();
        },
        [self] {
            if (self)
                self->useMouseOffColors();
        });
    removeMouseModeTrackingAreas();
    addTrackingArea({{QStringLiteral("mode"), QVariant::fromValue(MouseMode::trackingDelegate)}});
}

void ButtonWithTwoImages::paintEvent(QPaintEvent *)
{
    // All three parts are required: if one is missing, even the background layer is left undrawn.
    if (text().isEmpty() || image().isNull() || !tintedSecondImage)
        return;
    QPainter painter(this);
    drawLayer(painter);
    const QFont font = KitDrawing::fontOr(this, SystemFonts::system16());
    const AttributedString title(text(), TextAttributes{font, ownTextColor, std::nullopt});
    const QSizeF first = KitDrawing::imageSize(image());
    const QSizeF second = KitDrawing::imageSize(*tintedSecondImage);
    const qreal s = ownImageSpacing;
    // Each image takes its width plus one spacing: width 200, images 24 and 16 and spacing 12
    // leave 200 - 36 - 28 = 136 for the title.
    const qreal available = width() - (first.width() + s) - (s + second.width());
    const QSizeF one = title.size(font);
    QSizeF box = one;
    if (ownMaxRows > 1) {
        const qreal hM = title.height(available, ownMaxRows, font);
        if (one.height() < hM)
            box = QSizeF(available, hM);
    }
    const qreal H = std::min<qreal>(box.height(), height());
    const qreal W = std::min(available, box.width());
    qreal secondX = 0, textX = 0, leadingX = 0;
    // Positions are worked out from the second image's edge inwards. With those numbers and a
    // title 80 wide, left to right gives the second image 184, the title 92 and the leading image
    // 56; right to left gives 0, 28 and 120. Spare width ends up beyond the leading image.
    if (isRTOL) {
        secondX = 0;
        textX = second.width() + s;
        leadingX = textX + W + s;
    } else {
        secondX = width() - second.width();
        textX = width() - second.width() - s - W;
        leadingX = textX - s - first.width();
    }
    const qreal midY = height() / 2.0;
    title.draw(painter, QRectF(textX, midY - H / 2, W, H), font, ownTextColor);
    KitDrawing::drawImage(painter, QRectF(leadingX, midY - first.height() / 2, first.width(), first.height()), image());
    KitDrawing::drawImage(painter, QRectF(secondX, midY - second.height() / 2, second.width(), second.height()),
                          *tintedSecondImage);
}

} // namespace pagemoor
