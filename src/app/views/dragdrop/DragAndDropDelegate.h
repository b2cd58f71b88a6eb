#pragma once

#include <QList>
#include <QUrl>

namespace pagemoor {

// Who takes the book files dropped on a DragAndDropView (the library
// window's root controller, which hands them to its window's book import).
class DragAndDropDelegate
{
public:
    virtual ~DragAndDropDelegate() = default;
    // Whether the window that imports files is still there.
    virtual bool canOpenFiles() const = 0;
    virtual void openFiles(const QList<QUrl> &files) = 0;
};

} // namespace pagemoor
