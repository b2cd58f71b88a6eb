#pragma once

#include "app/controls/images/BasicImageView.h"

namespace pagemoor {

// An image view whose image can be dragged out to other applications.
class DragSourceImageView : public BasicImageView
{
    Q_OBJECT

public:
    explicit DragSourceImageView(QWidget *parent = nullptr);

signals:
    // The drag ended with this action (Qt::IgnoreAction when refused).
    void dragFinished(Qt::DropAction action);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPointF m_pressPosition;
    bool m_pressed = false;
};

} // namespace pagemoor
