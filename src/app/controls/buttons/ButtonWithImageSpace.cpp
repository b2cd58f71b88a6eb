/*
 * Keeps an image and title button in step with hover, selection and appearance, and lays both out
 * in paintEvent(). State changes copy colours into the current set and send the image through
 * setBaseImage(), which tints it and makes it the shown one. In big-button mode hover instead
 * toggles a shadow flag, from which the target size and title font are derived. Hover reaches the
 * button after observeHover() has been called.
 */
#include "app/controls/buttons/ButtonWithImageSpace.h"

#include "app/controls/buttons/MouseMode.h"
#include "app/controls/images/ImageTint.h"
#include "app/controls/kit/KitDrawing.h"
#include "app/controls/text/AttributedString.h"
#include "app/style/AccessibilitySettings.h"
#include "app/style/SystemFonts.h"
#include "app/style/TextMeasuring.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QPointer>
#include <QPainterPath>

namespace pagemoor {

ButtonWithImageSpace::ButtonWithImageSpace(QWidget *parent) : BasicButton(parent)
{
    mouseOffBackgroundColor = PaletteColors::defaultBackground();
    mouseOverBackgroundColor = PaletteColors::defaultBackground();
}

ButtonWithImageSpace::ButtonWithImageSpace(const QString &title, QWidget *parent) : ButtonWithImageSpace(parent)
{
    setText(title);
}

void ButtonWithImageSpace::setShownImage(const QImage &image)
{
    // Replaces just the shown image; the base and handled images stay, and appearanceDidChange()
    // brings the handled one back if there is one.
    m_image = image;
    update();
}

void ButtonWithImageSpace::setBaseImage(const ImageAndTint &image)
{
    m_baseImage = image;
    // Without an image the handled and shown images keep their values, so a picture set through
    // setShownImage() survives hover and selection changes that pass an empty mouseOffImage.
    if (!image.image)
        return;
    m_handledBaseImage = image.tint ? tinted(*image.image, *image.tint) : *image.image;
    setShownImage(*m_handledBaseImage);
}

void ButtonWithImageSpace::appearanceDidChange()
{
    // Tints again from the untinted base rather than from the earlier result, so tints do not
    // build up.
    if (m_baseImage.image && m_baseImage.tint)
        m_handledBaseImage = tinted(*m_baseImage.image, *m_baseImage.tint);
    if (m_handledBaseImage)
        m_image = *m_handledBaseImage;
    BasicButton::appearanceDidChange();
}

void ButtonWithImageSpace::setSelected(bool selected)
{
    m_selected = selected;
    // Selecting overwrites the off colours with the over colours, and the Saved fields are what
    // deselecting restores. Whoever sets an off colour must therefore set its Saved twin too, or
    // the first setSelected(false) replaces it. The image needs no twin, because imageColor is
    // never overwritten here.
    mouseOffBackgroundColor = selected ? mouseOverBackgroundColor : mouseOffBackgroundColorSaved;
    mouseOffTextColor = selected ? mouseOverTextColor : mouseOffTextColorSaved;
    textColor = mouseOffTextColor;
    setBackgroundColor(mouseOffBackgroundColor);
    setBaseImage({mouseOffImage, selected ? mouseOverImageColor : imageColor});
    updateBigButtonGeometry();
    update();
}

void ButtonWithImageSpace::applyMouseOverStyle()
{
    // Entering a disabled button has no effect, but leaving is not guarded, so a button disabled
    // under the pointer still drops its hover look.
    if (!isEnabled())
        return;
    if (isBigButton) {
        // A new effect is made for every hover because the widget owns the one it is given and
        // deletes it when it is replaced or cleared.
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setColor(buttonDropShadow.color);
        shadow->setOffset(buttonDropShadow.offset);
        shadow->setBlurRadius(buttonDropShadow.blurRadius * 2);
        setGraphicsEffect(shadow);
        // The flag has to change before the geometry update, which reads it through
        // bigButtonTargetSize().
        m_hasShadow = true;
        updateBigButtonGeometry();
    } else {
        textColor = mouseOverTextColor;
        setBackgroundColor(mouseOverBackgroundColor);
        setBaseImage({mouseOffImage, mouseOverImageColor});
        if (circleOnMouseOver)
            setCircleBehindImage(true);
    }
    update();
}

void ButtonWithImageSpace::applyMouseOffStyle()
{
    if (isBigButton) {
        setGraphicsEffect(nullptr);
        m_hasShadow = false;
        updateBigButtonGeometry();
    } else {
        // A selected button keeps the over colours when the pointer leaves.
        textColor = m_selected ? mouseOverTextColor : mouseOffTextColor;
        setBackgroundColor(mouseOffBackgroundColor);
        setBaseImage({mouseOffImage, m_selected ? mouseOverImageColor : imageColor});
        if (circleOnMouseOver)
            setCircleBehindImage(false);
    }
    update();
}

void ButtonWithImageSpace::observeHover()
{
    // The guarded pointer turns null when the button is destroyed, so a late callback does
    // nothing.
    QPointer<ButtonWithImageSpace> self(this);
    m_subscriptions = observeTrackingArea(
        [self] {
            if (self)
                self->applyMouseOverStyle();
        },
        [self] {
            if (self)
                self->applyMouseOffStyle();
        });
    removeMouseModeTrackingAreas();
    addTrackingArea({{QStringLiteral("mode"), QVariant::fromValue(MouseMode::trackingDelegate)}});
}

qreal ButtonWithImageSpace::heightForRows(qreal rows) const
{
    const QFont font = KitDrawing::fontOr(this, SystemFonts::system13());
    // The title wraps in what the image leaves: width 200, image 24 and spacing 12 give 164.
    const qreal imageWidth = m_image.isNull() ? 0 : KitDrawing::imageSize(m_image).width() + imageSpacing;
    return TextMeasuring::heightForWidth(text(), font, width() - imageWidth, rows);
}

qreal ButtonWithImageSpace::fittingWidth() const
{
    const QFont font = KitDrawing::fontOr(this, SystemFonts::system13());
    // A missing image still reserves 20, and the spacing is added either way: a title 60 wide
    // without an image gives 60 + 20 + 12 = 92.
    const qreal imageWidth = m_image.isNull() ? 20 : KitDrawing::imageSize(m_image).width();
    return QFontMetricsF(font).horizontalAdvance(text()) + imageWidth + imageSpacing;
}

void ButtonWithImageSpace::setManagedSize(Qt::Orientations sides)
{
    m_managedSize = sides;
    updateBigButtonGeometry();
}

QSizeF ButtonWithImageSpace::bigButtonTargetSize() const
{
    // Hover adds 4 to both sides and selection adds 2. With minWidth 144 the sizes are 144 by 40
    // at rest, 146 by 42 selected, 148 by 44 hovered and 150 by 46 for both.
    if (m_hasShadow)
        return m_selected ? QSizeF(minWidth + 6, 46) : QSizeF(minWidth + 4, 44);
    return m_selected ? QSizeF(minWidth + 2, 42) : QSizeF(minWidth, 40);
}

void ButtonWithImageSpace::updateBigButtonGeometry()
{
    if (!isBigButton)
        return;
    const QSizeF target = bigButtonTargetSize();
    // Widget sizes are whole numbers while targets may be fractional. The tolerance stops repeated
    // resizing: a target of 143.7 is fixed at 144, and the remaining 0.3 counts as reached.
    if ((m_managedSize & Qt::Vertical) && std::abs(height() - target.height()) > 0.5)
        setFixedHeight(int(std::lround(target.height())));
    if ((m_managedSize & Qt::Horizontal) && std::abs(width() - target.width()) > 0.5)
        setFixedWidth(int(std::lround(target.width())));
}

QFont ButtonWithImageSpace::titleFont() const
{
    if (isBigButton)
        return SystemFonts::systemFont(m_hasShadow && !m_selected ? 17 : 16);
    return KitDrawing::fontOr(this, SystemFonts::systemFont(15));
}

void ButtonWithImageSpace::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawLayer(painter);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF bounds = rect();
    const QSizeF imageSize = KitDrawing::imageSize(m_image);
    const qreal imgW = imageSize.width();
    const qreal spacing = m_image.isNull() ? 0 : imageSpacing;
    qreal imageX = isRTOL ? bounds.right() + 1 - imgW : 0;
    const QColor color = isEnabled() ? textColor : disabledTextColor;

    if (!text().isEmpty()) {
        const QFont font = titleFont();
        const AttributedString title(text(), TextAttributes{font, color, std::nullopt});
        // True when exactly one of the two holds, which puts the image to the right of the title;
        // trailing in a right-to-left layout puts it back on the left.
        const bool mirrored = trailing != isRTOL;
        const QSizeF one = title.size(font);
        QSizeF box = one;
        if (maxRows > 1) {
            const qreal available = width() - (imgW + spacing);
            const qreal hM = title.height(available, maxRows, font);
            // The wrapped box is used when it is more than 1 taller than a single line, so a small
            // measuring difference does not stretch a one-line title to the full available width.
            if (hM > one.height() + 1)
                box = QSizeF(available, hM);
        }
        box.setHeight(std::min<qreal>(box.height(), height()));
        box.setWidth(std::min<qreal>(box.width(), width() - 2 * horizontalBorder));
        const qreal W = box.width();
        const qreal H = box.height();
        qreal gx = 0;
        if (centered)
            gx = width() / 2.0 - (imgW + W + spacing) / 2;
        else if (isRTOL)
            gx = width() - horizontalBorder - W - spacing - imgW;
        else
            gx = horizontalBorder;
        if (!centered && bordered && mirrored)
            gx = 7;
        qreal textX = 0;
        if (mirrored) {
            textX = gx;
            imageX = imageHugsTitle ? gx + W + spacing : width() - imgW - horizontalBorder;
        } else {
            imageX = imageHugsTitle ? gx : horizontalBorder;
            textX = gx + imgW + spacing;
        }
        title.draw(painter, QRectF(textX, height() / 2.0 - H / 2, W, H), font, color);
    }

    if (!m_image.isNull()) {
        // In circle mode the image sits in the middle of the button, and the imageX worked out
        // above is not used.
        if (circleOnMouseOver) {
            if (circleBehindImage()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(PaletteColors::circleOver());
                painter.drawEllipse(bounds.adjusted(2, 2, -2, -2));
            }
            KitDrawing::drawImage(painter,
                                  QRectF(bounds.center().x() - imgW / 2, bounds.center().y() - imageSize.height() / 2,
                                         imgW, imageSize.height()),
                                  m_image);
        } else {
            KitDrawing::drawImage(painter,
                                  QRectF(imageX, height() / 2.0 - imageSize.height() / 2, imgW, imageSize.height()),
                                  m_image);
        }
    }

    // Drawn last so that the ring lies over the background, title and image.
    if (isBigButton && m_selected && AccessibilitySettings::instance().isFullKeyboardAccessEnabled()) {
        QPainterPath ring;
        ring.addRoundedRect(bounds.adjusted(5, 5, -5, -5), 18, 18);
        painter.strokePath(ring, QPen(color, 2));
    }
}

} // namespace pagemoor
