#pragma once

#include "app/views/containers/ViewController.h"

#include "base/CancellableSet.h"

#include <functional>

namespace pagemoor {

class BasicButton;
class BasicView;

// A menu row with one button and a hover background; the button's action
// runs at once.
class OneButtonViewController : public ViewController
{
    Q_OBJECT
public:
    explicit OneButtonViewController(QObject *parent = nullptr);

    BasicView *theView();
    BasicButton *menuButton();
    std::function<void()> actionMethod;

    // Wires the button and the hover looks, replacing earlier wiring; called
    // once the callback and the button's look are set.
    virtual void setupSubscriptions();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;

private:
    void setBackgrounds(const QColor &color);

    BasicButton *m_button = nullptr;
    base::CancellableSet m_subscriptions;
};

} // namespace pagemoor
