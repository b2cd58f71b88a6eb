/*
 * Files views into separate lists by class and hands them back in the order they were added. The
 * lists hold QPointers and own nothing, so a registered view may be destroyed at any time; the
 * getters pass through alive(), which leaves such views out.
 */
#include "app/views/accessibility/RotorItemGroup.h"

#include <QLineEdit>

namespace pagemoor {

void RotorItemGroup::removeAllItems()
{
    m_headingItems.clear();
    m_textFieldItems.clear();
    m_linkItems.clear();
    m_buttonItems.clear();
    m_groupItems.clear();
}

QList<QWidget *> RotorItemGroup::alive(const QList<QPointer<QWidget>> &list)
{
    QList<QWidget *> result;
    for (const auto &view : list) {
        // Entries of destroyed views are skipped here but stay in the stored list until
        // removeAllItems().
        if (view)
            result.append(view.data());
    }
    return result;
}

void RotorItemGroup::append(QList<QPointer<QWidget>> &list, QWidget *view)
{
    if (!view)
        return;
    // Adding a view again keeps its first position. The check covers this one list only.
    for (const auto &existing : list) {
        if (existing == view)
            return;
    }
    list.append(view);
}

void RotorItemGroup::addHeadingItem(QWidget *view)
{
    append(m_headingItems, view);
}

void RotorItemGroup::addTextFieldItem(QWidget *view)
{
    append(m_textFieldItems, view);
}

void RotorItemGroup::addButtonItem(QWidget *view)
{
    append(m_buttonItems, view);
}

void RotorItemGroup::addGroupItem(QWidget *view)
{
    append(m_groupItems, view);
}

// The first matching class decides, so a call files the view in one list at most.
void RotorItemGroup::addItem(QWidget *view)
{
    if (!view)
        return;
    // Classes of the controls kit are recognised by name, so the lists do not
    // depend on how that kit is linked.
    if (view->inherits("pagemoor::HeaderTextField"))
        addHeadingItem(view);
    else if (view->inherits("pagemoor::BasicTextField") || view->inherits("pagemoor::BasicSearchField")
             || qobject_cast<QLineEdit *>(view))
        addTextFieldItem(view);
    else if (view->inherits("pagemoor::BasicButton"))
        addButtonItem(view);
    else if (view->inherits("pagemoor::BasicBox") || view->inherits("pagemoor::BasicScrollView")
             || view->inherits("pagemoor::QNCollectionView") || view->inherits("pagemoor::BasicTableView"))
        addGroupItem(view);
}

} // namespace pagemoor
