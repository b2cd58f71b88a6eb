/*
 * Puts one button edge to edge in a view and colours both as the pointer enters and leaves.
 * Presses go to actionMethod. The view is built on first use, but nothing reacts until
 * setupSubscriptions has been called.
 */
#include "app/views/containers/OneButtonViewController.h"

#include "app/controls/buttons/BasicButton.h"
#include "app/style/PaletteColors.h"
#include "app/views/basic/BasicView.h"
#include "app/views/support/SignalSubscription.h"

#include <QPointer>
#include <QVBoxLayout>

namespace pagemoor {

OneButtonViewController::OneButtonViewController(QObject *parent) : ViewController(parent) { }

BasicView *OneButtonViewController::theView()
{
    return static_cast<BasicView *>(view());
}

BasicButton *OneButtonViewController::menuButton()
{
    view();
    return m_button;
}

QWidget *OneButtonViewController::loadView()
{
    auto *root = new BasicView;
    m_button = new BasicButton(root);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    return root;
}

void OneButtonViewController::viewDidLoad()
{
    theView()->setBackgroundColor(PaletteColors::allOnes());
    m_button->setBackgroundColor(Qt::transparent);
    theView()->setupTrackingArea();
}

void OneButtonViewController::setBackgrounds(const QColor &color)
{
    // theView() comes first because it loads the view and thereby sets m_button. Both get the
    // colour, since the button covers the whole row.
    theView()->setBackgroundColor(color);
    m_button->setBackgroundColor(color);
}

void OneButtonViewController::setupSubscriptions()
{
    // Dropping the old wiring first keeps a second call from running the action twice per press.
    m_subscriptions.clear();
    // The sink has no Qt receiver to end it, so it checks a guarded pointer. actionMethod is
    // looked up at press time, so it may be replaced later, and an empty one is skipped.
    QPointer<OneButtonViewController> self(this);
    m_subscriptions.store(menuButton()->pressed.sink([self](const base::Unit &) {
        if (self && self->actionMethod)
            self->actionMethod();
    }));
    m_subscriptions.store(
        signalSubscription(connect(theView(), &BasicView::enteredTrackingArea, this,
                                   [this] { setBackgrounds(PaletteColors::hoverBackground()); })));
    m_subscriptions.store(
        signalSubscription(connect(theView(), &BasicView::leftTrackingArea, this,
                                   [this] { setBackgrounds(PaletteColors::allOnes()); })));
}

} // namespace pagemoor
