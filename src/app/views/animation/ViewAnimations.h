#pragma once

class QAbstractAnimation;
class QWidget;

namespace pagemoor {

// The card animations of the flashcard screens, for any widget. Each moves
// only the widget's painting (its geometry and layout stay), runs on its
// own and ends with the widget drawn as before. While one runs, it takes
// the place of the widget's graphics effect (a base view's shadow comes
// back at the end). With Reduce Motion on, or for a hidden or empty widget,
// nothing runs and nullptr is returned; otherwise the running animation,
// which deletes itself when it ends.

// The view turns edge-on around a vertical axis at its middle and back:
// squeezed from full width to nothing about its left edge while moved right
// by half its width, over the first half of `duration` seconds, and back
// over the second half.
QAbstractAnimation *flipAnimation(QWidget *view, double duration);

// The view slides out towards one side over the first half of `duration`
// seconds (by its own width, left when `toLeft`) and comes back in from the
// other side over the second half.
QAbstractAnimation *slideAnimation(QWidget *view, bool toLeft, double duration);

} // namespace pagemoor
