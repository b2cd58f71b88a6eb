#pragma once

class QWidget;

namespace pagemoor {

// Makes `window` (a top-level window not shown yet) ready for GPU-drawn
// content: web pages and Qt Quick views drawn into it later do not make its
// native window anew. A window shown without it gets a new native window of
// another surface kind when its first such child comes: it disappears, shows
// nothing until the new one is drawn (a second or more under load) and loses
// the keyboard. Windows whose tabs show books, panels or sheets of Qt Quick
// are made ready before they are first shown.
void prepareForGpuContent(QWidget *window);

} // namespace pagemoor
