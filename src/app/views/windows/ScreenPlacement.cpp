/*
 * Fits frames onto a screen and centres the application's first window. The fitting functions all
 * end in fit(), which works on plain rectangles, and the main-screen variants merely pass it
 * mainScreenFrame(). setWindowSizeCentered() takes its window from firstApplicationWindow() and
 * measures against the screen that window is on, which need not be the main one.
 */
#include "app/views/windows/ScreenPlacement.h"

#include "app/config/logging/LogFunction.h"

#include <QApplication>
#include <QScreen>
#include <QToolTip>
#include <QWindow>
#include <QWidget>

#include <algorithm>

namespace pagemoor {

std::optional<QRectF> mainScreenFrame()
{
    if (QScreen *screen = QGuiApplication::primaryScreen())
        return QRectF(screen->geometry());
    return std::nullopt;
}

namespace {

struct Fitted {
    QRectF frame;
    // False only after a flip to the other side; a plain clamp leaves it true.
    bool keptSide = true;
};

Fitted fit(const QRectF &frame, const std::optional<qreal> &flipX, const std::optional<QRectF> &screen)
{
    if (!screen)
        return {frame, true};
    // QRectF's right()/bottom() are exact edges (x + width), unlike QRect's.
    const QRectF s = *screen;
    Fitted result;
    // Cut first, so that the edge tests use the final width: on a screen from 0 to 1000, a frame
    // at 900 that is 300 wide moves to 700, or to 100 with a flipX of 400.
    const qreal width = std::min(frame.width(), s.width());
    qreal x = frame.x();
    if (s.left() > frame.x()) {
        x = s.left();
    } else if (frame.x() + width > s.right()) {
        if (flipX) {
            x = *flipX - width;
            result.keptSide = false;
        } else {
            x = s.right() - width;
        }
    }
    const qreal height = std::min(frame.height(), s.height());
    qreal y = std::max(s.top(), frame.y());
    // The height is at most the screen's, so this pull upwards cannot pass the top edge.
    if (y > s.bottom() - height)
        y = s.bottom() - height;
    result.frame = QRectF(x, y, width, height);
    return result;
}

} // namespace

QRectF frameFittedToScreen(const QRectF &frame, const std::optional<QRectF> &screen)
{
    return fit(frame, std::nullopt, screen).frame;
}

QRectF frameFittedToMainScreen(const QRectF &frame)
{
    return frameFittedToScreen(frame, mainScreenFrame());
}

std::pair<QRectF, bool> popupFrameFittedToScreen(const QRectF &frame, qreal flipX,
                                                 const std::optional<QRectF> &screen)
{
    const Fitted fitted = fit(frame, flipX, screen);
    return {fitted.frame, fitted.keptSide};
}

std::pair<QRectF, bool> popupFrameFittedToMainScreen(const QRectF &frame, qreal flipX)
{
    return popupFrameFittedToScreen(frame, flipX, mainScreenFrame());
}

QWidget *firstApplicationWindow()
{
    // The window list keeps creation order; widgets are matched to it by
    // their native window.
    const QWidgetList widgets = QApplication::topLevelWidgets();
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *handle : windows) {
        for (QWidget *widget : widgets) {
            // A minimised window is not hidden and can be chosen; a widget without a native window
            // has a null handle and never matches.
            if (widget->windowHandle() != handle || widget->isHidden())
                continue;
            // Popups, tool windows and tool-tips are top-level widgets too, and are passed over
            // here.
            const Qt::WindowType type = widget->windowType();
            if (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet)
                return widget;
        }
    }
    return nullptr;
}

void setWindowSizeCentered(qreal width, qreal height)
{
    QWidget *window = firstApplicationWindow();
    if (!window)
        return;
    if (window->isFullScreen()) {
        PM_LOG(QStringLiteral("left full screen to center window"));
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
    }
    QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRectF s = screen->geometry();
    const qreal w = std::min(width, s.width());
    const qreal h = std::min(height, s.height());
    // For 800 × 600 on a 1920 × 1080 screen starting at (1920, 0), the origin is (2480, 240).
    const QPointF origin(s.left() + (s.width() - w) * 0.5, s.top() + (s.height() - h) * 0.5);
    window->setGeometry(QRectF(origin, QSizeF(w, h)).toRect());
}

bool isToolTipPanelVisible()
{
    return QToolTip::isVisible();
}

} // namespace pagemoor
