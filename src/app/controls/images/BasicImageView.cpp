/*
 * Shows an image and turns mouse, key and drag events into signals and calls on a drop target.
 * Mouse events go to ClickTiming, whose `clicked` leads to `pressed`; a key press arms
 * m_haveKeyDown and its release emits `pressed`. The enter and drop handlers ask the virtual
 * dropTarget() and shouldAllowDrag() afresh each time, so a subclass redirects drags by overriding
 * these two. Painting goes from background to image to border.
 */
#include "app/controls/images/BasicImageView.h"

#include "app/controls/dragdrop/DragAndDropTarget.h"
#include "app/controls/kit/KitDrawing.h"
#include "app/style/ClickTiming.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace pagemoor {

BasicImageView::BasicImageView(QWidget *parent) : QWidget(parent), m_clicks(new ClickTiming(this))
{
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(true);
    connect(m_clicks, &ClickTiming::clicked, this, &BasicImageView::takeAction);
}

BasicImageView::~BasicImageView() = default;

void BasicImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void BasicImageView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    // The colour is kept either way, but paintEvent() uses it only with the layer, so only then is
    // a repaint needed.
    if (m_wantsLayer)
        update();
}

void BasicImageView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    if (m_wantsLayer)
        update();
}

void BasicImageView::setWantsLayer(bool wants)
{
    m_wantsLayer = wants;
    update();
}

void BasicImageView::takeAction()
{
    emit pressed();
}

QRectF BasicImageView::imageRect() const
{
    const QSizeF size = KitDrawing::imageSize(m_image);
    if (size.isEmpty() || width() <= 0 || height() <= 0)
        return {};
    // The 1.0 keeps small images from being enlarged. A size of 400 x 100 in a 100 x 50 view gets
    // min(1, 0.25, 0.5) = 0.25, so it is drawn 100 x 25 at (0, 12.5).
    const qreal factor = std::min({1.0, width() / size.width(), height() / size.height()});
    const QSizeF drawn = size * factor;
    return QRectF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(), drawn.height());
}

void BasicImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_wantsLayer) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        painter.fillPath(shape, backgroundColor());
        // Cuts the image to the same rounded corners as the background.
        painter.setClipPath(shape);
    }
    KitDrawing::drawImage(painter, imageRect(), m_image);
    if (m_wantsLayer && borderWidth > 0) {
        painter.setClipping(false);
        // A pen straddles its path, so the path moves in by half the width: width 4 and radius 10
        // give an inset of 2 and radius 8, and the stroke's outer edge then meets the
        // background's.
        const qreal half = borderWidth / 2;
        QPainterPath border;
        border.addRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), std::max<qreal>(0, cornerRadius - half),
                              std::max<qreal>(0, cornerRadius - half));
        painter.strokePath(border, QPen(borderColor(), borderWidth));
    }
}

void BasicImageView::focusInEvent(QFocusEvent *event)
{
    emit focusChange(true);
    QWidget::focusInEvent(event);
}

void BasicImageView::focusOutEvent(QFocusEvent *event)
{
    emit focusChange(false);
    QWidget::focusOutEvent(event);
}

void BasicImageView::keyPressEvent(QKeyEvent *event)
{
    // Pressing another key while Space or Return is held cancels the press, so the later release
    // emits nothing.
    m_haveKeyDown = false;
    const int key = event->key();
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_haveKeyDown = true;
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BasicImageView::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool pressKey = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
    // A held key repeats as release/press pairs; only the real release presses.
    if (event->isAutoRepeat() && m_haveKeyDown && pressKey) {
        event->accept();
        return;
    }
    if (m_haveKeyDown) {
        m_haveKeyDown = false;
        if (pressKey) {
            event->accept();
            emit pressed();
            return;
        }
    }
    QWidget::keyReleaseEvent(event);
}

void BasicImageView::mousePressEvent(QMouseEvent *event)
{
    m_clicks->press(event);
}

void BasicImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_clicks->doubleClick(event);
}

void BasicImageView::mouseReleaseEvent(QMouseEvent *event)
{
    m_clicks->release(event);
}

DragAndDropTarget *BasicImageView::dropTarget() const
{
    // The nearest ancestor wins. DragAndDropTarget is no QObject, hence dynamic_cast.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *target = dynamic_cast<DragAndDropTarget *>(w))
            return target;
    }
    return nullptr;
}

bool BasicImageView::shouldAllowDrag(const QMimeData &data) const
{
    const DragAndDropTarget *target = dropTarget();
    return target && target->shouldAllowDrag(data);
}

void BasicImageView::dragEnterEvent(QDragEnterEvent *event)
{
    DragAndDropTarget *target = dropTarget();
    if (!target || !event->mimeData() || !shouldAllowDrag(*event->mimeData())) {
        event->ignore();
        return;
    }
    target->relayDragEnter(event);
}

void BasicImageView::dragLeaveEvent(QDragLeaveEvent *)
{
    // A leave carries no data to check, so it is relayed whether or not the enter was allowed.
    if (DragAndDropTarget *target = dropTarget())
        target->relayDragLeave();
}

void BasicImageView::dropEvent(QDropEvent *event)
{
    DragAndDropTarget *target = dropTarget();
    // The order matters: relayDrop() runs only once the drag is allowed. When it answers true, the
    // event stays as the target left it.
    if (!target || !event->mimeData() || !shouldAllowDrag(*event->mimeData()) || !target->relayDrop(event))
        event->ignore();
}

} // namespace pagemoor
