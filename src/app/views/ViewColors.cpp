/*
 * Gives fixed colours for background and shadow, and reads both brand colours from the application
 * palette's highlight at each call.
 */
#include "app/views/ViewColors.h"

#include <QGuiApplication>
#include <QPalette>

namespace ViewColors {

QColor brandPrimary()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

QColor defaultBackground()
{
    return QColor(0xF6, 0xF6, 0xF6);
}

QColor brandSecondary()
{
    return QGuiApplication::palette().color(QPalette::Highlight);
}

QColor shadowBlack()
{
    return QColor(0, 0, 0, 77);
}

} // namespace ViewColors
