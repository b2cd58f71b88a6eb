#include "app/views/dragdrop/DragAndDropView.h"

#include "app/style/PaletteColors.h"

#include "app/views/dragdrop/DragAndDropDelegate.h"
#include "tessellor/books/EpubFileCheck.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

namespace pagemoor {

namespace {

// The view's look while a drag hovers, laid over all of its content: the
// content shows at 30 % over what lies behind the view, framed by a thick
// grey outline at the same strength. An opacity effect on the library's view
// dimmed it in a grab of the window but never on the screen, and an outline
// the view drew itself lay under its content. The pointer and the drag pass
// through to the views below.
class ReceivingWash : public QWidget
{
public:
    explicit ReceivingWash(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const QWidget *view = parentWidget();
        const QWidget *behind = view->parentWidget() ? view->parentWidget() : view;
        const QColor ground = behind->palette().color(QPalette::Window);
        const double shown = DragAndDropView::receivingOpacity;
        QColor wash = ground;
        wash.setAlphaF(1.0 - shown);
        const QColor grey = PaletteColors::unselectedButton();
        const QColor outline = QColor::fromRgbF(grey.redF() * shown + ground.redF() * (1.0 - shown),
                                                grey.greenF() * shown + ground.greenF() * (1.0 - shown),
                                                grey.blueF() * shown + ground.blueF() * (1.0 - shown));
        QPainter painter(this);
        painter.fillRect(rect(), wash);
        painter.setPen(QPen(outline, 10));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(5, 5, -5, -5));
    }
};

} // namespace

DragAndDropView::DragAndDropView(QWidget *parent) : BasicView(parent), m_wash(new ReceivingWash(this))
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
        m_wash->setGeometry(rect());
        m_wash->raise();
        m_wash->show();
    } else {
        m_wash->hide();
    }
    update();
}

void DragAndDropView::resizeEvent(QResizeEvent *event)
{
    BasicView::resizeEvent(event);
    m_wash->setGeometry(rect());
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

} // namespace pagemoor
