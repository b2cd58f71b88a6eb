#pragma once

#include "app/controls/images/BasicImageView.h"

#include <QPointer>

namespace pagemoor {

// An image view that passes drags to an explicitly given drop target (a
// book cover handing dropped files to the library window).
class DragAndDropRelayView : public BasicImageView
{
    Q_OBJECT

public:
    explicit DragAndDropRelayView(QWidget *parent = nullptr);

    // `view` must implement DragAndDropTarget; anything else refuses every drag.
    void setViewForDragAndDrop(QWidget *view) { m_view = view; }
    QWidget *viewForDragAndDrop() const { return m_view; }

    DragAndDropTarget *dropTarget() const override;
    bool shouldAllowDrag(const QMimeData &data) const override;

private:
    QPointer<QWidget> m_view;
};

} // namespace pagemoor
