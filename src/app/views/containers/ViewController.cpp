/*
 * Loads a controller's widget on demand and links the two both ways: the controller holds the
 * widget weakly, and the widget carries its controller in a dynamic property. Links between parent
 * and child controllers are kept apart from the widget tree, so adding a child here reparents no
 * widget. Lookups that start from a widget read the property and climb the parent widgets.
 */
#include "app/views/containers/ViewController.h"

#include <algorithm>

namespace pagemoor {

namespace {
constexpr const char *controllerProperty = "pagemoorViewController";
}

ViewController::ViewController(QObject *parent) : QObject(parent)
{
}

ViewController::~ViewController()
{
    removeFromParentViewController();
    if (m_view) {
        // A widget that sits in a parent outlives its controller, so the back link must go, or
        // controllerOf() would read a dangling pointer.
        m_view->setProperty(controllerProperty, QVariant());
        if (!m_view->parentWidget())
            delete m_view.data();
    }
}

QWidget *ViewController::view()
{
    // The pointer is weak: if the widget was destroyed elsewhere, the next call loads a new one
    // and runs viewDidLoad() again.
    if (!m_view) {
        m_view = loadView();
        // m_view and the back link are set before viewDidLoad(), so an override can call view()
        // without loading twice.
        m_view->setProperty(controllerProperty, QVariant::fromValue<QObject *>(this));
        viewDidLoad();
    }
    return m_view;
}

QWidget *ViewController::loadView()
{
    return new QWidget;
}

bool ViewController::hasChild(const ViewController *child) const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [child](const QPointer<ViewController> &c) { return c.data() == child; });
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this)
        return;
    // Detaching first keeps a controller in one list at most; adding the same child again moves it
    // to the end.
    child->removeFromParentViewController();
    m_children.append(child);
    child->m_parentController = this;
}

void ViewController::removeFromParentViewController()
{
    if (!m_parentController)
        return;
    m_parentController->m_children.removeIf(
        [this](const QPointer<ViewController> &c) { return c.isNull() || c.data() == this; });
    m_parentController = nullptr;
}

ViewController *ViewController::controllerOf(const QWidget *view)
{
    if (!view)
        return nullptr;
    return qobject_cast<ViewController *>(view->property(controllerProperty).value<QObject *>());
}

ViewController *enclosingViewController(const QObject *responder)
{
    const QWidget *widget = nullptr;
    if (auto *controller = qobject_cast<const ViewController *>(responder)) {
        // view() would load the widget, so an unloaded controller is answered here and the lookup
        // creates nothing.
        if (!controller->isViewLoaded())
            return nullptr;
        widget = const_cast<ViewController *>(controller)->view()->parentWidget();
    } else if (responder && responder->isWidgetType()) {
        const auto *view = static_cast<const QWidget *>(responder);
        if (ViewController *own = ViewController::controllerOf(view))
            return own;
        widget = view->parentWidget();
    }
    for (; widget; widget = widget->parentWidget()) {
        if (ViewController *controller = ViewController::controllerOf(widget))
            return controller;
    }
    return nullptr;
}

} // namespace pagemoor
