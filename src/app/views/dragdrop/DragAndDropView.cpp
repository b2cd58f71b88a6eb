#include "app/views/dragdrop/DragAndDropView.h"

#include "app/style/PaletteColors.h"

#include "app/views/dragdrop/DragAndDropDelegate.h"
#include "tessellor/books/EpubFileCheck.h"

#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QPainter>

namespace pagemoor {

DragAndDropView::DragAndDropView(QWidget *parent) : BasicView(parent)
{
    setAcceptDrops(true);
}

void DragAndDropView::setDragAndDropDelegate(QObject *delegate)
{
    m_delegate = delegate;
}

DragAndDropDelegate *DragAndDropView::dragAndDropDelegate() const
{
    return dynamic_cast<DragAndDropDelegate *>(m_delegate.data());
}

QList<QUrl> DragAndDropView::epubFiles(const QMimeData *data)
{
    QList<QUrl> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && tessellor::EpubFileCheck::isEpubFile(url.toLocalFile()))
            files.append(url);
    }
    return files;
}

bool DragAndDropView::shouldAllowDrag(const QMimeData *data) const
{
    if (m_disabled)
        return false;
    const DragAndDropDelegate *delegate = dragAndDropDelegate();
    if (!delegate || !delegate->canOpenFiles())
        return false;
    return !epubFiles(data).isEmpty();
}

void DragAndDropView::setReceiving(bool receiving)
{
    m_receiving = receiving;
    if (receiving) {
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.3);
        setGraphicsEffect(dim);
    } else if (qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect())) {
        setGraphicsEffect(nullptr);
    }
    update();
}

void DragAndDropView::dragEnterEvent(QDragEnterEvent *event)
{
    const bool allowed = shouldAllowDrag(event->mimeData());
    setReceiving(allowed);
    if (allowed) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DragAndDropView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_receiving) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DragAndDropView::dragLeaveEvent(QDragLeaveEvent *event)
{
    setReceiving(false);
    event->accept();
}

void DragAndDropView::dropEvent(QDropEvent *event)
{
    setReceiving(false);
    // Checked again at the drop: a drop nobody can take is refused, not
    // reported as accepted and then lost.
    const QList<QUrl> files
        = shouldAllowDrag(event->mimeData()) ? epubFiles(event->mimeData()) : QList<QUrl>();
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    QPointer<QObject> delegate = m_delegate;
    QMetaObject::invokeMethod(
        this,
        [delegate, files] {
            auto *target = dynamic_cast<DragAndDropDelegate *>(delegate.data());
            if (target && target->canOpenFiles())
                target->openFiles(files);
        },
        Qt::QueuedConnection);
}

void DragAndDropView::paintEvent(QPaintEvent *event)
{
    BasicView::paintEvent(event);
    if (!m_receiving)
        return;
    QPainter painter(this);
    painter.setPen(QPen(PaletteColors::unselectedButton(), 10));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(5, 5, -5, -5));
}

} // namespace pagemoor
