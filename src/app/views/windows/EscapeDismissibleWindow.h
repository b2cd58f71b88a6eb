#pragma once

#include <QWidget>

namespace pagemoor {

// A small borderless child window (a tool-tip-like panel) that Escape in its
// EscapableWindow parent hides. Hidden, not destroyed: its owner may show it
// again.
class EscapeDismissibleWindow : public QWidget
{
    Q_OBJECT

public:
    explicit EscapeDismissibleWindow(QWidget *parent = nullptr);
};

} // namespace pagemoor
