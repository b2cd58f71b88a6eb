/*
 * Paints the layer, the state frame and then the image, so that the image lies on top. The on
 * state changes what the frame is given, while the image stays the same in both states.
 */
#include "app/controls/buttons/ImageOnlyStateButton.h"

#include "app/controls/kit/KitDrawing.h"
#include "app/style/PaletteColors.h"

#include <QPainter>

namespace pagemoor {

ImageOnlyStateButton::ImageOnlyStateButton(QWidget *parent) : BasicButton(parent) {}

// An unset colour is looked up at each call and not stored.
QColor ImageOnlyStateButton::onColor() const { return m_onColor.value_or(KitDrawing::accentColor()); }
void ImageOnlyStateButton::setOnColor(const QColor &color) { m_onColor = color; update(); }
QColor ImageOnlyStateButton::buttonColor() const { return m_buttonColor.value_or(PaletteColors::defaultBackground()); }
void ImageOnlyStateButton::setButtonColor(const QColor &color) { m_buttonColor = color; update(); }

void ImageOnlyStateButton::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void ImageOnlyStateButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    KitDrawing::drawStateTileFrame(painter, rect(), state() == State::on, onColor(), buttonColor());
    const QSizeF size = KitDrawing::imageSize(m_image);
    if (size.isEmpty())
        return; // an empty image is never scaled
    // The smaller ratio keeps the proportions and may also enlarge. A 50 x 20 image in a 100 x 60
    // tile has scale 2, so it is drawn 70 x 28 at (15, 16).
    const qreal scale = std::min(width() / size.width(), height() / size.height());
    const QSizeF drawn = size * scale * 0.7;
    KitDrawing::drawImage(painter,
                          QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(),
                                 drawn.height()),
                          m_image);
}

} // namespace pagemoor
