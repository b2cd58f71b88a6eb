#pragma once

#include <QQuickWidget>

class QQuickItem;

namespace pagemoor {

// A widget that shows the kit's QML controls and makes them part of the
// window's Tab order: Tab into the widget focuses its first (Shift-Tab: its
// last) control, Tab from its last control leaves for the next widget, and
// Tab keys reach the controls before Qt moves focus.
class KeyboardFocusHost : public QQuickWidget
{
    Q_OBJECT

public:
    explicit KeyboardFocusHost(QWidget *parent = nullptr);
    ~KeyboardFocusHost() override;

    // The host showing `item`, if any.
    static KeyboardFocusHost *hostOf(const QQuickItem *item);

    // The controls that take Tab focus, in Tab order.
    QList<QQuickItem *> focusChain() const;
    void moveFocus(QQuickItem *from, bool forward);
    // Scrolls enclosing scroll areas so `sceneRect` grown by 40 px above and
    // below is in sight.
    void scrollToVisible(const QRectF &sceneRect);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
};

} // namespace pagemoor
