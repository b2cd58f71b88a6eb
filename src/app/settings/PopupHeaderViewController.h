#pragma once

#include "app/views/containers/ViewController.h"
#include "base/CancellableSet.h"

#include <functional>

class QLabel;

namespace pagemoor {

class BasicButton;

// The header row of a popup panel: a heading and a leading back button that
// runs the owner's ascend action. The owner sets the texts and the action,
// then calls bindUI(). GUI thread only.
class PopupHeaderViewController : public ViewController
{
    Q_OBJECT
public:
    explicit PopupHeaderViewController(QObject *parent = nullptr);

    QLabel *headerLabel();
    BasicButton *headerLeadingButton();
    // What the back button does; nothing until set.
    std::function<void()> ascendMethod;

    // Connects the back button to ascendMethod (on the next turn of the event
    // loop); a second call replaces the first connection.
    virtual void bindUI();
    // Gives the back button the keyboard focus one second from now, if the
    // header is still in a window then.
    void focusLeadingButtonAfterDelay();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    QLabel *m_headerLabel = nullptr;
    BasicButton *m_headerLeadingButton = nullptr;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
