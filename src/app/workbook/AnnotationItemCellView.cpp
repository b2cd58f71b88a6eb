/*
 * Passes the actions of one highlight row, known by its id, on to the list. The highlight is
 * looked up again on each call instead of being held here, and once the list is gone calls do
 * nothing or return null or false.
 */
#include "app/workbook/AnnotationItemCellView.h"

#include "app/highlights/HighlightItem.h"
#include "app/workbook/WorkbookAnnotationsViewController.h"

#include "tessellor/annotations/QNHighlightCollection.h"

namespace pagemoor {

AnnotationItemCellView::AnnotationItemCellView(qint32 highlightId, WorkbookAnnotationsViewController *list)
    : QObject(list), highlightId(highlightId), m_list(list)
{
}

AnnotationItemCellView::~AnnotationItemCellView() = default;

AnnotationMenuCoordinator *AnnotationItemCellView::annotationMenuCoordinator()
{
    // The coordinator gets this row as its delegate, and the row keeps it, so later calls return
    // the same one.
    if (!m_annotationMenuCoordinator)
        m_annotationMenuCoordinator = std::make_unique<AnnotationMenuCoordinator>(this);
    return m_annotationMenuCoordinator.get();
}

void AnnotationItemCellView::showCurrentPageMarker()
{
    if (m_list)
        m_list->showCurrentPageMarker(highlightId);
}

std::shared_ptr<HighlightItem> AnnotationItemCellView::highlightItem() const
{
    return m_list ? m_list->highlightItem(highlightId) : nullptr;
}

bool AnnotationItemCellView::noteEditable() const
{
    const auto item = highlightItem();
    return item && item->collection && !item->collection->isSubscribed(item->token);
}

void AnnotationItemCellView::setNoteEditing(bool editing)
{
    if (!m_list)
        return;
    // Starting names this row's highlight; ending commits without an id, so it acts on the list's
    // editing as a whole.
    if (editing)
        m_list->editNote(highlightId);
    else
        m_list->commitEditing();
}

void AnnotationItemCellView::cancelNoteEdit()
{
    // A highlight without a note gets an empty one to type; a note already
    // being typed for it stays as it is.
    if (noteEditable())
        setNoteEditing(true);
}

} // namespace pagemoor
