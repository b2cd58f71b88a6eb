#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace pagemoor {

// One layer of views registered for the screen-reader navigation lists:
// five ordered lists without duplicates.
class RotorItemGroup
{
public:
    virtual ~RotorItemGroup() = default;

    virtual void removeAllItems();
    virtual void addHeadingItem(QWidget *view);
    virtual void addTextFieldItem(QWidget *view);
    virtual void addButtonItem(QWidget *view);
    virtual void addGroupItem(QWidget *view);
    // Files a view by its class: heading fields to headings; text and search
    // fields and other line edits to text fields; base buttons to buttons;
    // boxes, scroll, collection and table views to groups; others are ignored.
    virtual void addItem(QWidget *view);

    QList<QWidget *> headingItems() const { return alive(m_headingItems); }
    QList<QWidget *> textFieldItems() const { return alive(m_textFieldItems); }
    QList<QWidget *> linkItems() const { return alive(m_linkItems); }
    QList<QWidget *> buttonItems() const { return alive(m_buttonItems); }
    QList<QWidget *> groupItems() const { return alive(m_groupItems); }

private:
    static QList<QWidget *> alive(const QList<QPointer<QWidget>> &list);
    static void append(QList<QPointer<QWidget>> &list, QWidget *view);

    QList<QPointer<QWidget>> m_headingItems;
    QList<QPointer<QWidget>> m_textFieldItems;
    QList<QPointer<QWidget>> m_linkItems;
    QList<QPointer<QWidget>> m_buttonItems;
    QList<QPointer<QWidget>> m_groupItems;
};

} // namespace pagemoor
