/*
 * Starts a copy drag once a left press has moved far enough; the press also goes to the base
 * class, so it can still become a click.
 */
#include "app/controls/dragdrop/DragSourceImageView.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>

namespace pagemoor {

DragSourceImageView::DragSourceImageView(QWidget *parent) : BasicImageView(parent) {}

void DragSourceImageView::mousePressEvent(QMouseEvent *event)
{
    m_pressPosition = event->position();
    m_pressed = event->button() == Qt::LeftButton;
    BasicImageView::mousePressEvent(event);
}

void DragSourceImageView::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // The class handles no release, so m_pressed can outlast the press; the live button state is
    // checked as well.
    if (!m_pressed || image().isNull() || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec(), which does not return until the drag ends, so one press starts at
    // most one drag.
    m_pressed = false;
    auto *data = new QMimeData;
    data->setImageData(image());
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->setPixmap(QPixmap::fromImage(image()).scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    emit dragFinished(drag->exec(Qt::CopyAction, Qt::CopyAction));
}

} // namespace pagemoor
