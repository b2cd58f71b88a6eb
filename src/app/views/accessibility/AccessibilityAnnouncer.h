#pragma once

#include <QString>

class QWidget;

namespace pagemoor {

// Makes a screen reader speak a message. Qt 6.4 has no announcement event,
// so a hidden live-region label in the target window takes the text and the
// accessibility layer is told of the name change and of an alert.
namespace AccessibilityAnnouncer {

// Announces on the active window, else the first top-level window; with no
// window at all nothing is announced ("no main window?" is logged).
void announce(const QString &text);
// The live region of `window` (made on first use), for tests.
QWidget *liveRegion(QWidget *window);

} // namespace AccessibilityAnnouncer

} // namespace pagemoor
