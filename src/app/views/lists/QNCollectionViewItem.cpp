/*
 * Base item that owns its widget through a guarded pointer: a widget its Qt parent has already
 * destroyed reads as null, so deleting it again here does nothing.
 */
#include "app/views/lists/QNCollectionViewItem.h"

namespace pagemoor {

QNCollectionViewItem::QNCollectionViewItem(QObject *parent)
    : QObject(parent)
{
}

QNCollectionViewItem::~QNCollectionViewItem()
{
    delete m_view.data();
}

void QNCollectionViewItem::setView(QWidget *view)
{
    if (m_view == view)
        return;
    delete m_view.data();
    m_view = view;
}

void QNCollectionViewItem::setSelected(bool selected)
{
    m_selected = selected;
}

void QNCollectionViewItem::showKeyboardFocus(bool)
{
}

bool QNCollectionViewItem::focusInnerControl()
{
    return false;
}

} // namespace pagemoor
