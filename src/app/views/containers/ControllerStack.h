#pragma once

#include <QList>
#include <QPointer>

class QVBoxLayout;
class QWidget;

namespace pagemoor {

class ViewController;

// The rows of a stacked list: child controllers of an owner whose views
// stand one below the other in a widget, at the top, in the order added.
// The stack and scroll containers keep their items in one of these.
class ControllerStack
{
public:
    // Lays out `stackView`, which must have no layout yet.
    ControllerStack(ViewController &owner, QWidget *stackView);

    QVBoxLayout *layout() const { return m_layout; }
    const QList<QPointer<ViewController>> &items() const { return m_items; }

    // Takes every item view out of the stack (their controllers keep them),
    // drops every child controller of the owner, also children added by
    // other means, and forgets the items.
    void removeAll();
    // Makes `controller` a child of the owner unless it is one already and
    // puts its view at the bottom of the stack. A controller added twice
    // stands in the list twice.
    ViewController *add(ViewController *controller);
    bool contains(const QWidget *itemView) const;

private:
    ViewController &m_owner;
    QVBoxLayout *m_layout;
    QList<QPointer<ViewController>> m_items;
};

} // namespace pagemoor
