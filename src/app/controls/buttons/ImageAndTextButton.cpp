/*
 * Paints the layer, then the image and the text, each skipped while unset. Both have fixed
 * vertical positions, so neither moves when the other is missing.
 */
#include "app/controls/buttons/ImageAndTextButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/style/SystemFonts.h"

#include <QPainter>

namespace pagemoor {

ImageAndTextButton::ImageAndTextButton(QWidget *parent) : BasicButton(parent) {}

void ImageAndTextButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    if (m_topImage) {
        // The image is centred on 43, so one taller than 72 reaches past 79, where the text
        // starts.
        const QSizeF size = KitDrawing::imageSize(*m_topImage);
        KitDrawing::drawImage(painter,
                              QRectF(width() / 2.0 - size.width() / 2, 43 - size.height() / 2, size.width(),
                                     size.height()),
                              *m_topImage);
    }
    if (m_bottomText) {
        AttributedString(*m_bottomText, m_bottomAttributes)
            .draw(painter, QRectF(8, 79, width() - 16, height() - 87), SystemFonts::system13(),
                  palette().color(QPalette::ButtonText));
    }
}

} // namespace pagemoor
