#pragma once

#include "app/controls/buttons/BasicButton.h"

namespace pagemoor {

// A button of the read-aloud bar: it acts as the click ends, where the
// kit's button waits the double-click interval first. Playback answers at
// once; two quick clicks are two commands (pause, then play again).
class ReadAloudBarButton : public BasicButton
{
    Q_OBJECT

public:
    using BasicButton::BasicButton;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace pagemoor
