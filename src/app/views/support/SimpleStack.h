#pragma once

#include <QList>

#include <optional>

namespace pagemoor {

// A stack of elements, bottom (root) first. Stacks of panels and of
// screen-reader navigation groups.
template <typename T>
class SimpleStack
{
public:
    void push(const T &element) { m_items.append(element); }
    // The top element, or nothing when empty.
    std::optional<T> top() const
    {
        if (m_items.isEmpty())
            return std::nullopt;
        return m_items.last();
    }
    qsizetype count() const { return m_items.size(); }
    // Removes the top element; nothing happens on an empty stack.
    void pop()
    {
        if (!m_items.isEmpty())
            m_items.removeLast();
    }
    // Removes elements from the top until at most one is left.
    void popToRoot()
    {
        while (m_items.size() >= 2)
            m_items.removeLast();
    }
    const QList<T> &items() const { return m_items; }

private:
    QList<T> m_items;
};

} // namespace pagemoor
