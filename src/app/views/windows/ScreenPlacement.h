#pragma once

#include <QRectF>

#include <optional>
#include <utility>

class QWidget;

namespace pagemoor {

// Keeping frames on the main screen and centring the first window. Frames are
// in global screen coordinates (top-left origin); the screen's own origin
// counts, so a primary screen that does not start at (0, 0) works too.
// Placement holds where the window system lets clients place windows (X11);
// elsewhere the request is made and the window system decides.

// The main screen's whole geometry, or none without a screen.
std::optional<QRectF> mainScreenFrame();

// Moves and shrinks `frame` onto `screen` (the main screen when not given):
// no wider or taller than the screen, the left edge at least at the
// screen's left, the right edge at most at its right, and the same
// vertically. Without a screen the frame comes back unchanged.
QRectF frameFittedToMainScreen(const QRectF &frame);
QRectF frameFittedToScreen(const QRectF &frame, const std::optional<QRectF> &screen);

// As above, except that a frame passing the right edge is put to end at
// `flipX` (the left edge of the window it opens beside) and not clamped
// again; the Bool is false exactly then.
std::pair<QRectF, bool> popupFrameFittedToMainScreen(const QRectF &frame, qreal flipX);
std::pair<QRectF, bool> popupFrameFittedToScreen(const QRectF &frame, qreal flipX,
                                                 const std::optional<QRectF> &screen);

// The first window of the application: resized to width × height (shrunk to
// its screen) and centred on that screen. A full-screen window is first asked
// to leave full screen ("left full screen to center window" is logged).
void setWindowSizeCentered(qreal width, qreal height);
// The window setWindowSizeCentered() works on, or nullptr.
QWidget *firstApplicationWindow();

// Whether a tool-tip is showing.
bool isToolTipPanelVisible();

} // namespace pagemoor
