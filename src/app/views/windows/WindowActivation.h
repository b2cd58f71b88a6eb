#pragma once

class QWidget;

namespace pagemoor {

// Brings a window forward with the keyboard at a request that comes from
// outside the application (a second start of it): shown, out of its
// minimised state, raised and active. On X11 the window manager is asked as
// a pager asks it (_NET_ACTIVE_WINDOW), which it grants where it holds back
// an application's own late requests; without a window manager the window
// takes the keyboard itself. GUI thread only.
namespace WindowActivation {

void bringForward(QWidget *window);

} // namespace WindowActivation

} // namespace pagemoor
