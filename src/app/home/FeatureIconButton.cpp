/*
 * Draws a block's picture and its focus ring, and lets Return and Enter press the button.
 * setPicture() stores only the name and the circle flag; the image itself is made during painting.
 */
#include "app/home/FeatureIconButton.h"

#include "app/home/HomeIcons.h"
#include "app/library/views/LibraryColors.h"
#include "app/style/AccessibilitySettings.h"

#include <QKeyEvent>
#include <QPainter>

namespace pagemoor {

FeatureIconButton::FeatureIconButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(side, side);
}

void FeatureIconButton::setPicture(const QString &assetName, bool drawCircle)
{
    m_asset = assetName;
    m_circle = drawCircle;
    update();
}

bool FeatureIconButton::showsFocusRing() const
{
    return hasFocus() && AccessibilitySettings::instance().isFullKeyboardAccessEnabled();
}

void FeatureIconButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The picture is drawn anew each time: its colours follow the appearance.
    const QImage picture = homeicons::inCircle(m_asset, 40, 18, m_circle, devicePixelRatioF());
    painter.drawImage(QRectF(2, 2, 40, 40), picture);
    if (showsFocusRing()) {
        painter.setPen(QPen(librarycolors::named("PaletteBrandSecondary", "#0093C4"), 3));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the outline: 1.5 less half of 3 is 0, and 42.5 plus 1.5 is 44, so
        // the ring just fits the button.
        painter.drawEllipse(QRectF(1.5, 1.5, side - 3, side - 3));
    }
}

void FeatureIconButton::keyPressEvent(QKeyEvent *event)
{
    // Holding the key clicks once here; its repeats go to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace pagemoor
