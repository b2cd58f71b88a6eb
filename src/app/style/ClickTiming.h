#pragma once

#include <QObject>
#include <QTimer>

class QMouseEvent;
class QWidget;

namespace pagemoor {

// Click recognition shared by the kit's non-button views: a release inside
// the view (edges included) after a single press fires `clicked` one
// double-click interval later; the release of a double click fires it at once
// and drops the pending single click. The pending click can be cancelled (a
// reused cell must not act for its previous row).
class ClickTiming : public QObject
{
    Q_OBJECT

public:
    explicit ClickTiming(QWidget *view);

    // Feed the view's mouse events (all are accepted).
    void press(QMouseEvent *event);
    void doubleClick(QMouseEvent *event);
    void release(QMouseEvent *event);

    void cancelPending();
    bool isPending() const { return m_single.isActive(); }

    // Inside the frame, edges included: 0 <= x <= width, 0 <= y <= height.
    static bool isInside(const QWidget *view, QPointF position);

signals:
    void clicked();

private:
    QWidget *m_view;
    QTimer m_single;
    bool m_secondPress = false;
};

} // namespace pagemoor
