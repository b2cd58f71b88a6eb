/*
 * Combines the platform style's combo box with a custom indicator strip, and moves keyboard
 * opening from key press to key release. showPopup() and hidePopup() keep an open flag that
 * keyReleaseEvent() consults before it opens the menu again. Fill and background colours are
 * resolved at paint time, whereas the tinted disabled arrow is cached and has to be rebuilt after
 * an appearance change.
 */
#include "app/controls/buttons/BasicPopupButton.h"

#include "app/controls/images/ImageTint.h"
#include "app/controls/images/KitImages.h"
#include "app/style/AppearanceService.h"
#include "app/style/PaletteColors.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

namespace pagemoor {

namespace {

constexpr int indicatorWidth = 26;
constexpr int menuCloseGraceMs = 100;

bool opensMenu(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Space;
}

} // namespace

// The layout direction is sampled once here and held in a const member, so a later change of the
// application's direction does not mirror an existing button.
BasicPopupButton::BasicPopupButton(QWidget *parent)
    : QComboBox(parent),
      isRTOL(QGuiApplication::layoutDirection() == Qt::RightToLeft),
      arrowImage(KitImages::dropdownArrows()),
      m_disabledArrowImage(makeDisabledArrow())
{
    setFocusPolicy(Qt::TabFocus);
    // The zero timer postpones the rebuild until control returns to the event loop, after the
    // other directly connected slots of this signal have run. With this as its context, the call
    // is dropped if the button is destroyed first.
    connect(&AppearanceService::instance(), &AppearanceService::effectiveAppearanceChanged, this,
            [this] { QTimer::singleShot(0, this, &BasicPopupButton::appearanceDidChange); });
}

QImage BasicPopupButton::makeDisabledArrow()
{
    return tinted(KitImages::disabledDropDownArrow(), PaletteColors::brighterText());
}

void BasicPopupButton::appearanceDidChange()
{
    m_disabledArrowImage = makeDisabledArrow();
    update();
}

QColor BasicPopupButton::fillColor() const
{
    // The fallback is looked up on each call, so a button without its own colour follows the
    // palette.
    return m_fillColor.value_or(PaletteColors::brandPrimary());
}

void BasicPopupButton::setFillColor(const QColor &color)
{
    m_fillColor = color;
    QTimer::singleShot(0, this, qOverload<>(&QWidget::update));
}

QColor BasicPopupButton::backgroundColor() const
{
    return m_backgroundColor.value_or(PaletteColors::defaultBackground());
}

void BasicPopupButton::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void BasicPopupButton::showPopup()
{
    m_menuIsOpen = true;
    QComboBox::showPopup();
}

void BasicPopupButton::hidePopup()
{
    QComboBox::hidePopup();
    QTimer::singleShot(menuCloseGraceMs, this, [this] { m_menuIsOpen = false; });
}

void BasicPopupButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Swallowing the press keeps QComboBox from acting on it; the matching release does the work.
    if (opensMenu(key) || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void BasicPopupButton::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    // A held key produces repeated releases; just the final, physical one may open the menu.
    if (event->isAutoRepeat() && (opensMenu(key) || key == Qt::Key_Escape)) {
        event->accept();
        return;
    }
    if (key == Qt::Key_Escape && m_menuIsOpen) {
        event->accept();
        return;
    }
    if (opensMenu(key)) {
        event->accept();
        if (!m_menuIsOpen)
            showPopup();
        return;
    }
    QComboBox::keyReleaseEvent(event);
}

QRectF BasicPopupButton::indicatorRect() const
{
    const qreal mid = height() * 0.5;
    // At 200 by 30 left to right, the square spans x 174 to 190 and y 6 to 22, inside the 26-wide
    // strip.
    const qreal x = isRTOL ? 11 : width() - 26;
    return QRectF(x, mid - 9, 16, 16);
}

QRectF BasicPopupButton::arrowRect() const
{
    const qreal mid = height() * 0.5;
    // The enabled arrow shares the square's centre: at 200 by 30 it spans 178 to 186 and 8.5 to
    // 19.5, centred on (182, 14).
    if (isEnabled())
        return QRectF(isRTOL ? 15 : width() - 22, mid - 6.5, 8, 11);
    return QRectF(isRTOL ? 15.5 : width() - 21.5, mid - 3, 8, 5);
}

void BasicPopupButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.fillRect(rect(), backgroundColor());

    // The style's own control, without the part under our indicator.
    painter.save();
    const QRect content = isRTOL ? rect().adjusted(indicatorWidth, 0, 0, 0) : rect().adjusted(0, 0, -indicatorWidth, 0);
    // The option still describes the whole widget, so the style's layout is unchanged and merely
    // cut off at the strip. The restore below must come before the indicator is drawn, or this
    // clip would hide it.
    painter.setClipRect(content);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isEnabled()) {
        QPainterPath square;
        square.setFillRule(Qt::OddEvenFill);
        square.addRoundedRect(indicatorRect(), 4, 4);
        painter.save();
        painter.setClipPath(square);
        painter.fillPath(square, fillColor());
        painter.drawImage(arrowRect(), arrowImage);
        painter.restore();
    } else {
        painter.drawImage(arrowRect(), m_disabledArrowImage);
    }
}

} // namespace pagemoor
