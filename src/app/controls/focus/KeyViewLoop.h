#pragma once

class QWidget;

namespace pagemoor {

// Moves the keyboard focus from `from` to the next (or previous) widget of
// its window's Tab order that takes Tab focus and is shown and enabled, as
// the window would on Tab. Returns whether the focus moved; a widget in no
// shown window, or alone in its loop, keeps things as they are.
bool selectKeyView(QWidget *from, bool next);

} // namespace pagemoor
