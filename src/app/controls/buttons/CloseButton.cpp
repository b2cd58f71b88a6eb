/*
 * Shows a cross that follows the text colour, with a disc behind it while the circle is switched
 * on. setup() supplies the image, the names and the tracking area that carries the hover mode;
 * until an image is there, painting stops early. The image holds a fixed colour, so
 * appearanceDidChange() sets it again from the palette.
 */
#include "app/controls/buttons/CloseButton.h"

#include "app/controls/buttons/MouseMode.h"
#include "app/controls/images/DrawnImages.h"
#include "app/controls/kit/KitDrawing.h"
#include "app/style/PaletteColors.h"

#include <QPainter>

#include <cmath>

namespace pagemoor {

CloseButton::CloseButton(QWidget *parent) : TintedImageButton(parent) {}

void CloseButton::setup(const QString &toolTip)
{
    setCircleBehindImage(false);
    setBackgroundColor(Qt::transparent);
    setBaseImage({DrawnImages::xLargeIcon(), PaletteColors::brighterText(), std::nullopt});
    setAccessibleName(toolTip);
    setAccessibleDescription(QString());
    setToolTip(toolTip);
    // Old areas go first, so that calling setup() again does not add a second one.
    removeMouseModeTrackingAreas();
    addTrackingArea({{QStringLiteral("mode"), QVariant::fromValue(MouseMode::circleOnMouseOver)}});
}

void CloseButton::appearanceDidChange()
{
    // The cross is the text colour of the appearance it shows in.
    if (baseImage().image)
        setBaseImage({ DrawnImages::xLargeIcon(), PaletteColors::brighterText(), std::nullopt });
    TintedImageButton::appearanceDidChange();
}

QRectF CloseButton::imageRect() const
{
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // A circle's inscribed square has the diameter divided by the root of 2 as its side. A 30 x 30
    // button gives 28 / 1.414 = 19.8, and 15.8 after the inset of 2.
    const qreal side = std::min(r.width(), r.height()) / std::sqrt(2.0);
    const QRectF square = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side).adjusted(2, 2, -2, -2);
    const QSizeF size = KitDrawing::imageSize(shownImage());
    if (size.width() <= 0 || size.height() <= 0 || square.width() <= 0 || square.height() <= 0)
        return {};
    // The cap of 1.0 leaves small images at their own size; a 32 x 32 image in a 15.8 square gets
    // a factor of about 0.49.
    const qreal factor = std::min({square.height() / size.height(), square.width() / size.width(), 1.0});
    const QSizeF drawn = size * factor;
    return QRectF(square.center().x() - drawn.width() / 2, square.center().y() - drawn.height() / 2, drawn.width(),
                  drawn.height());
}

void CloseButton::paintEvent(QPaintEvent *)
{
    if (shownImage().isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The layer: background and border, but the disc is drawn here, inset by 1.
    const bool circle = circleBehindImage();
    if (circle) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(PaletteColors::circleOver());
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    KitDrawing::drawImage(painter, imageRect(), shownImage());
}

} // namespace pagemoor
