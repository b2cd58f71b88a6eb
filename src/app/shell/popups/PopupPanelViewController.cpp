/*
 * Keeps a stack of panel controllers and shows the top one inside a bordered content view, sliding
 * views sideways as panels come and go. Pushing and popping both change the stack first, then
 * await slide(), and only afterwards detach the panel that left. The first push goes through
 * popToRoot(), which places a panel without animation. Because these steps are coroutines that can
 * suspend halfway, controllers and views are held through QPointer and tested again after each
 * wait.
 */
#include "app/shell/popups/PopupPanelViewController.h"

#include "app/views/animation/AnimationContext.h"
#include "app/views/basic/BasicView.h"

#include <QEasingCurve>

namespace pagemoor {

PopupPanelViewController::PopupPanelViewController(QObject *parent)
    : ViewController(parent)
{
}

PopupPanelViewController::~PopupPanelViewController() = default;

// Both views are remembered here because the other methods reach them through these fields. The
// content view is a child of the root, so it is destroyed together with it.
QWidget *PopupPanelViewController::loadView()
{
    auto *root = new BasicView;
    root->setObjectName(QStringLiteral("popupPanel"));
    auto *content = new BasicView(root);
    content->setObjectName(QStringLiteral("popupPanelContent"));
    content->move(int(borderSize), int(borderSize));
    m_theView = root;
    m_contentView = content;
    return root;
}

void PopupPanelViewController::viewDidLoad()
{
    for (BasicView *view : {m_theView.data(), m_contentView.data()}) {
        view->setBackgroundColor(Qt::transparent);
        view->setBorderColor(Qt::transparent);
    }
    // Zero stands for "nothing popped yet". A completed pop needs two stacked panels and therefore
    // sends 2 or more, so subscribers can tell the two apart.
    panelPopped.send(0);
}

// An entry whose controller has been destroyed appears as null, so callers must test the pointers.
QList<ViewController *> PopupPanelViewController::panels() const
{
    QList<ViewController *> list;
    for (const QPointer<ViewController> &panel : m_panelStack.items())
        list.append(panel.data());
    return list;
}

void PopupPanelViewController::setContentSize(qreal width, qreal height)
{
    // Loads the view if needed, since the two view fields are set in loadView().
    view();
    // The content view has a fixed size; the own view adds the border on each side.
    m_contentView->setFixedSize(QSizeF(width, height).toSize());
    m_contentView->move(int(borderSize), int(borderSize));
    // A 300 × 200 content gives a 310 × 210 own view, with the content at (5, 5).
    m_theView->resize(QSizeF(width + 2 * borderSize, height + 2 * borderSize).toSize());
}

QCoro::Task<> PopupPanelViewController::slide(QWidget *incoming, QPoint incomingTo, QWidget *outgoing,
                                              QPoint outgoingTo, bool animated)
{
    // Without animation nothing moves here; the callers set the final position themselves after
    // the wait.
    if (!animated)
        co_return;
    QPointer<QWidget> in(incoming);
    QPointer<QWidget> out(outgoing);
    // AnimationContext applies the end state at once when motion is reduced.
    // Arguments are named locals: this compiler destroys temporaries handed to
    // a coroutine inside a co_await expression twice.
    const QEasingCurve curve(QEasingCurve::InOutQuad);
    // Either view may be null from the start or vanish before this runs, so each is tested
    // separately.
    std::function<void(AnimationContext &)> changes = [in, out, incomingTo, outgoingTo](AnimationContext &context) {
        if (in)
            context.animate(in, "pos", incomingTo);
        if (out)
            context.animate(out, "pos", outgoingTo);
    };
    QCoro::Task<> animation = AnimationContext::run(animationDuration, curve, std::nullopt, true, changes);
    co_await std::move(animation);
}

QCoro::Task<> PopupPanelViewController::pushPanel(ViewController *panel, bool animated)
{
    if (!panel)
        co_return;
    view();
    if (m_panelStack.count() == 0) {
        co_await popToRoot(panel);
        co_return;
    }
    // Held weakly because the controller may be destroyed while the slide is suspended.
    QPointer<ViewController> top = *m_panelStack.top();
    if (top == panel)
        co_return;
    QPointer<ViewController> guard(panel);

    const int w = m_theView->width();
    QWidget *panelView = panel->view();
    panelView->move(w, 0);
    m_panelStack.push(panel);
    panelView->setParent(m_contentView);
    panelView->show();
    // A panel that is already a child must not be added a second time.
    if (!hasChild(panel))
        addChildViewController(panel);

    QWidget *topView = top ? top->view() : nullptr;
    co_await slide(panelView, QPoint(0, 0), topView, QPoint(-w, 0), animated);

    // Sets the end position explicitly, which an unanimated push relies on.
    if (guard)
        guard->view()->move(0, 0);
    if (top) {
        top->view()->hide();
        // Detaching leaves the view with its controller, so popPanel() can put it back later.
        top->view()->setParent(nullptr);
        top->removeFromParentViewController();
    }
}

QCoro::Task<bool> PopupPanelViewController::popPanel(bool animated)
{
    view();
    if (m_panelStack.count() < 2)
        co_return false;
    QPointer<ViewController> top = *m_panelStack.top();
    // The stack shrinks before the slide, so panels() already reports the new state while the
    // views are still moving.
    m_panelStack.pop();
    QPointer<ViewController> previous = *m_panelStack.top();
    if (previous) {
        if (!hasChild(previous))
            addChildViewController(previous);
        QWidget *previousView = previous->view();
        previousView->move(-previousView->width(), 0);
        previousView->setParent(m_contentView);
        previousView->show();
        // Sets the starting point again after reparenting, just left of the visible area.
        previousView->move(-previousView->width(), 0);
    }
    const int w = m_theView->width();
    co_await slide(previous ? previous->view() : nullptr, QPoint(0, 0), top ? top->view() : nullptr,
                   QPoint(w, 0), animated);

    if (previous)
        previous->view()->move(0, 0);
    if (top) {
        top->view()->hide();
        top->view()->setParent(nullptr);
        top->removeFromParentViewController();
    }
    // Adding one restores the count before the pop: three panels leave two, and 3 is sent.
    panelPopped.send(int(m_panelStack.count()) + 1);
    co_return true;
}

QCoro::Task<> PopupPanelViewController::popToRoot(ViewController *panel)
{
    view();
    // Each round sends its own panelPopped value: from three panels, 3 and then 2. The loop ends
    // when fewer than two remain.
    while (co_await popPanel(false)) {
    }
    if (!panel)
        co_return;
    if (!hasChild(panel))
        addChildViewController(panel);
    QWidget *panelView = panel->view();
    panelView->setParent(m_contentView);
    panelView->move(0, 0);
    panelView->show();
    // Other views may already be in the content view, so this one is put above them.
    panelView->raise();
    m_panelStack.push(panel);
}

} // namespace pagemoor
