/*
 * Keeps a vertical layout, the owner's child controllers and the item list in step. The layout
 * ends in a stretch from construction on, and both add and removeAll count on it being the last
 * entry.
 */
#include "app/views/containers/ControllerStack.h"

#include "app/views/containers/ViewController.h"

#include <QVBoxLayout>

namespace pagemoor {

ControllerStack::ControllerStack(ViewController &owner, QWidget *stackView)
    : m_owner(owner), m_layout(new QVBoxLayout(stackView))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch(1);
}

void ControllerStack::removeAll()
{
    // Stops at one entry, the closing stretch, which has to survive for the next add.
    while (m_layout->count() > 1) {
        QLayoutItem *item = m_layout->takeAt(0);
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
        }
        // takeAt gives up ownership of the layout item; deleting it leaves the widget alive.
        delete item;
    }
    // The loop walks its own copy, so removing children cannot disturb it.
    const auto children = m_owner.childViewControllers();
    for (const auto &child : children) {
        if (child)
            child->removeFromParentViewController();
    }
    m_items.clear();
}

ViewController *ControllerStack::add(ViewController *controller)
{
    if (!controller)
        return nullptr;
    if (!m_owner.hasChild(controller))
        m_owner.addChildViewController(controller);
    QWidget *item = controller->view();
    // Above the closing stretch, so items stay at the top.
    m_layout->insertWidget(m_layout->count() - 1, item);
    item->show();
    m_items.append(controller);
    return controller;
}

bool ControllerStack::contains(const QWidget *itemView) const
{
    return m_layout->indexOf(itemView) >= 0;
}

} // namespace pagemoor
