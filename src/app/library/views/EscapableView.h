#pragma once

#include <QKeyEvent>
#include <QWidget>

#include <functional>

namespace pagemoor {

// The root of an information panel: Escape anywhere inside closes it.
class EscapableView : public QWidget
{
public:
    using QWidget::QWidget;
    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape && onEscape) {
            onEscape();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

} // namespace pagemoor
