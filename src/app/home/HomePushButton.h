#pragma once

#include <QPushButton>

namespace pagemoor {

// A push button of the home screen that Return presses as Space does: its
// one action is the one the keyboard asks for.
class HomePushButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace pagemoor
