/*
 * Keeps each source image apart from its handled version, which is the source after tinting and,
 * for the base image, placing on a disc. Setters and refresh methods rebuild the handled versions,
 * and m_usingBaseImage picks the one copied to m_shownImage, which is all that paintEvent draws.
 * Appearance and size changes start again from the sources, so tints never pile up.
 */
#include "app/controls/buttons/TintedImageButton.h"

#include "app/controls/images/ImageHelpers.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/kit/KitDrawing.h"
#include "app/style/PaletteColors.h"

#include <QPainter>

namespace pagemoor {

TintedImageButton::TintedImageButton(QWidget *parent) : BasicButton(parent) {}

void TintedImageButton::setShownImage(const QImage &image)
{
    m_shownImage = image;
    update();
}

void TintedImageButton::setUsingBaseImage(bool useBase)
{
    m_usingBaseImage = useBase;
    // If the chosen image was never handled, a null image is shown and paintEvent stops after the
    // layer.
    setShownImage((useBase ? m_handledBaseImage : m_handledAltImage).value_or(QImage()));
}

void TintedImageButton::setBaseImage(const BaseImage &image)
{
    m_baseImage = image;
    // Without an image the new settings are stored, but the handled and shown images stay as they
    // were.
    if (!image.image)
        return;
    refreshBaseImage();
    if (m_usingBaseImage)
        setShownImage(m_handledBaseImage.value_or(QImage()));
}

void TintedImageButton::setAltImage(const ImageAndTint &image)
{
    m_altImage = image;
    refreshAltImage();
}

// Changes only the handled image; the caller must then update the shown one. refreshAltImage, in
// contrast, does that itself while the alternative is in use.
void TintedImageButton::refreshBaseImage()
{
    if (!m_baseImage.image)
        return;
    const QImage source = m_baseImage.tint ? tinted(*m_baseImage.image, *m_baseImage.tint) : *m_baseImage.image;
    if (m_baseImage.circle == Circle::disc)
        m_handledBaseImage = ImageHelpers::centeredOnCircle(
            source, width(), height(), m_baseImage.circleColor.value_or(PaletteColors::circleOver()));
    else
        m_handledBaseImage = source;
}

void TintedImageButton::refreshAltImage()
{
    if (!m_altImage.image)
        return;
    m_handledAltImage = m_altImage.tint ? tinted(*m_altImage.image, *m_altImage.tint) : *m_altImage.image;
    if (!m_usingBaseImage)
        setShownImage(*m_handledAltImage);
}

void TintedImageButton::appearanceDidChange()
{
    refreshBaseImage();
    // An untinted alternative does not depend on the appearance, so its handled image can stay.
    if (m_altImage.image && m_altImage.tint)
        m_handledAltImage = tinted(*m_altImage.image, *m_altImage.tint);
    m_shownImage = (m_usingBaseImage ? m_handledBaseImage : m_handledAltImage).value_or(QImage());
    BasicButton::appearanceDidChange();
}

void TintedImageButton::resizeEvent(QResizeEvent *event)
{
    BasicButton::resizeEvent(event);
    // Only a disc is built for the button's width and height; a plain image is fitted while
    // painting.
    if (m_baseImage.image && m_baseImage.circle == Circle::disc) {
        refreshBaseImage();
        if (m_usingBaseImage)
            setShownImage(m_handledBaseImage.value_or(QImage()));
    }
}

void TintedImageButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    const QSizeF size = KitDrawing::imageSize(m_shownImage);
    // Also keeps the divisions below from dividing by zero. For example, a 48 x 24 image in a 24 x
    // 24 button gets factor 0.5 and is drawn 24 x 12, starting at y 6.
    if (size.isEmpty())
        return;
    // Scaled down to fit when larger than the button, never enlarged.
    const qreal factor = std::min({1.0, width() / size.width(), height() / size.height()});
    const QSizeF drawn = size * factor;
    // A button that does nothing now (a page button at the book's end) does
    // not look as if it would.
    if (!isEnabled())
        painter.setOpacity(disabledImageOpacity);
    KitDrawing::drawImage(painter,
                          QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(),
                                 drawn.height()),
                          m_shownImage);
}

} // namespace pagemoor
