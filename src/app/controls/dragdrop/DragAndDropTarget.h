#pragma once

class QDragEnterEvent;
class QDropEvent;
class QMimeData;

namespace pagemoor {

// What an image view needs of the drop target of its screen (the library
// window's drop view): whether it takes a drag, and the drag events passed
// on to it. The target does its own checks of what is dropped.
class DragAndDropTarget
{
public:
    virtual ~DragAndDropTarget() = default;
    virtual bool shouldAllowDrag(const QMimeData &data) const = 0;
    virtual void relayDragEnter(QDragEnterEvent *event) = 0;
    virtual void relayDragLeave() = 0;
    // Answers whether the drop was taken.
    virtual bool relayDrop(QDropEvent *event) = 0;
};

} // namespace pagemoor
