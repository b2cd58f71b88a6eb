/*
 * Paints a tile whose frame, image and title colour all follow the on state. The setters ask for a
 * repaint, but the two images and selectedTextColor are plain fields, and changing them does not.
 * The title is measured with the same font it is drawn in, since the centring of the whole group
 * rests on that width.
 */
#include "app/controls/buttons/ImageTextStateButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"

#include <QPainter>

namespace pagemoor {

ImageTextStateButton::ImageTextStateButton(QWidget *parent) : BasicButton(parent) {}

ImageTextStateButton::ImageTextStateButton(const QString &title, QWidget *parent) : BasicButton(title, parent) {}

QColor ImageTextStateButton::onColor() const { return m_onColor.value_or(KitDrawing::accentColor()); }
void ImageTextStateButton::setOnColor(const QColor &color) { m_onColor = color; update(); }
QColor ImageTextStateButton::textColor() const { return m_textColor.value_or(PaletteColors::allOnes()); }
void ImageTextStateButton::setTextColor(const QColor &color) { m_textColor = color; update(); }
QColor ImageTextStateButton::buttonColor() const { return m_buttonColor.value_or(PaletteColors::defaultBackground()); }
void ImageTextStateButton::setButtonColor(const QColor &color) { m_buttonColor = color; update(); }

void ImageTextStateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QString title = shownTitle().text;
    // The layer is painted by now; only the frame, the image and the title are left out.
    if (!selectedImage || !unselectedImage || title.isEmpty())
        return;
    const bool on = state() == State::on;
    // When on, the accent colour is also passed as the tile's own colour.
    KitDrawing::drawStateTileFrame(painter, rect(), on, onColor(), on ? onColor() : buttonColor());
    const QImage &image = on ? *selectedImage : *unselectedImage;
    const QSizeF imageSize = KitDrawing::imageSize(image);
    painter.setFont(KitDrawing::fontOr(this, SystemFonts::systemFont(18)));
    painter.setPen(on ? selectedTextColor : textColor());
    const QSizeF textSize = painter.fontMetrics().size(Qt::TextSingleLine, title);
    const QPointF centre = QRectF(rect()).center();
    // With a title 80 wide, an image 24 wide and the gap of 12, the group takes 116. In a 200-wide
    // button it starts at 42, the title at 78, and 42 remain on the right. A group wider than the
    // button runs over both sides equally.
    const qreal left = centre.x() - (textSize.width() + imageSize.width() + 12) / 2;
    painter.drawText(QRectF(left + imageSize.width() + 12, centre.y() - textSize.height() / 2, textSize.width(),
                            textSize.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    KitDrawing::drawImage(painter,
                          QRectF(left, centre.y() - imageSize.height() / 2, imageSize.width(), imageSize.height()),
                          image);
}

} // namespace pagemoor
