/*
 * Drives one menu row made of a row view and a button inside it. styleAsMenuRow() sets the look,
 * and setupSubscriptions() connects presses, focus and arrow keys to the public callbacks. A press
 * on either the row or the button goes through one shared closure that queues the action, while a
 * focus gain calls its callback directly. The subscriptions sit in one set, so wiring again
 * replaces them together.
 */
#include "app/views/containers/SingleButtonViewController.h"

#include "app/controls/buttons/ButtonWithImageSpace.h"
#include "app/controls/focus/KeyViewLoop.h"
#include "app/style/PaletteColors.h"
#include "app/style/SystemFonts.h"
#include "app/views/basic/BasicView.h"
#include "app/views/containers/ButtonRow.h"
#include "app/views/support/SignalSubscription.h"

#include <QPointer>

namespace pagemoor {

SingleButtonViewController::SingleButtonViewController(QObject *parent) : ViewController(parent) { }

BasicView *SingleButtonViewController::theView()
{
    return static_cast<BasicView *>(view());
}

ButtonWithImageSpace *SingleButtonViewController::theButton()
{
    // Asking for the view first matters: m_button is null until loadView() has run.
    view();
    return m_button;
}

QWidget *SingleButtonViewController::loadView()
{
    return makeButtonRow(m_button);
}

void SingleButtonViewController::setupSubscriptions()
{
    // Without this, a second call would leave the old handlers in place and one press would run
    // the action twice.
    m_subscriptions.clear();
    // The closures hold the controller weakly, so they can tell when it has been destroyed.
    QPointer<SingleButtonViewController> self(this);
    // The row acts after the click or key that pressed it has been handled.
    auto act = [self] {
        QMetaObject::invokeMethod(
            self,
            [self] {
                // Callback and context are read when the queued call runs, not at the press, so a
                // change made in between takes effect. An empty callback is skipped.
                if (self && self->actionMethod)
                    self->actionMethod(self->actionContext);
            },
            Qt::QueuedConnection);
    };
    BasicView *row = theView();
    ButtonWithImageSpace *button = m_button;
    m_subscriptions.store(button->pressed.sink([act](const base::Unit &) { act(); }));
    m_subscriptions.store(signalSubscription(connect(row, &BasicView::pressed, this, act)));
    // The signal reports gain and loss alike; a loss is ignored here.
    m_subscriptions.store(button->focusChange.sink([self](bool focused) {
        if (focused && self && self->focusMethod)
            self->focusMethod();
    }));
    row->setOverrideArrowHandling(true);
    // Row and button each get their own pair of arrow handlers, so the move starts from whichever
    // of them received the key. Down passes true and Up passes false.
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

// Sets the look but wires nothing; setupSubscriptions() is a separate call. The view is loaded
// first because both the row and the button are styled.
void SingleButtonViewController::styleAsMenuRow(const char *name, const QString &title, const QString &tooltip,
                                                const std::optional<QImage> &icon, int width, int height)
{
    view();
    setObjectName(QString::fromLatin1(name));
    theView()->setBorderColor(PaletteColors::allOnes());
    theView()->setBackgroundColor(PaletteColors::allOnes());
    ButtonWithImageSpace *button = theButton();
    button->setObjectName(QString::fromLatin1(name));
    button->setText(title);
    button->textColor = PaletteColors::brightText();
    // The rest colour and its saved copy are taken from textColor, so textColor has to be assigned
    // before them.
    button->mouseOffTextColor = button->textColor;
    button->mouseOffTextColorSaved = button->textColor;
    button->mouseOverTextColor = PaletteColors::brighterText();
    button->setFont(SystemFonts::system13());
    button->maxRows = 1;
    button->setBackgroundColor(PaletteColors::allOnes());
    button->mouseOffBackgroundColor = PaletteColors::allOnes();
    // The saved copy must match the rest background set just above.
    button->mouseOffBackgroundColorSaved = button->mouseOffBackgroundColor;
    button->mouseOverBackgroundColor = PaletteColors::hoverBackground();
    button->disabledTextColor = PaletteColors::unselectedButton();
    button->centered = false;
    button->trailing = false;
    button->imageHugsTitle = true;
    button->horizontalBorder = 16;
    button->imageSpacing = 12;
    button->setBaseImage({ icon, PaletteColors::brightText() });
    button->mouseOffImage = icon;
    button->imageColor = PaletteColors::brightText();
    button->mouseOverImageColor = PaletteColors::brighterText();
    button->circleOnMouseOver = false;
    button->isBigButton = false;
    button->setFixedSize(width, height);
    button->setToolTip(tooltip);
    button->setAccessibleName(title);
    // With the title "Copy" and the tooltip "Copy" the description stays empty, so assistive tools
    // are not given the same words twice.
    button->setAccessibleDescription(tooltip == title ? QString() : tooltip);
    button->observeHover();
    button->setEnabled(true);
    // Many of the looks above are assigned as plain fields, so a repaint is requested once they
    // are all in place.
    button->update();
}

} // namespace pagemoor
