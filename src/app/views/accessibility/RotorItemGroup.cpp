#include "app/views/accessibility/RotorItemGroup.h"

#include <QLineEdit>

namespace pagemoor {

bool isKindOfClassNamed(const QObject *object, const char *className)
{
    const QByteArrayView wanted(className);
    for (const QMetaObject *meta = object ? object->metaObject() : nullptr; meta;
         meta = meta->superClass()) {
        const QByteArrayView name(meta->className());
        const qsizetype scope = name.lastIndexOf("::");
        if ((scope < 0 ? name : name.sliced(scope + 2)) == wanted)
            return true;
    }
    return false;
}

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
        if (view)
            result.append(view.data());
    }
    return result;
}

void RotorItemGroup::append(QList<QPointer<QWidget>> &list, QWidget *view)
{
    if (!view)
        return;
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

void RotorItemGroup::addItem(QWidget *view)
{
    if (!view)
        return;
    // Classes of the controls kit are recognised by name, so the lists do not
    // depend on how that kit is linked.
    if (isKindOfClassNamed(view, "HeaderTextField"))
        addHeadingItem(view);
    else if (isKindOfClassNamed(view, "BasicTextField") || isKindOfClassNamed(view, "BasicSearchField")
             || qobject_cast<QLineEdit *>(view))
        addTextFieldItem(view);
    else if (isKindOfClassNamed(view, "BasicButton"))
        addButtonItem(view);
    else if (isKindOfClassNamed(view, "BasicBox") || isKindOfClassNamed(view, "BasicScrollView")
             || isKindOfClassNamed(view, "QNCollectionView") || isKindOfClassNamed(view, "BasicTableView"))
        addGroupItem(view);
}

} // namespace pagemoor
