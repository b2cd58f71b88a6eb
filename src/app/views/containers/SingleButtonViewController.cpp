#include "app/views/containers/SingleButtonViewController.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/focus/KeyViewLoop.h"
#include "app/views/basic/BasicView.h"
#include "app/views/support/SignalSubscription.h"

#include <QPointer>
#include <QVBoxLayout>

namespace pagemoor {

SingleButtonViewController::SingleButtonViewController(QObject *parent) : ViewController(parent) { }

BasicView *SingleButtonViewController::theView()
{
    return static_cast<BasicView *>(view());
}

ButtonWithImageSpace *SingleButtonViewController::theButton()
{
    view();
    return m_button;
}

QWidget *SingleButtonViewController::loadView()
{
    auto *root = new BasicView;
    m_button = new ButtonWithImageSpace(root);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    return root;
}

void SingleButtonViewController::setupSubscriptions()
{
    m_subscriptions.clear();
    QPointer<SingleButtonViewController> self(this);
    // The row acts after the click or key that pressed it has been handled.
    auto act = [self] {
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self && self->actionMethod)
                    self->actionMethod(self->actionContext);
            },
            Qt::QueuedConnection);
    };
    BasicView *row = theView();
    ButtonWithImageSpace *button = m_button;
    m_subscriptions.store(button->pressed.sink([act](const base::Unit &) { act(); }));
    m_subscriptions.store(signalSubscription(connect(row, &BasicView::pressed, this, act)));
    m_subscriptions.store(button->focusChange.sink([self](bool focused) {
        if (focused && self && self->focusMethod)
            self->focusMethod();
    }));
    row->setOverrideArrowHandling(true);
    m_subscriptions.store(signalSubscription(
        connect(row, &BasicView::downArrowPressed, this, [row] { selectKeyView(row, true); })));
    m_subscriptions.store(signalSubscription(
        connect(row, &BasicView::upArrowPressed, this, [row] { selectKeyView(row, false); })));
    button->overrideArrowHandling = true;
    m_subscriptions.store(button->downArrowPressed.sink(
        [button](const base::Unit &) { selectKeyView(button, true); }));
    m_subscriptions.store(button->upArrowPressed.sink(
        [button](const base::Unit &) { selectKeyView(button, false); }));
}

} // namespace pagemoor
