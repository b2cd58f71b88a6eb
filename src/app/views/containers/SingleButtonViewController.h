#pragma once

#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <QVariant>

#include <functional>

namespace pagemoor {

class BasicView;
class ButtonWithImageSpace;

// One row of a popup menu: a button whose action runs on the next turn of
// the event loop with the row's context; Up and Down move to the
// neighbouring rows; gaining the focus calls the focus callback.
class SingleButtonViewController : public ViewController
{
    Q_OBJECT
public:
    explicit SingleButtonViewController(QObject *parent = nullptr);

    BasicView *theView();
    ButtonWithImageSpace *theButton();

    std::function<void(const QVariant &context)> actionMethod;
    std::function<void()> focusMethod;
    QVariant actionContext;

    // Wires the button and the row, replacing earlier wiring; called once the
    // callbacks and the button's look are set.
    virtual void setupSubscriptions();

protected:
    QWidget *loadView() override;

private:
    ButtonWithImageSpace *m_button = nullptr;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
