/*
 * Makes a menu row from a view filled by a flat button. After setupSubscriptions, a button click
 * or a press on the view reaches act(), which queues actionMethod with the row's context. An event
 * filter on both widgets reports the button's focus and turns Up and Down into focus moves.
 */
#include "app/views/SingleButtonViewController.h"

#include "app/views/BasicView.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

SingleButtonViewController::SingleButtonViewController(QObject *parent)
    : QObject(parent)
    , m_view(new BasicView)
    , m_button(new QPushButton(m_view))
{
    m_button->setFlat(true);
    m_button->setFocusPolicy(Qt::StrongFocus);
    auto *layout = new QVBoxLayout(m_view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    m_button->installEventFilter(this);
    m_view->installEventFilter(this);
}

SingleButtonViewController::~SingleButtonViewController()
{
    // Only a view without a parent widget is still this object's to delete.
    if (m_view && !m_view->parentWidget())
        delete m_view.data();
}

void SingleButtonViewController::setupSubscriptions()
{
    // Old connections go first, so calling this again does not make one click act twice.
    for (const auto &connection : std::as_const(m_subscriptions))
        disconnect(connection);
    m_subscriptions.clear();
    m_subscriptions << connect(m_button, &QPushButton::clicked, this, &SingleButtonViewController::act);
    m_subscriptions << connect(m_view, &BasicView::pressed, this, &SingleButtonViewController::act);
}

void SingleButtonViewController::act()
{
    // The action runs from the event loop, after the click has been handled, and both it and its
    // context are read then. The guarded pointer skips the call if the row was deleted in between.
    QPointer<SingleButtonViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && self->actionMethod)
                self->actionMethod(self->actionContext);
        },
        Qt::QueuedConnection);
}

bool SingleButtonViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && event->type() == QEvent::FocusIn && focusMethod)
        focusMethod();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            if (QWidget *widget = qobject_cast<QWidget *>(watched)) {
                QWidget *next = key == Qt::Key_Down ? widget->nextInFocusChain() : widget->previousInFocusChain();
                // Skips widgets that are invisible or refuse Tab focus. The focus chain is a ring,
                // so with no other candidate the walk comes back to the starting widget and stops
                // there.
                while (next && next != widget && (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible()))
                    next = key == Qt::Key_Down ? next->nextInFocusChain() : next->previousInFocusChain();
                if (next)
                    next->setFocus(key == Qt::Key_Down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            }
            // Swallows the key, so the button's own arrow-key handling cannot move the focus a
            // second time.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
