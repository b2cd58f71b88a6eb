/*
 * Shows an image over a caption and swaps the background as the pointer enters and leaves. setup
 * keeps the source image and a 40 x 40 copy to paint; an appearance change then replaces that copy
 * with a tinted image made from the source. paintEvent only draws what was prepared, and skips an
 * image or caption that has no value yet.
 */
#include "app/controls/buttons/SmallImageAndTextButton.h"

#include "app/controls/buttons/MouseMode.h"
#include "app/controls/images/DrawnImages.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/kit/KitDrawing.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QPainter>
#include <QPointer>

namespace pagemoor {

SmallImageAndTextButton::SmallImageAndTextButton(QWidget *parent)
    : BasicButton(parent), m_baseImage(DrawnImages::redError())
{
    mouseOffBackgroundColor = Qt::transparent;
    mouseOverBackgroundColor = PaletteColors::infoButtonHover();
}


void SmallImageAndTextButton::setup(const QImage &image, const QString &bottomText,
                                    const TextAttributes &bottomAttributes)
{
    // A null image is stored as it is, so m_buttonImage then has a value but no pixels.
    if (!image.isNull()) {
        QImage copy(40, 40, QImage::Format_ARGB32_Premultiplied);
        copy.fill(Qt::transparent);
        QPainter painter(&copy);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, 40, 40), image);
        m_buttonImage = copy;
    } else {
        m_buttonImage = image;
    }
    m_baseImage = image;
    m_bottomText = bottomText;
    m_bottomAttributes = bottomAttributes;

    // The callbacks hold a QPointer, which turns null when the button is destroyed, so a late call
    // does nothing. Storing the new subscriptions replaces those of an earlier setup.
    QPointer<SmallImageAndTextButton> self(this);
    m_subscriptions = observeTrackingArea(
        [self] {
            if (self)
                self->setBackgroundColor(self->mouseOverBackgroundColor);
        },
        [self] {
            if (self)
                self->setBackgroundColor(self->mouseOffBackgroundColor);
        });
    removeMouseModeTrackingAreas();
    addTrackingArea({{QStringLiteral("mode"), QVariant::fromValue(MouseMode::trackingDelegate)}});
    update();
}

void SmallImageAndTextButton::appearanceDidChange()
{
    // The tint starts from m_baseImage, not from the image on show, so repeated appearance changes
    // do not tint an already tinted result.
    if (!isBookCover)
        m_buttonImage = tinted(m_baseImage, PaletteColors::brighterText());
    BasicButton::appearanceDidChange();
}

void SmallImageAndTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    if (m_buttonImage)
        KitDrawing::drawImage(painter,
                              QRectF(width() / 2.0 - actualImageWidth / 2, 5, actualImageWidth, actualImageHeight),
                              *m_buttonImage);
    if (m_bottomText)
        AttributedString(*m_bottomText, m_bottomAttributes)
            .draw(painter, QRectF(2, 47, width() - 4, height() - 42), SystemFonts::system13(),
                  palette().color(QPalette::ButtonText));
}

} // namespace pagemoor
