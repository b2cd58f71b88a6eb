/*
 * Replaces the base class's search through the parents with one given view, so the inherited drag
 * handlers relay to that view.
 */
#include "app/controls/dragdrop/DragAndDropRelayView.h"

#include "app/controls/dragdrop/DragAndDropTarget.h"

namespace pagemoor {

DragAndDropRelayView::DragAndDropRelayView(QWidget *parent) : BasicImageView(parent) {}

DragAndDropTarget *DragAndDropRelayView::dropTarget() const
{
    // The QPointer turns null when the view is destroyed; drags are refused from then on.
    return m_view ? dynamic_cast<DragAndDropTarget *>(m_view.data()) : nullptr;
}

bool DragAndDropRelayView::shouldAllowDrag(const QMimeData &data) const
{
    const DragAndDropTarget *target = dropTarget();
    return target && target->shouldAllowDrag(data);
}

} // namespace pagemoor
